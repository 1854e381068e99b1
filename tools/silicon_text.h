// The simulated silicon as the control tool writes and reads it: curve points "MHz@V", margins
// "5%", excesses and error rates.
#pragma once
#include <cstddef>
#include <cstdint>
#include "soc/soc.h"

const size_t SILICON_TEXT_BYTES = 256;

// "540@1.550" or "537.5@1.525": MHz with up to three decimals, volts with up to three.
bool parse_curve_point(const wchar_t* text, SocCurvePoint* point);
// "5%", "2.5%" or "5": a percentage with up to four decimals, in ppm.
bool parse_percentage(const wchar_t* text, uint32_t* ppm);

// The curve as the tool takes it: "200@0.900 350@1.100 ...".
void format_curve(const SocSilicon& silicon, char* text, size_t capacity);
// A share in ppm as a percentage, rounded to two significant digits below 1 % and to a tenth
// above: "5.0 %", "-16.6 %", "0.47 %".
void format_percentage(int64_t ppm, char* text, size_t capacity);
// What a point in the silicon's zone means for a computation, in words.
void format_zone(const SocSilicon& silicon, int64_t excess_ppm, char* text, size_t capacity);

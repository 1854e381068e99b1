// A stand-in for Mantis.dll on a chip that can fail: the true digits of the real computation,
// spoilt by the operating point that the simulated chip holds (standin.h says how).
#include <windows.h>
#include <cstdint>
#include <cwchar>
#include "pi.h"
#include "soc/soc.h"
#include "standin.h"

namespace {

struct Curve {
    unsigned limit_khz, at_mv, khz_per_mv, hang_percent, every;
};

// Calls made at a marginal point since the library was loaded.
LONG marginal_calls = 0;

bool read_curve(Curve* curve)
{
    wchar_t text[128];
    if (GetEnvironmentVariableW(STANDIN_SILICON_VARIABLE, text, 128) == 0)
        return false;
    return swscanf(text, STANDIN_SILICON_FORMAT, &curve->limit_khz, &curve->at_mv, &curve->khz_per_mv,
                   &curve->hang_percent, &curve->every) == 5 &&
           curve->every > 0;
}

bool field(uint32_t address, uint8_t mask, uint32_t* value)
{
    uint8_t byte = 0;
    if (!soc_peek(address, &byte))
        return false;
    *value = byte & mask;
    return true;
}

// The clock and the voltage the chip's four fields give now.
bool operating_point(uint32_t* khz, uint32_t* mv)
{
    uint32_t cpufrac = 0, div = 0, frac = 0, vddd = 0;
    if (!field(CPUFRAC_ADDRESS, CPUFRAC_MASK, &cpufrac) || !field(DIV_CPU_ADDRESS, DIV_CPU_MASK, &div) ||
        !field(DIV_CPU_FRAC_EN_ADDRESS, DIV_CPU_FRAC_EN_MASK, &frac) ||
        !field(VDDD_TRG_ADDRESS, VDDD_TRG_MASK, &vddd))
        return false;
    uint32_t reference = 8640000 / (cpufrac > 0 ? cpufrac : 1);
    *khz = frac != 0 ? reference * div / 64 : reference / (div > 0 ? div : 1);
    *mv = 800 + 25 * vddd;
    return true;
}

enum class Zone { stable, marginal, hang };

Zone zone_now(const Curve& curve)
{
    uint32_t khz = 0, mv = 0;
    if (!operating_point(&khz, &mv))
        return Zone::stable;
    int64_t limit = static_cast<int64_t>(curve.limit_khz) +
                    (static_cast<int64_t>(mv) - curve.at_mv) * static_cast<int64_t>(curve.khz_per_mv);
    if (limit < 1)
        limit = 1;
    if (khz <= limit)
        return Zone::stable;
    return (khz - limit) * 100 <= limit * curve.hang_percent ? Zone::marginal : Zone::hang;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // The chip's state file stays mapped only while the library is loaded.
    if (reason == DLL_PROCESS_DETACH)
        soc_detach();
    return TRUE;
}

extern "C" __declspec(dllexport) int Mantis_Compute(int digits, char* buffer, int capacity)
{
    if (buffer == nullptr || digits < 1 || capacity < digits + 1 || !mantis::pi_digits(digits, buffer))
        return 0;
    buffer[digits] = 0;
    Curve curve;
    if (!read_curve(&curve))
        return 1;
    switch (zone_now(curve)) {
    case Zone::stable: break;
    case Zone::marginal:
        if (InterlockedIncrement(&marginal_calls) % static_cast<LONG>(curve.every) == 0)
            buffer[digits / 2] = static_cast<char>('0' + (buffer[digits / 2] - '0' + 1) % 10);
        break;
    case Zone::hang:
        soc_reset();
        TerminateProcess(GetCurrentProcess(), STANDIN_HANG_EXIT);
        break;
    }
    return 1;
}

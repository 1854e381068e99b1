// The drawing toolkit every painted surface uses: the font set, text placement, fills, the
// colour blend and banded gradient, the badge, the double buffer and the popups' title strip.
// Every operation draws on the device context it is given and leaves its selected objects as it
// found them; only the text colour and the transparent background mode stay set.
#pragma once
#include <windows.h>
#include <cstdint>
#include "ui/palette.h"

// Derived once from the system font before the first window, never deleted.
extern HFONT font_11;
extern HFONT font_11b;
extern HFONT font_13;
extern HFONT font_13b;
extern HFONT font_16b;
extern HFONT font_21b;
extern HFONT font_27b;

const LONG FONT_NORMAL = 400;
const LONG FONT_BOLD = 700;

const int32_t GRADIENT_BANDS_MAX = 48;

// The set's fonts, each also selected into a memory context of its own to be measured in.
void create_font_set();
// Those contexts made again for the fonts the set's globals hold now, the old ones deleted: for
// a caller that puts other fonts in their place.
void make_measuring_contexts();
HFONT derive_font(int32_t height, LONG weight, const LOGFONTW& base);
// A bold fixed-pitch font of the given character height; the caller deletes it.
HFONT create_mono_font(int32_t height);

// Each of these selects its font and selects the context's font back before it returns.
int32_t text_width(HDC dc, HFONT font, const wchar_t* text);
void text_metrics(HDC dc, HFONT font, int32_t* height, int32_t* ascent);
void draw_text_at(HDC dc, HFONT font, COLORREF colour, int32_t x, int32_t y, const wchar_t* text);
void draw_text_right(HDC dc, HFONT font, COLORREF colour, int32_t right, int32_t y, const wchar_t* text);
void draw_text_centred(HDC dc, HFONT font, COLORREF colour, const RECT& rect, const wchar_t* text);

// A run of text operations on one device context, as a painter does them.  Selecting a font
// costs more than measuring or drawing a short text in it, so the run measures the set's fonts
// in the contexts the set keeps them selected in, selects a font only to draw and only when it
// is not the one selected already, and puts the context's own font back once, at its end.
// Every operation does what the single one of the same name does.
class TextRun {
public:
    explicit TextRun(HDC dc) : dc_(dc), own_font_(nullptr), selected_(nullptr) { }
    ~TextRun();
    TextRun(const TextRun&) = delete;
    TextRun& operator=(const TextRun&) = delete;

    HDC dc() const { return dc_; }
    int32_t width(HFONT font, const wchar_t* text);
    void metrics(HFONT font, int32_t* height, int32_t* ascent);
    // The room above the font's capitals that it keeps for accents, part of its height.
    int32_t leading(HFONT font);
    void draw_at(HFONT font, COLORREF colour, int32_t x, int32_t y, const wchar_t* text);
    void draw_right(HFONT font, COLORREF colour, int32_t right, int32_t y, const wchar_t* text);
    void draw_centred(HFONT font, COLORREF colour, const RECT& rect, const wchar_t* text);

private:
    void use(HFONT font);
    // Where to measure in `font`: its own context when it is one of the set's, else this run's.
    HDC measure_in(HFONT font);
    void set_colour(COLORREF colour);
    HDC dc_;
    HGDIOBJ own_font_;  // known from the first selection
    HGDIOBJ selected_;
};

void fill_solid(HDC dc, const RECT& rect, COLORREF colour);
void fill_solid_ltrb(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour);
// a + (b - a) * num / den in each channel, truncated toward zero.
COLORREF blend_colour(COLORREF a, COLORREF b, int32_t num, int32_t den);
// At most 48 vertical bands from `from` on the left to `to` on the right.
void fill_gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to);
void draw_badge(HDC dc, const RECT& rect, COLORREF colour, const wchar_t* text);
// The same, with its label as one operation of a run.
void draw_badge(TextRun* text, const RECT& rect, COLORREF colour, const wchar_t* label);
// A two-pixel 3-D border inside the rectangle.
void draw_raised(HDC dc, const RECT& rect);
void draw_sunken(HDC dc, const RECT& rect);

// One double-buffered paint: the painter draws on mem_dc in client coordinates, and only
// `area` (the paint rectangle) is kept and copied to the screen.
struct OffscreenBuffer {
    HDC mem_dc;
    HBITMAP bitmap;
    HGDIOBJ old_bitmap;
    RECT area;
};

void begin_offscreen(OffscreenBuffer* buffer, HDC dc, const RECT& rect);
void end_offscreen(OffscreenBuffer* buffer, HDC dc);

// A popup's WM_PAINT: the painter draws the whole client area into a buffer of the paint
// rectangle, which is copied to the screen in one step.
typedef void (*ClientPainter)(HDC dc, const RECT& client);
void paint_buffered(HWND window, ClientPainter painter);

// The popups' top: face colour, a sunken blue strip with the title, a raised outer frame.
void draw_title_strip(HDC dc, const RECT& client, const wchar_t* title);

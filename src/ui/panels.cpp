#include "ui/panels.h"
#include "clock/clock_format.h"
#include "ui/draw.h"
#include "ui/window_state.h"

namespace {

const COLORREF WARNING_RED = RGB(0xD7, 0x00, 0x00);
const COLORREF LOW_AMBER = RGB(0xE1, 0x87, 0x00);

// The header.
const COLORREF MAKER_BLUE = RGB(0xAA, 0xD2, 0xFF);

// The PROFILE label.
const COLORREF LABEL_FACE = RGB(0xCD, 0xDC, 0xF2);
const COLORREF LABEL_TEXT = RGB(0x00, 0x1E, 0x5A);

// The cards.
const COLORREF CARD_TITLE = RGB(0x46, 0x46, 0x46);
const COLORREF CARD_VALUE = RGB(0x00, 0x28, 0x6E);
const COLORREF CARD_SECONDARY = RGB(0x6E, 0x6E, 0x6E);
const int32_t CARD_MARGIN = 8;
const int32_t CARD_TITLE_Y = 5;
const int32_t CARD_CORNER_INSET = 7;  // right edge and top of the corner text
const int32_t CARD_VALUE_BOTTOM = 4;
const int32_t CARD_CORNER_GAP = 24;  // least room between the title and the secondary text
const int32_t CARD_TEXT_UNITS = 32;

// The status panel.
const COLORREF STATUS_FACE = RGB(0x08, 0x10, 0x1E);
const COLORREF STATUS_LABEL = RGB(0x78, 0xA0, 0xCD);
const COLORREF CLOCK_GREEN = RGB(0x5A, 0xFF, 0x78);
const COLORREF CLOCK_AMBER = RGB(0xFF, 0xBE, 0x28);
const COLORREF VALUE_RED = RGB(0xFF, 0x50, 0x50);
const COLORREF VDDD_CYAN = RGB(0x6E, 0xE1, 0xFF);
const COLORREF READBACK_BLUE = RGB(0x96, 0xAC, 0xCD);
const COLORREF READBACK_RED = RGB(0xFF, 0x6E, 0x6E);
const int32_t STATUS_X = 12;
const int32_t STATUS_LABEL_Y = 4;
const int32_t STATUS_NUMBER_Y = 14;
const int32_t UNIT_GAP = 5;
const int32_t BADGE_HEIGHT_MAX = 22;
const int32_t BADGE_TOP = 5;
const int32_t BADGE_GAP = 3;
const int32_t BADGE_RIGHT_MARGIN = 8;
const int32_t READBACK_UNITS = 96;

struct CardText {
    const wchar_t* title;
    wchar_t value[CARD_TEXT_UNITS];
    wchar_t secondary[CARD_TEXT_UNITS];
    bool out_of_spec;
    bool low_clock;
};

CardText card_text(int32_t kind, const ClockSettings& s)
{
    CardText card;
    card.out_of_spec = false;
    card.low_clock = false;
    if (kind == PANEL_CPUFRAC) {
        card.title = L"CPUFRAC";
        wsprintfW(card.value, L"%d", s.cpufrac);
        wsprintfW(card.secondary, L"spec %d-%d", CPUFRAC_SPEC_MIN, CPUFRAC_MAX);
        card.out_of_spec = !cpufrac_in_spec(s.cpufrac);
    } else if (kind == PANEL_DIVCPU) {
        card.title = L"DIV_CPU";
        wsprintfW(card.value, L"%d", s.div_cpu);
        if (s.div_cpu_frac_en != 0)
            wsprintfW(card.secondary, L"frac %d/64", s.div_cpu);
        else if (s.div_cpu > 1)
            wsprintfW(card.secondary, L"int ref/%d", s.div_cpu);
        else
            wsprintfW(card.secondary, L"int full");
        card.low_clock = clock_is_low(s);
    } else {
        card.title = L"VDDD";
        wchar_t volts[CLOCK_TEXT_UNITS];
        format_vddd(volts, s.vddd_trg);
        wsprintfW(card.value, L"%s V", volts);
        wsprintfW(card.secondary, L"TRG %d", s.vddd_trg);
        card.out_of_spec = !vddd_in_spec(s.vddd_trg);
    }
    return card;
}

// A big number and its unit 5 pixels after it, on the number's baseline.  Returns the height of
// the number's font, which places the lines below.
int32_t draw_value_with_unit(TextRun* text, int32_t x, COLORREF colour, const wchar_t* number,
                             const wchar_t* unit)
{
    // Each font's metrics are read while it is selected to draw.
    int32_t h27 = 0, a27 = 0, a16 = 0;
    text->metrics(font_27b, &h27, &a27);
    text->draw_at(font_27b, colour, x, STATUS_NUMBER_Y, number);
    int32_t unit_x = x + text->width(font_27b, number) + UNIT_GAP;
    text->metrics(font_16b, nullptr, &a16);
    text->draw_at(font_16b, colour, unit_x, STATUS_NUMBER_Y + a27 - a16, unit);
    return h27;
}

// The two read-back lines from y1, one font_11 line apart; returns the y of the line below them,
// the status message's.
int32_t draw_readback(TextRun* text, int32_t y1)
{
    int32_t h11 = 0;
    if (!hw_valid) {
        text->draw_at(font_11b, READBACK_RED, STATUS_X, y1, L"NOW  no data - cannot read the registers");
        text->metrics(font_11, &h11, nullptr);
        return y1 + 2 * h11;
    }
    COLORREF colour = settings_in_spec(hw_settings) ? READBACK_BLUE : READBACK_RED;
    wchar_t mhz[CLOCK_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    wchar_t divider[DIV_TEXT_UNITS];
    wchar_t line[READBACK_UNITS];
    format_mhz(mhz, cpu_clock_khz(hw_settings));
    format_vddd(volts, hw_settings.vddd_trg);
    wsprintfW(line, L"NOW  %s MHz  %s V", mhz, volts);
    text->draw_at(font_11b, colour, STATUS_X, y1, line);
    format_div_cpu(divider, hw_settings);
    wsprintfW(line, L"CPUFRAC %d   DIV_CPU %s   TRG %d", hw_settings.cpufrac, divider, hw_settings.vddd_trg);
    text->metrics(font_11, &h11, nullptr);
    text->draw_at(font_11, colour, STATUS_X, y1 + h11, line);
    return y1 + 2 * h11;
}

// OUT OF SPEC, LOW CLOCK and PENDING, stacked without gaps in the column right of `left`.
void draw_status_badges(TextRun* text, const RECT& client, int32_t left)
{
    const ClockSettings& s = ui_settings;
    struct Badge {
        bool shown;
        COLORREF colour;
        const wchar_t* text;
    };
    const Badge badges[] = {
        {!settings_in_spec(s), WARNING_RED, L"OUT OF SPEC"},
        {clock_is_low(s), LOW_AMBER, L"LOW CLOCK"},
        {settings_pending(), LOW_AMBER, L"PENDING"},
    };
    int32_t width = client.right - left - BADGE_RIGHT_MARGIN;
    int32_t height = min_int(BADGE_HEIGHT_MAX, (client.bottom - 14) / 3);
    int32_t y = BADGE_TOP;
    for (const Badge& badge : badges) {
        if (!badge.shown)
            continue;
        RECT r = {left, y, left + width, y + height};
        draw_badge(text, r, badge.colour, badge.text);
        y += height + BADGE_GAP;
    }
}

LRESULT on_panel_create(HWND window, LPARAM lparam)
{
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongW(window, GWL_USERDATA,
                   static_cast<LONG>(reinterpret_cast<intptr_t>(create->lpCreateParams)));
    return 0;
}

void paint_kind(HDC dc, const RECT& client, int32_t kind)
{
    switch (kind) {
    case PANEL_HEADER: paint_header(dc, client); break;
    case PANEL_STATUS: paint_status(dc, client); break;
    case PANEL_PROFILE_LABEL: paint_profile_label(dc, client); break;
    default: paint_card(dc, client, kind); break;
    }
}

LRESULT on_panel_paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    int32_t kind = GetWindowLongW(window, GWL_USERDATA);
    OffscreenBuffer buffer;
    begin_offscreen(&buffer, dc, paint.rcPaint);
    paint_kind(buffer.mem_dc, client, kind);
    end_offscreen(&buffer, dc);
    EndPaint(window, &paint);
    return 0;
}

}  // namespace

LRESULT CALLBACK panel_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return on_panel_create(window, lparam);
    case WM_PAINT: return on_panel_paint(window);
    case WM_ERASEBKGND: return 1;  // the painters cover the whole panel
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

void paint_header(HDC dc, const RECT& client)
{
    fill_gradient(dc, client, TITLE_DARK, TITLE_LIGHT);
    draw_raised(dc, client);
    TextRun text(dc);
    int32_t ha = 0, hb = 0;
    text.metrics(font_16b, &hb, nullptr);
    text.metrics(font_11b, &ha, nullptr);
    // Centred by the heights of font_11b and font_16b, not of the fonts drawn.
    int32_t y = (client.bottom - ha - hb + 2) / 2;
    text.draw_at(font_11b, MAKER_BLUE, 70, y, L"Norvale");
    text.draw_at(font_13b, WHITE, 10, y, L"Vireo");
    text.draw_at(font_21b, WHITE, 14, y + ha - 3, L"SPDSET");
}

void paint_profile_label(HDC dc, const RECT& client)
{
    fill_solid(dc, client, LABEL_FACE);
    draw_raised(dc, client);
    draw_text_centred(dc, font_13b, LABEL_TEXT, client, L"PROFILE");
}

void paint_card(HDC dc, const RECT& client, int32_t kind)
{
    fill_solid(dc, client, GetSysColor(COLOR_WINDOW));
    draw_sunken(dc, client);
    CardText card = card_text(kind, ui_settings);
    COLORREF value_colour = card.out_of_spec ? WARNING_RED : card.low_clock ? LOW_AMBER : CARD_VALUE;
    int32_t w = client.right;
    int32_t corner = w - CARD_CORNER_INSET;
    TextRun text(dc);
    text.draw_at(font_13b, CARD_TITLE, CARD_MARGIN, CARD_TITLE_Y, card.title);
    if (card.out_of_spec) {
        text.draw_right(font_11b, WARNING_RED, corner, CARD_CORNER_INSET, L"OUT OF SPEC");
    } else {
        int32_t title_width = text.width(font_13b, card.title);
        int32_t secondary_width = text.width(font_11, card.secondary);
        if (title_width + secondary_width + CARD_CORNER_GAP < w)
            text.draw_at(font_11, CARD_SECONDARY, corner - secondary_width, CARD_CORNER_INSET,
                         card.secondary);
    }
    int32_t h21 = 0;
    text.metrics(font_21b, &h21, nullptr);
    text.draw_at(font_21b, value_colour, CARD_MARGIN, client.bottom - h21 - CARD_VALUE_BOTTOM, card.value);
}

void paint_status(HDC dc, const RECT& client)
{
    fill_solid(dc, client, STATUS_FACE);
    draw_sunken(dc, client);
    const ClockSettings& s = ui_settings;
    uint32_t khz = cpu_clock_khz(s);
    int32_t left_width = (client.right * 70) / 100;
    int32_t vddd_x = (left_width * 52) / 100;
    COLORREF clock_colour = !cpufrac_in_spec(s.cpufrac) ? VALUE_RED
                            : clock_is_low(s)           ? CLOCK_AMBER
                                                        : CLOCK_GREEN;
    COLORREF vddd_colour = !vddd_in_spec(s.vddd_trg) ? VALUE_RED : VDDD_CYAN;

    TextRun text(dc);
    wchar_t number[CLOCK_TEXT_UNITS];
    text.draw_at(font_11b, STATUS_LABEL, STATUS_X, STATUS_LABEL_Y, L"CPU CLOCK");
    format_mhz(number, khz);
    int32_t h27 = draw_value_with_unit(&text, STATUS_X, clock_colour, number, L"MHz");
    text.draw_at(font_11b, STATUS_LABEL, vddd_x, STATUS_LABEL_Y, L"VDDD");
    format_vddd(number, s.vddd_trg);
    draw_value_with_unit(&text, vddd_x, vddd_colour, number, L"V");

    int32_t y3 = draw_readback(&text, STATUS_NUMBER_Y + h27 + 2);
    if (status_text[0] != 0)
        text.draw_at(font_11b, status_colour, STATUS_X, y3, status_text);
    draw_status_badges(&text, client, left_width + 6);
}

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

PlacedText placed(TextRun* run, HFONT font, COLORREF colour, int32_t x, int32_t y, const wchar_t* text)
{
    PlacedText p;
    measure_text(run, font, text, &p.fitted);
    p.x = x;
    p.y = y;
    p.colour = colour;
    return p;
}

void add(StatusLayout* layout, const PlacedText& text)
{
    if (layout->text_count < STATUS_TEXTS_MAX)
        layout->texts[layout->text_count++] = text;
}

// A big number at y 14 and its unit 5 pixels after it, on the number's baseline.
void place_value_with_unit(TextRun* run, StatusLayout* layout, int32_t x, COLORREF colour,
                           const wchar_t* number, const wchar_t* unit)
{
    PlacedText n = placed(run, font_27b, colour, x, STATUS_NUMBER_Y, number);
    PlacedText u = placed(run, font_16b, colour, x + n.fitted.width + UNIT_GAP, STATUS_NUMBER_Y, unit);
    u.y = STATUS_NUMBER_Y + n.fitted.ascent - u.fitted.ascent;
    add(layout, n);
    add(layout, u);
}

// The two read-back lines from y1, one font_11 line apart; returns the y of the line below them,
// the status message's.
int32_t place_readback(TextRun* run, StatusLayout* layout, int32_t y1)
{
    int32_t h11 = 0;
    run->metrics(font_11, &h11, nullptr);
    if (!hw_valid) {
        add(layout,
            placed(run, font_11b, READBACK_RED, STATUS_X, y1, L"NOW  no data - cannot read the registers"));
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
    add(layout, placed(run, font_11b, colour, STATUS_X, y1, line));
    format_div_cpu(divider, hw_settings);
    wsprintfW(line, L"CPUFRAC %d   DIV_CPU %s   TRG %d", hw_settings.cpufrac, divider, hw_settings.vddd_trg);
    add(layout, placed(run, font_11, colour, STATUS_X, y1 + h11, line));
    return y1 + 2 * h11;
}

// OUT OF SPEC, LOW CLOCK and PENDING, stacked without gaps in the column right of `left`.
void place_status_badges(const RECT& client, int32_t left, StatusLayout* layout)
{
    const ClockSettings& s = ui_settings;
    const StatusBadge badges[] = {
        {{0, 0, 0, 0}, WARNING_RED, L"OUT OF SPEC"},
        {{0, 0, 0, 0}, LOW_AMBER, L"LOW CLOCK"},
        {{0, 0, 0, 0}, LOW_AMBER, L"PENDING"},
    };
    const bool shown[] = {!settings_in_spec(s), clock_is_low(s), settings_pending()};
    int32_t width = client.right - left - BADGE_RIGHT_MARGIN;
    int32_t height = min_int(BADGE_HEIGHT_MAX, (client.bottom - 14) / 3);
    int32_t y = BADGE_TOP;
    layout->badge_count = 0;
    for (int32_t i = 0; i < STATUS_BADGES_MAX; ++i) {
        if (!shown[i])
            continue;
        StatusBadge b = badges[i];
        b.rect = {left, y, left + width, y + height};
        layout->badges[layout->badge_count++] = b;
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

int32_t card_texts(TextRun* run, const RECT& client, int32_t kind, PlacedText* out)
{
    CardText card = card_text(kind, ui_settings);
    COLORREF value_colour = card.out_of_spec ? WARNING_RED : card.low_clock ? LOW_AMBER : CARD_VALUE;
    int32_t w = client.right;
    int32_t corner = w - CARD_CORNER_INSET;
    int32_t count = 0;
    out[count++] = placed(run, font_13b, CARD_TITLE, CARD_MARGIN, CARD_TITLE_Y, card.title);
    if (card.out_of_spec) {
        PlacedText warning = placed(run, font_11b, WARNING_RED, 0, CARD_CORNER_INSET, L"OUT OF SPEC");
        warning.x = corner - warning.fitted.width;
        out[count++] = warning;
    } else {
        PlacedText secondary = placed(run, font_11, CARD_SECONDARY, 0, CARD_CORNER_INSET, card.secondary);
        secondary.x = corner - secondary.fitted.width;
        if (out[0].fitted.width + secondary.fitted.width + CARD_CORNER_GAP < w)
            out[count++] = secondary;
    }
    PlacedText value = placed(run, font_21b, value_colour, CARD_MARGIN, 0, card.value);
    value.y = client.bottom - value.fitted.height - CARD_VALUE_BOTTOM;
    out[count++] = value;
    return count;
}

void paint_card(HDC dc, const RECT& client, int32_t kind)
{
    fill_solid(dc, client, GetSysColor(COLOR_WINDOW));
    draw_sunken(dc, client);
    TextRun text(dc);
    PlacedText texts[CARD_TEXTS_MAX];
    int32_t count = card_texts(&text, client, kind, texts);
    for (int32_t i = 0; i < count; ++i)
        draw_placed(&text, texts[i]);
}

void status_layout(TextRun* run, const RECT& client, StatusLayout* layout)
{
    const ClockSettings& s = ui_settings;
    layout->text_count = 0;
    uint32_t khz = cpu_clock_khz(s);
    int32_t left_width = (client.right * 70) / 100;
    int32_t vddd_x = (left_width * 52) / 100;
    COLORREF clock_colour = !cpufrac_in_spec(s.cpufrac) ? VALUE_RED
                            : clock_is_low(s)           ? CLOCK_AMBER
                                                        : CLOCK_GREEN;
    COLORREF vddd_colour = !vddd_in_spec(s.vddd_trg) ? VALUE_RED : VDDD_CYAN;
    place_status_badges(client, left_width + 6, layout);

    wchar_t number[CLOCK_TEXT_UNITS];
    add(layout, placed(run, font_11b, STATUS_LABEL, STATUS_X, STATUS_LABEL_Y, L"CPU CLOCK"));
    format_mhz(number, khz);
    place_value_with_unit(run, layout, STATUS_X, clock_colour, number, L"MHz");
    add(layout, placed(run, font_11b, STATUS_LABEL, vddd_x, STATUS_LABEL_Y, L"VDDD"));
    format_vddd(number, s.vddd_trg);
    place_value_with_unit(run, layout, vddd_x, vddd_colour, number, L"V");

    int32_t h27 = 0;
    run->metrics(font_27b, &h27, nullptr);
    int32_t y3 = place_readback(run, layout, STATUS_NUMBER_Y + h27 + 2);
    if (status_text[0] != 0)
        add(layout, placed(run, font_11b, status_colour, STATUS_X, y3, status_text));
}

void paint_status(HDC dc, const RECT& client)
{
    fill_solid(dc, client, STATUS_FACE);
    draw_sunken(dc, client);
    TextRun text(dc);
    StatusLayout layout;
    status_layout(&text, client, &layout);
    for (int32_t i = 0; i < layout.text_count; ++i)
        draw_placed(&text, layout.texts[i]);
    for (int32_t i = 0; i < layout.badge_count; ++i)
        draw_badge(&text, layout.badges[i].rect, layout.badges[i].colour, layout.badges[i].label);
}

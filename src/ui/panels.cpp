#include "ui/panels.h"
#include "base/integers.h"
#include "clock/clock_format.h"
#include "ui/back_buffer.h"
#include "ui/draw.h"
#include "ui/window_state.h"

namespace {

// The cards.
const int32_t CARD_MARGIN = 8;
const int32_t CARD_TITLE_Y = 5;
const int32_t CARD_CORNER_INSET = 7;  // right edge and top of the corner text
const int32_t CARD_VALUE_BOTTOM = 4;
const int32_t CARD_CORNER_GAP = 24;  // least room between the title and the secondary text
const int32_t CARD_TEXT_UNITS = 32;

// The status panel.
const int32_t STATUS_X = 12;
const int32_t STATUS_LABEL_Y = 4;
const int32_t STATUS_NUMBER_Y = 14;
const int32_t UNIT_GAP = 5;
const int32_t BADGE_HEIGHT_MAX = 22;
const int32_t BADGE_TOP = 5;
const int32_t BADGE_GAP = 3;
const int32_t BADGE_RIGHT_MARGIN = 8;
const int32_t READBACK_UNITS = 96;
const int32_t PANEL_EDGE = 2;  // the sunken edge that no text may cover
const int32_t TEXT_GAP = 4;    // at least between texts side by side, so that they read apart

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

// The same, fitted to the room from x to `right`.
PlacedText fitted(TextRun* run, HFONT font, COLORREF colour, int32_t x, int32_t y, int32_t right,
                  const wchar_t* text)
{
    PlacedText p;
    fit_text(run, font, text, right - x, &p.fitted);
    p.x = x;
    p.y = y;
    p.colour = colour;
    return p;
}

// Inside the panel's two-pixel edge.
bool inside(const PlacedText& text, const RECT& client)
{
    RECT r = text_rect(text);
    return r.left >= PANEL_EDGE && r.top >= PANEL_EDGE && r.right <= client.right - PANEL_EDGE &&
           r.bottom <= client.bottom - PANEL_EDGE;
}

void add(StatusLayout* layout, const PlacedText& text)
{
    if (layout->text_count < STATUS_TEXTS_MAX)
        layout->texts[layout->text_count++] = text;
}

// A big number at y 14 and its unit 5 pixels after it, on the number's baseline, both ending
// before `right`.  The number keeps the largest font with which a font of the unit fits after
// it, and the unit takes the largest that fits; with neither, both are the smallest, and the
// unit is shortened.
void place_value_with_unit(TextRun* run, StatusLayout* layout, int32_t x, int32_t right, COLORREF colour,
                           const wchar_t* number, const wchar_t* unit)
{
    PlacedText n, u;
    for (HFONT number_font = font_27b; number_font != nullptr; number_font = smaller_font(number_font)) {
        n = placed(run, number_font, colour, x, STATUS_NUMBER_Y, number);
        int32_t unit_x = x + n.fitted.width + UNIT_GAP;
        for (HFONT unit_font = font_16b; unit_font != nullptr; unit_font = smaller_font(unit_font)) {
            u = placed(run, unit_font, colour, unit_x, STATUS_NUMBER_Y, unit);
            if (unit_x + u.fitted.width <= right)
                break;
        }
        if (u.x + u.fitted.width <= right)
            break;
    }
    if (u.x + u.fitted.width > right)
        shorten_text(run, u.fitted.font, unit, right - u.x, &u.fitted);
    u.y = STATUS_NUMBER_Y + n.fitted.ascent - u.fitted.ascent;
    add(layout, n);
    add(layout, u);
}

// Where a line of text that spans [top, bottom) must end: before the badge column where a badge
// stands beside it, else at the panel's right margin.
int32_t line_end(const StatusLayout* layout, const RECT& client, int32_t top, int32_t bottom)
{
    for (int32_t i = 0; i < layout->badge_count; ++i) {
        const RECT& b = layout->badges[i].rect;
        if (b.top < bottom && top < b.bottom)
            return b.left - TEXT_GAP;
    }
    return client.right - BADGE_RIGHT_MARGIN;
}

// A line of the panel at (STATUS_X, y), fitted to the room beside the badges.
void add_line(TextRun* run, StatusLayout* layout, const RECT& client, HFONT font, COLORREF colour, int32_t y,
              const wchar_t* text)
{
    int32_t height = 0;
    run->metrics(font, &height, nullptr);
    int32_t top = y + run->leading(font);
    add(layout, fitted(run, font, colour, STATUS_X, y, line_end(layout, client, top, y + height), text));
}

// The two read-back lines from y1, one font_11 line apart; returns the y of the line below them,
// the status message's.
int32_t place_readback(TextRun* run, StatusLayout* layout, const RECT& client, int32_t y1)
{
    int32_t h11 = 0;
    run->metrics(font_11, &h11, nullptr);
    if (!hw_valid) {
        add_line(run, layout, client, font_11b, READBACK_RED, y1,
                 L"NOW  no data - cannot read the registers");
        return y1 + 2 * h11;
    }
    COLORREF colour = settings_in_spec(hw_settings) ? STATUS_BLUE_GREY : READBACK_RED;
    wchar_t mhz[CLOCK_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    wchar_t divider[DIV_TEXT_UNITS];
    wchar_t line[READBACK_UNITS];
    format_mhz(mhz, cpu_clock_khz(hw_settings));
    format_vddd(volts, hw_settings.vddd_trg);
    wsprintfW(line, L"NOW  %s MHz  %s V", mhz, volts);
    add_line(run, layout, client, font_11b, colour, y1, line);
    format_div_cpu(divider, hw_settings);
    wsprintfW(line, L"CPUFRAC %d   DIV_CPU %s   TRG %d", hw_settings.cpufrac, divider, hw_settings.vddd_trg);
    add_line(run, layout, client, font_11, colour, y1 + h11, line);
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

LRESULT on_panel_paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    int32_t kind = GetWindowLongW(window, GWL_USERDATA);
    HDC buffer = begin_back_buffer(dc, paint.rcPaint);
    if (buffer != nullptr) {
        paint_panel(buffer, client, kind);
        end_back_buffer(dc, paint.rcPaint);
    } else {
        paint_panel(dc, client, kind);  // without a buffer it flickers, but shows what it must
    }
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

void paint_panel(HDC dc, const RECT& client, int32_t kind)
{
    switch (kind) {
    case PANEL_HEADER: paint_header(dc, client); break;
    case PANEL_STATUS: paint_status(dc, client); break;
    case PANEL_PROFILE_LABEL: paint_profile_label(dc, client); break;
    default: paint_card(dc, client, kind); break;
    }
}

PanelState current_panel_state()
{
    return {ui_settings, hw_settings, hw_valid};
}

// Without a register read the panel shows no read-back and always PENDING, whatever hw_settings
// holds.
bool status_changes(const PanelState& before, const PanelState& after)
{
    return !settings_equal(before.ui, after.ui) || before.hw_valid != after.hw_valid ||
           (after.hw_valid && !settings_equal(before.hw, after.hw));
}

// A card draws its CardText and nothing else of the state (card_texts), so two records with equal
// texts and warnings paint the same pixels: a CPUFRAC step leaves the VDDD card alone, and the
// DIV_CPU card only when the clock crosses the LOW CLOCK threshold.
bool card_changes(int32_t kind, const PanelState& before, const PanelState& after)
{
    CardText a = card_text(kind, before.ui);
    CardText b = card_text(kind, after.ui);
    return a.out_of_spec != b.out_of_spec || a.low_clock != b.low_clock || wcscmp(a.value, b.value) != 0 ||
           wcscmp(a.secondary, b.secondary) != 0;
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

// The title and the value of a card without overlap, the title also clear of the corner text:
// the value keeps the largest font with which a font of the title fits above it, and the title
// takes the largest that fits, whole; with none, both are the smallest and the title is
// shortened.  The value is bottom-aligned whatever its font.
void place_title_and_value(TextRun* run, const RECT& client, const CardText& card, COLORREF value_colour,
                           const PlacedText* corner, PlacedText* title, PlacedText* value)
{
    int32_t title_end = corner != nullptr ? corner->x - TEXT_GAP : client.right - PANEL_EDGE;
    for (int round = 0; round < 2; ++round) {
        bool shorten = round == 1;
        for (HFONT value_font = font_21b; value_font != nullptr; value_font = smaller_font(value_font)) {
            *value = placed(run, value_font, value_colour, CARD_MARGIN, 0, card.value);
            value->y = client.bottom - value->fitted.height - CARD_VALUE_BOTTOM;
            for (HFONT title_font = font_13b; title_font != nullptr; title_font = smaller_font(title_font)) {
                if (shorten && smaller_font(title_font) != nullptr)
                    continue;  // only the smallest title is shortened
                *title = placed(run, title_font, CARD_TITLE, CARD_MARGIN, CARD_TITLE_Y, card.title);
                if (shorten)
                    shorten_text(run, title_font, card.title, title_end - CARD_MARGIN, &title->fitted);
                if (title->x + title->fitted.width > title_end)
                    continue;
                RECT v = text_rect(*value);
                if (inside(*value, client) && !rects_overlap(v, text_rect(*title)) &&
                    (corner == nullptr || !rects_overlap(v, text_rect(*corner))))
                    return;
            }
        }
    }
}

int32_t card_texts(TextRun* run, const RECT& client, int32_t kind, PlacedText* out)
{
    CardText card = card_text(kind, ui_settings);
    COLORREF value_colour = card.out_of_spec ? WARNING_RED : card.low_clock ? LOW_AMBER : CARD_VALUE;
    int32_t w = client.right;
    int32_t corner_end = w - CARD_CORNER_INSET;
    PlacedText corner;
    bool has_corner = false;
    if (card.out_of_spec) {
        // The warning keeps its font; only a card too narrow for it shortens it.
        corner =
            fitted(run, font_11b, WARNING_RED, CARD_MARGIN, CARD_CORNER_INSET, corner_end, L"OUT OF SPEC");
        corner.x = corner_end - corner.fitted.width;
        has_corner = true;
    } else {
        corner = placed(run, font_11, CARD_SECONDARY, 0, CARD_CORNER_INSET, card.secondary);
        corner.x = corner_end - corner.fitted.width;
        has_corner = run->width(font_13b, card.title) + corner.fitted.width + CARD_CORNER_GAP < w;
    }
    PlacedText title, value;
    place_title_and_value(run, client, card, value_colour, has_corner ? &corner : nullptr, &title, &value);
    int32_t count = 0;
    out[count++] = title;
    if (has_corner)
        out[count++] = corner;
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
    draw_all_placed(&text, texts, count);
}

void status_layout(TextRun* run, const RECT& client, StatusLayout* layout)
{
    const ClockSettings& s = ui_settings;
    layout->text_count = 0;
    uint32_t khz = cpu_clock_khz(s);
    int32_t left_width = (client.right * 70) / 100;
    int32_t vddd_x = (left_width * 52) / 100;
    COLORREF clock_colour = !cpufrac_in_spec(s.cpufrac) ? VALUE_RED
                            : clock_is_low(s)           ? STATUS_AMBER
                                                        : CLOCK_GREEN;
    COLORREF vddd_colour = !vddd_in_spec(s.vddd_trg) ? VALUE_RED : VDDD_CYAN;
    place_status_badges(client, left_width + 6, layout);

    // The clock's column ends where the VDDD column starts, and that one at the badges' column.
    int32_t badge_x = left_width + 6;
    wchar_t number[CLOCK_TEXT_UNITS];
    add(layout,
        fitted(run, font_11b, STATUS_LABEL, STATUS_X, STATUS_LABEL_Y, vddd_x - TEXT_GAP, L"CPU CLOCK"));
    format_mhz(number, khz);
    place_value_with_unit(run, layout, STATUS_X, vddd_x - TEXT_GAP, clock_colour, number, L"MHz");
    add(layout, fitted(run, font_11b, STATUS_LABEL, vddd_x, STATUS_LABEL_Y, badge_x - TEXT_GAP, L"VDDD"));
    format_vddd(number, s.vddd_trg);
    place_value_with_unit(run, layout, vddd_x, badge_x - TEXT_GAP, vddd_colour, number, L"V");

    // The lines below keep their places whatever font the numbers took.
    int32_t h27 = 0;
    run->metrics(font_27b, &h27, nullptr);
    int32_t y3 = place_readback(run, layout, client, STATUS_NUMBER_Y + h27 + 2);
    if (status_text[0] != 0)
        add_line(run, layout, client, font_11b, status_colour, y3, status_text);
}

void paint_status(HDC dc, const RECT& client)
{
    fill_solid(dc, client, STATUS_FACE);
    draw_sunken(dc, client);
    TextRun text(dc);
    StatusLayout layout;
    status_layout(&text, client, &layout);
    draw_all_placed(&text, layout.texts, layout.text_count);
    for (int32_t i = 0; i < layout.badge_count; ++i)
        draw_badge(&text, layout.badges[i].rect, layout.badges[i].colour, layout.badges[i].label);
}

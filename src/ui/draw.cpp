/*
 * Draws text, fills, borders and buffered frames with plain GDI calls. create_font_set fills the
 * font globals and then selects each font into its own memory context, so a TextRun can measure
 * there without touching the painter's context. Drawing goes through TextRun::use, which remembers
 * the context's first font for the destructor to put back; the free text functions are runs of a
 * single operation. paint_buffered wraps a painter between begin_offscreen and end_offscreen,
 * which must come as a pair because the second releases what the first made.
 */
#include "ui/draw.h"
#include "base/integers.h"

namespace {

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the
// text from becoming an underline.
const UINT CENTRED_LINE = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
const wchar_t MONO_FACE[] = L"Courier New";

// Title strip of a popup: 3 pixels in from the edges, 26 high, the title at (12, 6).
const int32_t STRIP_INSET = 3;
const int32_t STRIP_BOTTOM = 29;
const int32_t TITLE_X = 12;
const int32_t TITLE_Y = 6;

// Holds the address of a font global, not its handle, so the table still finds the right font
// after a caller has replaced it.
struct FontRow {
    HFONT* font;
    int32_t height;
    LONG weight;
};

const FontRow FONT_SET[] = {
    {&font_11, 11, FONT_NORMAL}, {&font_11b, 11, FONT_BOLD}, {&font_13, 13, FONT_NORMAL},
    {&font_13b, 13, FONT_BOLD},  {&font_16b, 16, FONT_BOLD}, {&font_21b, 21, FONT_BOLD},
    {&font_27b, 27, FONT_BOLD},
};
const int32_t FONT_SET_SIZE = sizeof FONT_SET / sizeof FONT_SET[0];

// Measuring a text needs its font selected into a context, and a selection costs more than
// measuring or drawing a short text (with anti-aliased fonts under Wine, as much as two short
// texts drawn).  So each font of the set is kept selected into a memory context of its own,
// made with the set and kept as long as the set: a painter measures there and selects fonts into
// its own context only to draw.  A context that could not be made leaves its font to be measured
// where it is drawn.
struct MeasuringContext {
    HFONT font;
    HDC dc;
    HGDIOBJ old_font;
};
// Slot i belongs to FONT_SET[i]. An empty slot is all null, so a lookup before the set is made
// finds no context.
MeasuringContext measuring[FONT_SET_SIZE] = {};

// The old font goes back in before the context is deleted, so the set's font is no longer selected
// anywhere here. The fonts themselves stay alive, and clearing the slot keeps measuring_dc from
// returning a deleted context.
void drop_measuring_contexts()
{
    for (MeasuringContext& m : measuring) {
        if (m.dc == nullptr)
            continue;
        SelectObject(m.dc, m.old_font);
        DeleteDC(m.dc);
        m = {nullptr, nullptr, nullptr};
    }
}

// Any failure gives the all-null slot and leaves no context behind, so a slot holds either a
// usable context or nothing.
MeasuringContext make_measuring_context(HFONT font)
{
    const MeasuringContext none = {nullptr, nullptr, nullptr};
    if (font == nullptr)
        return none;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return none;
    HGDIOBJ old_font = SelectObject(dc, font);
    if (old_font == nullptr) {
        DeleteDC(dc);
        return none;
    }
    return {font, dc, old_font};
}

// The context in which `font` is selected already; null for a font that has none.
HDC measuring_dc(HFONT font)
{
    for (const MeasuringContext& m : measuring) {
        if (font != nullptr && m.font == font)
            return m.dc;
    }
    return nullptr;
}

// Signed, so that blend_channel can subtract a larger channel from a smaller one. A COLORREF keeps
// red at shift 0, green at 8 and blue at 16.
int32_t channel(COLORREF c, int shift)
{
    return static_cast<int32_t>((c >> shift) & 0xFF);
}

// From 200 to 50 with num 1 and den 47, the step is -150 / 47 = -3 and the channel becomes 197.
// den must not be zero; num from 0 to den keeps the result between the two colours.
uint32_t blend_channel(COLORREF a, COLORREF b, int shift, int32_t num, int32_t den)
{
    int32_t from = channel(a, shift);
    int32_t value = from + ((channel(b, shift) - from) * num) / den;
    return (static_cast<uint32_t>(value) & 0xFF) << shift;
}

}  // namespace

// Null until create_font_set runs, and still null if a font could not be made; TextRun::use then
// falls back to the context's own font.
HFONT font_11 = nullptr;
HFONT font_11b = nullptr;
HFONT font_13 = nullptr;
HFONT font_13b = nullptr;
HFONT font_16b = nullptr;
HFONT font_21b = nullptr;
HFONT font_27b = nullptr;

void create_font_set()
{
    LOGFONTW base;
    ZeroMemory(&base, sizeof base);
    HGDIOBJ system_font = GetStockObject(SYSTEM_FONT);
    // Without the system font's description, a zeroed one leaves the choice of face to the font
    // mapper.
    if (system_font == nullptr || GetObjectW(system_font, sizeof base, &base) == 0)
        ZeroMemory(&base, sizeof base);
    for (const FontRow& row : FONT_SET)
        *row.font = derive_font(row.height, row.weight, base);
    // Comes last because it reads the font globals filled just above.
    make_measuring_contexts();
}

void make_measuring_contexts()
{
    drop_measuring_contexts();
    for (int32_t i = 0; i < FONT_SET_SIZE; ++i)
        measuring[i] = make_measuring_context(*FONT_SET[i].font);
}

// Takes the face, character set and quality from base and overrides the rest. The negative height
// asks for character height, not cell height, and width 0 lets the mapper pick the matching width.
HFONT derive_font(int32_t height, LONG weight, const LOGFONTW& base)
{
    LOGFONTW font = base;
    font.lfHeight = -height;
    font.lfWidth = 0;
    font.lfWeight = weight;
    font.lfItalic = 0;
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    return CreateFontIndirectW(&font);
}

HFONT create_mono_font(int32_t height)
{
    LOGFONTW font;
    ZeroMemory(&font, sizeof font);
    font.lfHeight = -height;
    font.lfWeight = FONT_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
    // The terminator is not copied; the zeroed structure already supplies it.
    for (int i = 0; MONO_FACE[i] != 0; ++i)
        font.lfFaceName[i] = MONO_FACE[i];
    return CreateFontIndirectW(&font);
}

TextRun::~TextRun()
{
    if (own_font_ != nullptr && selected_ != own_font_)
        SelectObject(dc_, own_font_);
}

// selected_ starts as null, so the first real font is always selected, and what it displaces
// becomes own_font_. If a selection fails, the state stays as it was and the text comes out in the
// font selected before.
void TextRun::use(HFONT font)
{
    if (font == nullptr) {
        // A font that was never made leaves the text to the context's own font.
        if (own_font_ != nullptr && selected_ != own_font_) {
            SelectObject(dc_, own_font_);
            selected_ = own_font_;
        }
        return;
    }
    if (font == selected_)
        return;
    HGDIOBJ previous = SelectObject(dc_, font);
    if (previous == nullptr)
        return;
    if (own_font_ == nullptr)
        own_font_ = previous;
    selected_ = font;
}

void TextRun::set_colour(COLORREF colour)
{
    SetTextColor(dc_, colour);
    SetBkMode(dc_, TRANSPARENT);
}

// The fallback changes the run's selected font, which does no harm because each drawing operation
// calls use again with its own font.
HDC TextRun::measure_in(HFONT font)
{
    HDC dc = measuring_dc(font);
    if (dc != nullptr)
        return dc;
    use(font);
    return dc_;
}

int32_t TextRun::width(HFONT font, const wchar_t* text)
{
    SIZE size = {0, 0};
    // With no fit count asked for, the maximum extent of 0 is ignored and the whole text is
    // measured. A failed call leaves the width at 0.
    GetTextExtentExPointW(measure_in(font), text, static_cast<int>(wcslen(text)), 0, nullptr, nullptr, &size);
    return size.cx;
}

void TextRun::metrics(HFONT font, int32_t* height, int32_t* ascent)
{
    if (height == nullptr && ascent == nullptr)
        return;
    TEXTMETRICW metrics;
    ZeroMemory(&metrics, sizeof metrics);
    GetTextMetricsW(measure_in(font), &metrics);
    if (height != nullptr)
        *height = metrics.tmHeight;
    if (ascent != nullptr)
        *ascent = metrics.tmAscent;
}

int32_t TextRun::leading(HFONT font)
{
    TEXTMETRICW metrics;
    ZeroMemory(&metrics, sizeof metrics);
    GetTextMetricsW(measure_in(font), &metrics);
    return metrics.tmInternalLeading;
}

void TextRun::draw_at(HFONT font, COLORREF colour, int32_t x, int32_t y, const wchar_t* text)
{
    use(font);
    set_colour(colour);
    ExtTextOutW(dc_, x, y, 0, nullptr, text, static_cast<UINT>(wcslen(text)), nullptr);
}

void TextRun::draw_right(HFONT font, COLORREF colour, int32_t right, int32_t y, const wchar_t* text)
{
    draw_at(font, colour, right - width(font, text), y, text);
}

void TextRun::draw_centred(HFONT font, COLORREF colour, const RECT& rect, const wchar_t* text)
{
    use(font);
    set_colour(colour);
    RECT box = rect;
    DrawTextW(dc_, text, -1, &box, CENTRED_LINE);
}

// Each of these single operations may select a font and put it back, so a painter with several
// texts does better with one TextRun.
int32_t text_width(HDC dc, HFONT font, const wchar_t* text)
{
    TextRun run(dc);
    return run.width(font, text);
}

void text_metrics(HDC dc, HFONT font, int32_t* height, int32_t* ascent)
{
    TextRun run(dc);
    run.metrics(font, height, ascent);
}

void draw_text_at(HDC dc, HFONT font, COLORREF colour, int32_t x, int32_t y, const wchar_t* text)
{
    TextRun run(dc);
    run.draw_at(font, colour, x, y, text);
}

void draw_text_right(HDC dc, HFONT font, COLORREF colour, int32_t right, int32_t y, const wchar_t* text)
{
    TextRun run(dc);
    run.draw_right(font, colour, right, y, text);
}

void draw_text_centred(HDC dc, HFONT font, COLORREF colour, const RECT& rect, const wchar_t* text)
{
    TextRun run(dc);
    run.draw_centred(font, colour, rect, text);
}

void fill_solid(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void fill_solid_ltrb(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour)
{
    RECT rect = {left, top, right, bottom};
    fill_solid(dc, rect, colour);
}

COLORREF blend_colour(COLORREF a, COLORREF b, int32_t num, int32_t den)
{
    return blend_channel(a, b, 0, num, den) | blend_channel(a, b, 8, num, den) |
           blend_channel(a, b, 16, num, den);
}

// Both edges of a band come from the same formula, so neighbours meet without gaps: at width 100
// there are 48 bands, the first from 0 to 2 and the last from 97 to 100. A width below 48 gives
// one band per pixel, and an empty rectangle draws nothing.
void fill_gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to)
{
    int32_t w = rect.right - rect.left;
    int32_t n = min_int(w, GRADIENT_BANDS_MAX);
    if (n <= 0)
        return;
    // Dividing by n - 1 makes the last band exactly `to`. A single band divides by 1 instead of 0
    // and gets `from`.
    int32_t last = n > 1 ? n - 1 : 1;
    for (int32_t i = 0; i < n; ++i) {
        int32_t left = rect.left + (w * i) / n;
        int32_t right = rect.left + (w * (i + 1)) / n;
        fill_solid_ltrb(dc, left, rect.top, right, rect.bottom, blend_colour(from, to, i, last));
    }
}

void draw_raised(HDC dc, const RECT& rect)
{
    RECT edge = rect;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
}

void draw_sunken(HDC dc, const RECT& rect)
{
    RECT edge = rect;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
}

void draw_badge(HDC dc, const RECT& rect, COLORREF colour, const wchar_t* text)
{
    TextRun run(dc);
    draw_badge(&run, rect, colour, text);
}

// The fill goes first because the border is drawn inside the same rectangle and would be covered
// by it.
void draw_badge(TextRun* text, const RECT& rect, COLORREF colour, const wchar_t* label)
{
    fill_solid(text->dc(), rect, colour);
    draw_raised(text->dc(), rect);
    text->draw_centred(font_11b, WHITE, rect, label);
}

void begin_offscreen(OffscreenBuffer* buffer, HDC dc, const RECT& rect)
{
    buffer->area = rect;
    // An empty paint rectangle still gets a bitmap of one pixel.
    int32_t width = max_int(rect.right - rect.left, 1);
    int32_t height = max_int(rect.bottom - rect.top, 1);
    buffer->mem_dc = CreateCompatibleDC(dc);
    // Made from the window's context, because a new memory context is monochrome until a bitmap is
    // selected into it.
    buffer->bitmap = CreateCompatibleBitmap(dc, width, height);
    buffer->old_bitmap = SelectObject(buffer->mem_dc, buffer->bitmap);
    // Shifts client coordinates onto the small bitmap: with rect.left at 100, a painter's x of 100
    // lands in column 0.
    SetViewportOrgEx(buffer->mem_dc, -rect.left, -rect.top, nullptr);
}

void end_offscreen(OffscreenBuffer* buffer, HDC dc)
{
    const RECT& a = buffer->area;
    // The source position is in client coordinates too, so the copy must come before the origin is
    // reset.
    BitBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, buffer->mem_dc, a.left, a.top, SRCCOPY);
    SetViewportOrgEx(buffer->mem_dc, 0, 0, nullptr);
    // The bitmap has to be out of the context before it can be deleted.
    SelectObject(buffer->mem_dc, buffer->old_bitmap);
    DeleteObject(buffer->bitmap);
    DeleteDC(buffer->mem_dc);
}

void paint_buffered(HWND window, ClientPainter painter)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    OffscreenBuffer buffer;
    begin_offscreen(&buffer, dc, paint.rcPaint);
    // The painter gets the whole client area but must cover all of the paint rectangle, since
    // whatever the bitmap holds there is copied to the screen.
    painter(buffer.mem_dc, client);
    end_offscreen(&buffer, dc);
    EndPaint(window, &paint);
}

// Fills the whole client area, so a painter calls it before drawing its own contents. It expects
// client to start at (0, 0): a width of 640 puts the strip from 3 to 637.
void draw_title_strip(HDC dc, const RECT& client, const wchar_t* title)
{
    fill_solid(dc, client, GetSysColor(COLOR_BTNFACE));
    RECT strip = {STRIP_INSET, STRIP_INSET, client.right - STRIP_INSET, STRIP_BOTTOM};
    fill_gradient(dc, strip, TITLE_DARK, TITLE_LIGHT);
    draw_sunken(dc, strip);
    draw_text_at(dc, font_16b, WHITE, TITLE_X, TITLE_Y, title);
    draw_raised(dc, client);
}

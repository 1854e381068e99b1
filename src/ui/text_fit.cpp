#include "ui/text_fit.h"
#include "base/text.h"

namespace {

const wchar_t ELLIPSIS[] = L"\u2026";

// The font set from the largest to the smallest.
HFONT* const LADDER[] = {&font_27b, &font_21b, &font_16b, &font_13b, &font_13, &font_11b, &font_11};

// Appends `count` units of text (all when count is negative) to out, which holds *length.
void append(wchar_t* out, int32_t* length, const wchar_t* text, int32_t count)
{
    for (int32_t i = 0; text[i] != 0 && i != count && *length < FITTED_TEXT_UNITS - 1; ++i)
        out[(*length)++] = text[i];
    out[*length] = 0;
}

// before, the first `cut` units of part without the blanks they end with, "…", after.
void compose(const wchar_t* before, int32_t before_units, const wchar_t* part, int32_t cut,
             const wchar_t* after, wchar_t* out)
{
    while (cut > 0 && part[cut - 1] == L' ')
        --cut;
    int32_t length = 0;
    out[0] = 0;
    append(out, &length, before, before_units);
    append(out, &length, part, cut);
    append(out, &length, ELLIPSIS, -1);
    append(out, &length, after, -1);
}

// How `part` may be cut, in the order tried: before a blank, then within a word, then all of it.
enum class Cut { at_word, within_word, whole };
const Cut CUTS[] = {Cut::at_word, Cut::within_word, Cut::whole};

bool may_cut(Cut how, const wchar_t* part, int32_t cut)
{
    switch (how) {
    case Cut::at_word: return cut > 0 && part[cut] == L' ';
    case Cut::within_word: return cut > 0;
    default: return cut == 0;
    }
}

// The longest shortening of `part` (of `units` units) between before and after that fits;
// false when none does.
bool shorten_part(TextRun* run, const wchar_t* before, int32_t before_units, const wchar_t* part,
                  int32_t units, const wchar_t* after, int32_t width, FittedText* out)
{
    for (Cut how : CUTS) {
        for (int32_t cut = units - 1; cut >= 0; --cut) {
            if (!may_cut(how, part, cut))
                continue;
            compose(before, before_units, part, cut, after, out->text);
            out->width = run->width(out->font, out->text);
            if (out->width <= width)
                return true;
        }
    }
    return false;
}

// Where a name in double quotes lies in the text: the unit after the opening quote and the
// closing one; false when there is none.
bool quoted_name(const wchar_t* text, int32_t* start, int32_t* end)
{
    int32_t open = -1;
    for (int32_t i = 0; text[i] != 0; ++i) {
        if (text[i] != L'"')
            continue;
        if (open < 0) {
            open = i;
        } else {
            *start = open + 1;
            *end = i;
            return i > open + 1;
        }
    }
    return false;
}

}  // namespace

HFONT smaller_font(HFONT font)
{
    int32_t steps = static_cast<int32_t>(sizeof LADDER / sizeof LADDER[0]);
    for (int32_t i = 0; i + 1 < steps; ++i) {
        if (*LADDER[i] == font)
            return *LADDER[i + 1];
    }
    return nullptr;
}

void measure_text(TextRun* run, HFONT font, const wchar_t* text, FittedText* out)
{
    out->font = font;
    copy_bounded(out->text, text, FITTED_TEXT_UNITS);
    out->width = run->width(font, out->text);
    run->metrics(font, &out->height, &out->ascent);
    out->leading = run->leading(font);
    out->shortened = false;
}

void shorten_text(TextRun* run, HFONT font, const wchar_t* text, int32_t width, FittedText* out)
{
    measure_text(run, font, text, out);
    if (out->width <= width)
        return;
    out->shortened = true;
    int32_t start = 0, end = 0;
    if (quoted_name(text, &start, &end) &&
        shorten_part(run, text, start, text + start, end - start, text + end, width, out)) {
        return;
    }
    if (shorten_part(run, L"", 0, text, text_length(text), L"", width, out))
        return;
    out->text[0] = 0;
    out->width = 0;
}

void fit_text(TextRun* run, HFONT font, const wchar_t* text, int32_t width, FittedText* out)
{
    for (HFONT f = font; f != nullptr; f = smaller_font(f)) {
        measure_text(run, f, text, out);
        if (out->width <= width)
            return;
    }
    shorten_text(run, out->font, text, width, out);
}

RECT text_rect(const PlacedText& placed)
{
    RECT r = {placed.x, placed.y + placed.fitted.leading, placed.x + placed.fitted.width,
              placed.y + placed.fitted.height};
    return r;
}

bool rects_overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void draw_placed(TextRun* run, const PlacedText& placed)
{
    if (placed.fitted.text[0] != 0)
        run->draw_at(placed.fitted.font, placed.colour, placed.x, placed.y, placed.fitted.text);
}

void draw_all_placed(TextRun* run, const PlacedText* texts, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        bool font_drawn = false;
        for (int32_t j = 0; j < i && !font_drawn; ++j)
            font_drawn = texts[j].fitted.font == texts[i].fitted.font;
        if (font_drawn)
            continue;
        for (int32_t j = i; j < count; ++j) {
            if (texts[j].fitted.font == texts[i].fitted.font)
                draw_placed(run, texts[j]);
        }
    }
}

// Texts that must fit their place.  A text is measured in its font; where it does not fit, it
// is drawn in the next smaller font of the set, and when it fits in none, it is shortened at a
// word with "…" in place of what is left out, a name in double quotes before the words around
// it.  The painters place every text with these, so that no text is drawn over another or cut.
#pragma once
#include <windows.h>
#include <cstdint>
#include "ui/draw.h"

const int32_t FITTED_TEXT_UNITS = 128;

// The next smaller font of the set, in the set's order (font_27b, font_21b, font_16b, font_13b,
// font_13, font_11b, font_11); null after font_11 and for a font of no set.
HFONT smaller_font(HFONT font);

// A text as it is drawn: its font, its units (the whole text, or shortened), and its size.
struct FittedText {
    HFONT font;
    wchar_t text[FITTED_TEXT_UNITS];
    int32_t width;
    int32_t height;  // the font's cell height
    int32_t ascent;
    int32_t leading;  // of the height, above the capitals
    bool shortened;
};

// The whole text in this font.
void measure_text(TextRun* run, HFONT font, const wchar_t* text, FittedText* out);
// The text in this font, at most `width` wide: whole when it fits, else shortened, a name in
// double quotes within its quotes first, then the text at its end; at the last word that fits,
// or within the word when none does.  Empty when not even "…" fits.
void shorten_text(TextRun* run, HFONT font, const wchar_t* text, int32_t width, FittedText* out);
// The text at most `width` wide: whole in `font` or the largest smaller font it fits in, else
// shortened in the smallest.
void fit_text(TextRun* run, HFONT font, const wchar_t* text, int32_t width, FittedText* out);

// A fitted text in its place: its top-left corner and its colour.
struct PlacedText {
    FittedText fitted;
    int32_t x;
    int32_t y;
    COLORREF colour;
};

// Where the text's letters lie: its width by its font's height, without the room above the
// capitals that the font keeps for accents (a text may end just above another's capitals).
RECT text_rect(const PlacedText& placed);
bool rects_overlap(const RECT& a, const RECT& b);
void draw_placed(TextRun* run, const PlacedText& placed);
// All of them, those of one font after another: texts that do not overlap may be drawn in any
// order, and selecting a font costs more than drawing a short text in it.
void draw_all_placed(TextRun* run, const PlacedText* texts, int32_t count);

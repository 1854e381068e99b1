// Fitting a text to a width: the largest font of the set it fits in, else the smallest with the
// text shortened at a word, a quoted name first; each case gives the width of what must come out,
// so that it holds for any machine's fonts.
#include "ui_fixture.h"
#include <string>
#include "ui/text_fit.h"

namespace {

class TextFit : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensure_window_classes()); }
    int32_t width(HFONT font, const wchar_t* text) { return text_width(canvas_.dc(), font, text); }
    Canvas canvas_ {4, 4};
};

TEST_F(TextFit, ShortenedAtAWordAndANameFirst)
{
    const struct {
        const wchar_t* text;
        const wchar_t* shown;  // at the width of this
        bool shortened;
    } cases[] = {
        {L"Applied.", L"Applied.", false},
        {L"NOW  no data - cannot read the registers", L"NOW  no data - cannot read the\u2026", true},
        {L"NOW  no data - cannot read the registers", L"NOW  no data -\u2026", true},
        // A name in quotes gives way first, at a word within it, else within its one word.
        {L"Saved profile \"my fast one\".", L"Saved profile \"my fast\u2026\".", true},
        {L"Saved profile \"abcdefghij\".", L"Saved profile \"abcde\u2026\".", true},
        {L"Loaded \"abc\".  Press Apply to use it.", L"Loaded \"\u2026\".  Press Apply to use it.", true},
        // Once even the name's ellipsis is too wide, the text is shortened at its end.
        {L"Loaded \"abc\".  Press Apply to use it.", L"Loaded \"abc\".  Press\u2026", true},
        {L"CPUFRAC", L"CPUF\u2026", true},
        {L"CPUFRAC", L"\u2026", true},
    };
    for (const auto& c : cases) {
        FittedText out;
        TextRun run(canvas_.dc());
        shorten_text(&run, font_11b, c.text, width(font_11b, c.shown), &out);
        EXPECT_EQ(std::wstring(out.text), std::wstring(c.shown));
        EXPECT_EQ(out.shortened, c.shortened);
        EXPECT_EQ(out.width, width(font_11b, c.shown));
        EXPECT_EQ(out.font, font_11b);
    }
    FittedText none;
    TextRun run(canvas_.dc());
    shorten_text(&run, font_11b, L"CPUFRAC", width(font_11b, L"\u2026") - 1, &none);
    EXPECT_STREQ(none.text, L"") << "not even the ellipsis fits";
    EXPECT_EQ(none.width, 0);
}

TEST_F(TextFit, TheNextSmallerFontBeforeShortening)
{
    HFONT set[] = {font_27b, font_21b, font_16b, font_13b, font_13, font_11b, font_11};
    for (size_t i = 0; i + 1 < sizeof set / sizeof set[0]; ++i)
        EXPECT_EQ(smaller_font(set[i]), set[i + 1]) << i;
    EXPECT_EQ(smaller_font(font_11), (HFONT) nullptr);

    const wchar_t* text = L"540.0";
    TextRun run(canvas_.dc());
    FittedText out;
    fit_text(&run, font_27b, text, width(font_27b, text), &out);
    EXPECT_EQ(out.font, font_27b);
    fit_text(&run, font_27b, text, width(font_27b, text) - 1, &out);
    EXPECT_EQ(out.font, font_21b) << "one pixel less: the next smaller font";
    EXPECT_FALSE(out.shortened);
    fit_text(&run, font_27b, text, width(font_16b, text), &out);
    EXPECT_EQ(out.font, font_16b);
    fit_text(&run, font_27b, text, width(font_11, text) - 1, &out);
    EXPECT_EQ(out.font, font_11) << "shortened in the smallest";
    EXPECT_TRUE(out.shortened);
    EXPECT_LE(out.width, width(font_11, text) - 1);
}

}  // namespace

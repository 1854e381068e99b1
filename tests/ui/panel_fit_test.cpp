// Every text of the cards and the status panel has a place of its own, on the large screen's and
// the handheld's panel sizes, for the widest values the sliders and the registers give: each lies
// inside its panel, no two texts overlap, nor a text and a badge, the pixels in each text's cell
// are that text's alone, and a text that had to be shortened is its start and end with "…".
#include "ui_fixture.h"
#include <string>
#include <vector>
#include "records/guard.h"
#include "clock/sliders.h"
#include "base/text.h"
#include "ui/main_layout.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

const COLORREF DARK_FACE = RGB(0x08, 0x10, 0x1E);
const int32_t EDGE = 2;  // the sunken edge around a panel
const wchar_t NAME_40[] = L"abcdefghijabcdefghijabcdefghijabcdefghij";

struct Screen {
    const char* name;
    int32_t width, height;
    bool large;
};
const Screen SCREENS[] = {{"800 x 480", 640, 320, true}, {"480 x 272", 480, 272, false}};

RECT size_of(const Placement& p)
{
    return {0, 0, p.width, p.height};
}

std::string narrow(const wchar_t* text)
{
    std::string s;
    for (; *text != 0; ++text)
        s += *text < 0x80 ? static_cast<char>(*text) : '~';
    return s;
}

std::string describe(const PlacedText& t)
{
    RECT r = text_rect(t);
    return "\"" + narrow(t.fitted.text) + "\" at (" + std::to_string(r.left) + ", " + std::to_string(r.top) +
           ")-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// A text is its own or, shortened, a start of it and an end of it around "…".
testing::AssertionResult is_the_text(const PlacedText& t, const std::wstring& original)
{
    std::wstring shown = t.fitted.text;
    if (!t.fitted.shortened)
        return shown == original ? testing::AssertionSuccess()
                                 : testing::AssertionFailure()
                                       << describe(t) << " for \"" << narrow(original.c_str()) << "\"";
    size_t cut = shown.find(L'\u2026');
    if (shown.empty() || cut == std::wstring::npos)
        return testing::AssertionFailure() << describe(t) << " is shortened without an ellipsis";
    std::wstring head = shown.substr(0, cut), tail = shown.substr(cut + 1);
    bool fits = original.compare(0, head.size(), head) == 0 && original.size() >= head.size() + tail.size() &&
                original.compare(original.size() - tail.size(), tail.size(), tail) == 0;
    return fits ? testing::AssertionSuccess()
                : testing::AssertionFailure()
                      << describe(t) << " is no shortening of \"" << narrow(original.c_str()) << "\"";
}

// The texts lie inside the panel's edge, apart from each other and from the obstacles.
void expect_apart(const RECT& panel, const PlacedText* texts, int32_t count,
                  const std::vector<RECT>& obstacles)
{
    for (int32_t i = 0; i < count; ++i) {
        RECT r = text_rect(texts[i]);
        EXPECT_TRUE(r.left >= EDGE && r.top >= EDGE && r.right <= panel.right - EDGE &&
                    r.bottom <= panel.bottom - EDGE)
            << describe(texts[i]) << " leaves the panel of " << panel.right << " x " << panel.bottom;
        for (int32_t j = i + 1; j < count; ++j)
            EXPECT_FALSE(rects_overlap(r, text_rect(texts[j])))
                << describe(texts[i]) << " over " << describe(texts[j]);
        for (const RECT& o : obstacles)
            EXPECT_FALSE(rects_overlap(r, o)) << describe(texts[i]) << " over a badge";
    }
}

// The pixels in each text's cell are the text's own on the panel's face.
void expect_own_pixels(const Canvas& painted, COLORREF face, const PlacedText* texts, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const PlacedText& t = texts[i];
        EXPECT_TRUE(text_drawn(painted, face, t.fitted.font, t.colour, t.x, t.y, t.fitted.text))
            << describe(t);
    }
}

class PanelFit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensure_window_classes());
        status_text[0] = 0;
        hw_valid = true;
    }
    // Every setting the sliders can show, with CPUFRAC from 12 to 35 and the divider given.
    static std::vector<ClockSettings> every_slider_setting()
    {
        std::vector<ClockSettings> all;
        for (int32_t c = 0; c <= CPUFRAC_SLIDER_MAX; ++c)
            for (int32_t d = 0; d <= DIV_SLIDER_MAX; ++d)
                all.push_back(settings_at({c, d, c % (VDDD_SLIDER_MAX + 1)}));
        return all;
    }
};

TEST_F(PanelFit, CardTextsHaveTheirOwnPlaces)
{
    // What each card shows: every CPUFRAC; every divider, at a clock that is low and one that is
    // not; every voltage, and the one above the chip's limit that only the chip can give.
    struct CardCase {
        int32_t kind;
        ClockSettings settings;
    };
    std::vector<CardCase> cases;
    for (int32_t c = 0; c <= CPUFRAC_SLIDER_MAX; ++c)
        cases.push_back({PANEL_CPUFRAC, settings_at({c, DIV_SLIDER_MAX, VDDD_SLIDER_MAX})});
    for (int32_t d = 0; d <= DIV_SLIDER_MAX; ++d)
        for (int32_t c : {0, CPUFRAC_SLIDER_MAX})
            cases.push_back({PANEL_DIVCPU, settings_at({c, d, VDDD_SLIDER_MAX})});
    for (int32_t v = 0; v <= VDDD_SLIDER_MAX + 1; ++v)
        cases.push_back({PANEL_VDDD, {19, 1, 0, v}});
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        RECT card = size_of(compute_main_layout(screen.width, screen.height, screen.large).cards[0]);
        Canvas painted(card.right, card.bottom);
        for (const CardCase& c : cases) {
            const ClockSettings& s = c.settings;
            ui_settings = s;
            SCOPED_TRACE("card " + std::to_string(c.kind) + ": CPUFRAC " + std::to_string(s.cpufrac) +
                         ", DIV_CPU " + std::to_string(s.div_cpu) + (s.div_cpu_frac_en ? "/64" : "") +
                         ", VDDD_TRG " + std::to_string(s.vddd_trg));
            PlacedText texts[CARD_TEXTS_MAX];
            int32_t count = 0;
            {
                TextRun run(painted.dc());
                count = card_texts(&run, card, c.kind, texts);
            }
            expect_apart(card, texts, count, {});
            EXPECT_FALSE(texts[count - 1].fitted.shortened)
                << "the value is whole: " << describe(texts[count - 1]);
            painted.fill(RGB(1, 2, 3));
            paint_card(painted.dc(), card, c.kind);
            expect_own_pixels(painted, window, texts, count);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(PanelFit, StatusTextsHaveTheirOwnPlaces)
{
    wchar_t notice[160];
    wsprintfW(notice, GUARD_CLEARED_STATUS, NAME_40);
    wchar_t loaded[160];
    wsprintfW(loaded, L"Loaded \"%s\".  Press Apply to use it.", NAME_40);
    const wchar_t* messages[] = {L"", L"Applied.", L"Showing 64 of 2000 profiles.", notice, loaded};
    std::vector<ClockSettings> settings = every_slider_setting();
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        RECT panel = size_of(compute_main_layout(screen.width, screen.height, screen.large).status);
        Canvas painted(panel.right, panel.bottom);
        int32_t painted_cases = 0;
        for (const ClockSettings& s : settings) {
            // Every message at the fastest and the slowest CPUFRAC; the lines above it everywhere.
            bool all_messages = s.cpufrac == CPUFRAC_MIN || s.cpufrac == CPUFRAC_MAX;
            for (int registers = 0; registers < 3; ++registers) {  // as shown, other, unreadable
                for (const wchar_t* message : messages) {
                    if (message != messages[0] && !all_messages)
                        continue;
                    ui_settings = s;
                    hw_settings = registers == 0 ? s : settings_at({0, 20, 30});  // frac 33/64 in the lines
                    hw_valid = registers != 2;
                    copy_bounded(status_text, message, STATUS_TEXT_UNITS);  // as show_status keeps it
                    status_colour = RGB(0xFF, 0xBE, 0x28);
                    StatusLayout layout;
                    {
                        TextRun run(painted.dc());
                        status_layout(&run, panel, &layout);
                    }
                    std::vector<RECT> badges;
                    for (int32_t b = 0; b < layout.badge_count; ++b)
                        badges.push_back(layout.badges[b].rect);
                    expect_apart(panel, layout.texts, layout.text_count, badges);
                    // The status message comes last; a badge's label fits inside its edge.
                    if (message[0] != 0) {
                        EXPECT_TRUE(is_the_text(layout.texts[layout.text_count - 1], status_text));
                    }
                    for (int32_t b = 0; b < layout.badge_count; ++b) {
                        const RECT& r = layout.badges[b].rect;
                        EXPECT_LE(text_width(painted.dc(), font_11b, layout.badges[b].label),
                                  r.right - r.left - 2 * EDGE)
                            << narrow(layout.badges[b].label);
                    }
                    // The pixels, for the widest of each kind: every badge, and the longest lines.
                    bool widest = layout.badge_count == 3 || (message == notice && registers == 1) ||
                                  (message == loaded && s.cpufrac == 12 && s.div_cpu == 1);
                    if (widest && painted_cases < 200) {
                        ++painted_cases;
                        painted.fill(RGB(1, 2, 3));
                        paint_status(painted.dc(), panel);
                        expect_own_pixels(painted, DARK_FACE, layout.texts, layout.text_count);
                    }
                    if (testing::Test::HasFailure())
                        return;
                }
            }
        }
        EXPECT_GT(painted_cases, 10);
    }
}

TEST_F(PanelFit, TheGuardNoticeNamesA40CharacterProfileOnTheLargeScreen)
{
    wchar_t notice[STATUS_TEXT_UNITS];
    wsprintfW(notice, GUARD_CLEARED_STATUS, NAME_40);
    const ClockSettings settings[] = {FACTORY_DEFAULTS, {18, 1, 0, 30}};  // no badge; two badges
    for (const Screen& screen : SCREENS) {
        RECT panel = size_of(compute_main_layout(screen.width, screen.height, screen.large).status);
        Canvas painted(panel.right, panel.bottom);
        for (const ClockSettings& s : settings) {
            ui_settings = hw_settings = s;
            hw_valid = s.cpufrac != 18;  // PENDING as the second badge
            copy_bounded(status_text, notice, STATUS_TEXT_UNITS);
            StatusLayout layout;
            TextRun run(painted.dc());
            status_layout(&run, panel, &layout);
            const PlacedText& shown = layout.texts[layout.text_count - 1];
            EXPECT_TRUE(is_the_text(shown, notice)) << screen.name;
            // On the small screen the name gives way, never the words around it.
            EXPECT_EQ(shown.fitted.shortened, !screen.large) << screen.name << ": " << describe(shown);
            std::wstring text = shown.fitted.text;
            EXPECT_EQ(text.substr(text.size() - 14), L"\" is on again.") << describe(shown);
        }
    }
}

}  // namespace

// The painted children of the main window, one class "HalyxPanel" in six kinds: the header, the
// status panel, the PROFILE label and the three parameter cards.  They only display the window
// state and take no input; each keeps its kind as its window user data.
#pragma once
#include <windows.h>
#include <cstdint>
#include "clock/clock_model.h"
#include "ui/palette.h"
#include "ui/text_fit.h"

const int32_t PANEL_HEADER = 1;
const int32_t PANEL_STATUS = 2;
const int32_t PANEL_PROFILE_LABEL = 3;
const int32_t PANEL_CPUFRAC = 4;
const int32_t PANEL_DIVCPU = 5;
const int32_t PANEL_VDDD = 6;

LRESULT CALLBACK panel_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Painters of a whole panel whose client rectangle is `client` (left and top 0).
void paint_header(HDC dc, const RECT& client);
void paint_status(HDC dc, const RECT& client);
void paint_profile_label(HDC dc, const RECT& client);
// Any kind but the CPUFRAC and DIV_CPU cards paints the VDDD card.
void paint_card(HDC dc, const RECT& client, int32_t kind);
// The painter of the kind.
void paint_panel(HDC dc, const RECT& client, int32_t kind);

// The window state that the status panel and the cards draw, beside the status message (which
// repaints the status panel itself): a change of state repaints only the panels for which two
// such records differ.
struct PanelState {
    ClockSettings ui;  // ui_settings
    ClockSettings hw;  // hw_settings
    bool hw_valid;
};
PanelState current_panel_state();
bool status_changes(const PanelState& before, const PanelState& after);
bool card_changes(int32_t kind, const PanelState& before, const PanelState& after);

// The texts of a card as paint_card draws them: the title, the corner text when there is one,
// and the value; returns how many.
const int32_t CARD_TEXTS_MAX = 3;
int32_t card_texts(TextRun* run, const RECT& client, int32_t kind, PlacedText* out);

// What paint_status draws over its face: the labels, the numbers and their units, the read-back
// lines, the status message, and the badges.
const int32_t STATUS_TEXTS_MAX = 9;
const int32_t STATUS_BADGES_MAX = 3;
struct StatusBadge {
    RECT rect;
    COLORREF colour;
    const wchar_t* label;
};
struct StatusLayout {
    PlacedText texts[STATUS_TEXTS_MAX];
    int32_t text_count;
    StatusBadge badges[STATUS_BADGES_MAX];
    int32_t badge_count;
};
void status_layout(TextRun* run, const RECT& client, StatusLayout* layout);

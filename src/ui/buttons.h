// The owner-drawn push buttons: one fixed look per control id, and the one painter every owner
// window calls from WM_DRAWITEM.
#pragma once
#include <windows.h>

struct ButtonStyle {
    const wchar_t* caption;
    COLORREF face;
    COLORREF text_colour;
    HFONT font;
};

// The look of the button with this control id; an unknown id gets an empty face-coloured one.
ButtonStyle button_style(int id);
// Paints the whole button for any notification; `override`, when not null, replaces the caption.
void draw_owner_button(const DRAWITEMSTRUCT& item, const wchar_t* override);
// The WM_DRAWITEM handler of every window with such buttons: paints the button that lparam's
// DRAWITEMSTRUCT names, with override (null: none) in place of its caption; the message's result.
LRESULT on_owner_draw(LPARAM lparam, const wchar_t* override = nullptr);

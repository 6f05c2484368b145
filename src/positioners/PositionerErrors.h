#pragma once
#include <cstddef>

#include "control/ControlTexts.h"

class Dialog;

// The reply-code tables of the positioner panels and the one routine that shows a code.
enum class PositionerPanelKind { Probe262C, Probe26B, Probe26C, Mptest26B, Stepper, Stepper2, Probe, Zaber, CloseLp };

// A panel's own rows, then the rows it shares with its kin (its own rows win).
struct ErrorTable {
    const ControlText::ErrorText* rows;
    size_t count;
    const ControlText::ErrorText* baseRows = nullptr;
    size_t baseCount = 0;
};

template <size_t N>
constexpr ErrorTable MakeErrorTable(const ControlText::ErrorText (&rows)[N]) {
    return {rows, N};
}
template <size_t N, size_t B>
constexpr ErrorTable MakeErrorTable(const ControlText::ErrorText (&rows)[N], const ControlText::ErrorText (&base)[B]) {
    return {rows, N, base, B};
}

ErrorTable PositionerErrorTable(PositionerPanelKind panel);
// The text of a code; empty for a code the table lacks (gaps, 0, negative, past the end).
const char* ErrorTextIn(ErrorTable table, int code);

// Beep, then a modal "Error" box with the exclamation icon and the code's text (an empty box
// for a code without one); the panel keeps the keyboard focus afterwards.
void ShowPanelError(ErrorTable table, int code, Dialog* panel = nullptr);
inline void ShowPositionerError(PositionerPanelKind panel, int code, Dialog* dlg = nullptr) {
    ShowPanelError(PositionerErrorTable(panel), code, dlg);
}

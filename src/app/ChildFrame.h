#pragma once
#include <string>

#include "platform/DrawContext.h"  // RECT

// The rules of a data-set window: refusal to close during a run or simulation, the circuit
// editor's and the CV fit's windows, and the view size the drawing reads.
class CChildFrame {
public:
    // Every new child window makes the next port opening skip once.
    CChildFrame();

    // The close request of a window titled `title`: true when the window may go (the
    // document's own close check still applies).
    bool OnClose(const std::string& title);
    // The client area's new size: published to the view's drawing.
    void OnSize(int cx, int cy);

    RECT m_rcClient{};
};

inline constexpr const char* kMacroEndsFirstText =
    "A macro is running and may work on this window: it ends now, at its next line.\n"
    "Close the window again once it has ended.";
inline constexpr const char* kChildBusyText =
    "Please terminate experiment or simulation before close this window.";

#pragma once
#include <algorithm>

// The probe panels' sliders, driven as scroll bars: their notifications and where one leaves
// a slider.
namespace panel_slider {

enum Code { kLineLeft = 0, kLineRight = 1, kThumbPosition = 4, kEndScroll = 8 };
inline constexpr int kRange = 25000;

// A line step moves a hundredth of the range and a thumb stays where it was dropped, both
// kept within the range; any other notification leaves the slider where it is.
inline int After(int pos, int code, int thumb) {
    if (code == kLineLeft) return std::max(pos - kRange / 100, 0);
    if (code == kLineRight) return std::min(pos + kRange / 100, kRange);
    if (code == kThumbPosition) return std::clamp(thumb, 0, kRange);
    return pos;
}

}  // namespace panel_slider

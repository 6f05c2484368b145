#pragma once
#include <string>

// Tells on the status bar what the mouse does next while a mouse mode waits for a gesture;
// an empty text clears it once the gesture is made or the mode is left.
void ShowMouseHint(const std::string& text);

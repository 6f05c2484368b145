#pragma once
// Whether an X display can be opened now (opened and closed again). Xlib's macros stay in
// XDisplay.cpp.
bool XDisplayOpens();

#pragma once
#include <string>

#include "platform/DrawContext.h"

// A font of `tenths` tenths of a point in face `face` for `dc`: its character height follows the
// device's vertical resolution and the mapping in force, so the text has the same size on the
// screen whatever the page's logical units (and scales with a printer's resolution).
LogFont PointSizeFont(const DrawContext& dc, int tenths, const std::string& face = "Arial");

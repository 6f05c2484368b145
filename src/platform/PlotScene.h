#pragma once
#include <string>

// A named drawing for review and for stored primitive lists: the device size it is drawn on
// and whether that device is a printer.
struct PlotScene {
    std::string name;
    int width, height;  // device size
    bool printer;
};

#pragma once
#include <string>

// Named drawings of the graph drawer for review: the PNG program replays them through the
// screen back-end, and tests compare their primitive lists with stored copies.
struct PlotScene {
    std::string name;
    int width, height;  // device size
    bool printer;
};

#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// Every dialog class of the other series, by name, so the layout checks can build each one.
struct SeriesDialogClass {
    std::string name;
    std::function<std::unique_ptr<Dialog>()> create;
};
std::vector<SeriesDialogClass> SeriesDialogClasses();

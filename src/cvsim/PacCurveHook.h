#pragma once
#include <functional>

class CEcDoc;

// The Sim menu's simulation (fit 0) and fitting (fit 1) for the probe approach and scan
// curves, given by the folder that defines them.
std::function<void(CEcDoc&, int fit)>& PacCurveCommand();

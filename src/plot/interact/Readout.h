#pragma once
// The cursor read-out: the text at the lower left of the plot for the data point under the
// pointer, chosen by technique, plot kind, panel and channel flags.
#include <string>

#include "results/PerArea.h"

class CEcDoc;
class CEcView;

struct ReadoutPoint {
    float x = 0, y = 0;     // data coordinates under the pointer (or of the snapped point)
    float frequency = 0;    // acquisition X of the snapped point (impedance, cursor lock); NaN
                            // for a point of a further file, which keeps none
    int panel = 0;          // 1 or 2 over a panel of the two-panel display, else 0
    bool snapped = false;   // the cursor lock snapped the crosshair to a point
    // The curve the point was read from, whose own unit the text gives: its data set and
    // where it is drawn. Null: the document's own data set.
    const EcParamBlock* curve = nullptr;
    CurvePlace place = {};
};

// The text for the point; empty where no text is defined for the plot (the read-out is then
// erased). The view formats the exponent forms.
std::string ReadoutText(CEcView& view, const CEcDoc& doc, const ReadoutPoint& p);

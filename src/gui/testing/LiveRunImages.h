#pragma once
// The live-plot pictures of the DC records: the run fixture's instrument and cell, and an
// engine styled for a picture.
// The run fixture comes before any Qt header: its cell member is called `signals`, a word
// Qt defines as a macro.
#include "testing/run/DcLoopFixture.h"

#include <memory>
#include <utility>

#include "gui/testing/LiveRunPicture.h"

class LiveRunImages : public DcLoopFixture {
protected:
    // A quick run (no quiet time, no filters, cathodic positive) drawn as red symbols; a
    // sensitivity above 0 sets both channels' range.
    std::unique_ptr<CEcRun> PictureEngine(int technique, float sensitivity)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        if (sensitivity > 0) {
            r->Sensitivity = r->Sensitivity2 = sensitivity;
            r->SensitivityIndex = 3;
        }
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;
        StyleForPicture(*r);
        return r;
    }
    // Runs the engine onto an 800 x 600 picture, saves it and counts the red pixels of the
    // upper and the lower half.
    static std::pair<int, int> RunToHalves(CEcRun& r, const char* file)
    {
        const QImage image = RunOntoPicture(r, file);
        int upper = 0, lower = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) ++(y < image.height() / 2 ? upper : lower);
        return {upper, lower};
    }
    // The red pixels of the whole picture.
    static int RunToImage(CEcRun& r, const char* file)
    {
        const auto [upper, lower] = RunToHalves(r, file);
        return upper + lower;
    }
};

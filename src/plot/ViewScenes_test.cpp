#include "testing/plot/ViewScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/Globals.h"
#include "datafile/RecordReader.h"
#include "plot/EcView.h"
#include "platform/RecordingDrawContext.h"
#include "testing/ProgramParts.h"
#include "testing/GoldenText.h"

namespace {

std::string GoldenPath(const std::string& scene) {
    std::string here = QEL_SOURCE_DIR "/src/plot/ViewScenes_test.cpp";
    return here.substr(0, here.rfind('/')) + "/../../testdata/golden/view/" + scene + ".txt";
}

const PlotScene& Scene(const std::string& name) {
    for (const PlotScene& s : ViewScenes())
        if (s.name == name) return s;
    static const PlotScene none{"", 0, 0, false};
    return none;
}

class ViewScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        ResetViewGlobalsForTests();
    }
    void TearDown() override { ResetGlobalsForTests(); }
};

}  // namespace

// The plot of each offered technique and display form against its stored primitive list
// (the parameter and result column has lists of its own). QEL_UPDATE_GOLDEN=1 rewrites them.
TEST_F(ViewScenesTest, EachTechniquePlotMatchesItsStoredPrimitiveList) {
    for (const std::string& name : TechniqueViewScenes()) {
        const PlotScene& s = Scene(name);
        ASSERT_EQ(s.name, name);
        RecordingDrawContext rec(s.width, s.height, s.printer);
        ASSERT_EQ(DrawViewScene(name, rec, false), 1) << name;
        const std::string dump = DumpPrimitives(rec);
        CompareWithGolden(GoldenPath(name), dump);
    }
}

// The scenes of the Graphics commands run the real commands with their dialogs answered; each
// must end in its plot, whose reported figure is the closed form the fixture was made from.
TEST_F(ViewScenesTest, GraphicsCommandScenesReportTheirClosedForms) {
    struct Case {
        const char* scene;
        const char* label;  // the note's text before the number
        double expected, tolerance;
    };
    // clang-format off
    const Case cases[] = {
        {"peak-parameter-plot", "Diffusion coe (cm^2/s) = ", 1e-5,            0.01e-5},  // Levich
        {"xy-plot-fit",         "Slp = ",                    1.996571,        0.0005},   // by hand
        {"semilog",             "Slp = ",                    -0.0257 * 2.302585, 0.0006}, // RT/F ln 10
        {"polarization",        "Polar. R = ",               17370,           300},      // Stern-Geary
    };
    // clang-format on
    for (const Case& c : cases) {
        const PlotScene& s = Scene(c.scene);
        ASSERT_EQ(s.name, c.scene);
        RecordingDrawContext rec(s.width, s.height, s.printer);
        ASSERT_EQ(DrawViewScene(c.scene, rec), 1) << c.scene;
        double value = NAN;
        for (const auto& p : rec.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Text && p.text.rfind(c.label, 0) == 0)
                value = std::strtod(p.text.c_str() + std::strlen(c.label), nullptr);
        EXPECT_NEAR(value, c.expected, c.tolerance) << c.scene;
    }
}

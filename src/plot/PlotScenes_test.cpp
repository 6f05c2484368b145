/*
 * Draws the scenes on recording contexts and checks the primitives: the CV scene in full against a
 * stored list, the others for drawing something and putting the label style back.
 */
#include "plot/PlotScenes.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "testing/GoldenText.h"
#include "testing/ProgramParts.h"

namespace {

// Cuts the file name off the source path and climbs two folders, from src/plot to the root.
std::string GoldenPath(const std::string& scene) {
    std::string here = QEL_SOURCE_DIR "/src/plot/PlotScenes_test.cpp";
    return here.substr(0, here.rfind('/')) + "/../../testdata/plot/" + scene + ".txt";
}

}  // namespace

// The stored primitive list of the CV scene: any change to the drawing shows up here.
TEST(PlotScenes, CvAxesMatchesItsStoredPrimitiveList) {
    ResetGlobalsForTests();
    const PlotScene& scene = PlotScenes().front();
    ASSERT_EQ(scene.name, "cv-axes");
    RecordingDrawContext rec(scene.width, scene.height, scene.printer);
    ASSERT_EQ(DrawPlotScene("cv-axes", rec), 1);
    const std::string dump = DumpPrimitives(rec);
    CompareWithGolden(GoldenPath("cv-axes"), dump);
    EXPECT_NE(dump.find("\"Potential / V\""), std::string::npos);
    EXPECT_NE(dump.find("\"Current / 1e-6A\""), std::string::npos);
}

TEST(PlotScenes, EveryNamedSceneDrawsAndRestoresTheSettings) {
    ResetGlobalsForTests();
    for (const PlotScene& s : PlotScenes()) {
        RecordingDrawContext rec(s.width, s.height, s.printer);
        EXPECT_EQ(DrawPlotScene(s.name, rec), 1) << s.name;
        EXPECT_FALSE(rec.Primitives().empty()) << s.name;
        // Checked after each scene, so a style left behind is reported with the scene that caused
        // it.
        EXPECT_EQ(g_nYLabelStyle, 0) << s.name;
    }
    RecordingDrawContext rec;
    EXPECT_EQ(DrawPlotScene("no-such-scene", rec), 0);
    // The engineering scene titles its current in microamperes.
    RecordingDrawContext eng(800, 600);
    // Drawn after the loop on a recorder of its own, to look at its title.
    DrawPlotScene("current-engineering", eng);
    EXPECT_TRUE(eng.HasText("Current / uA"));
}

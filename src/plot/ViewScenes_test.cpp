#include "plot/ViewScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Globals.h"
#include "datafile/RecordReader.h"
#include "plot/EcView.h"
#include "platform/RecordingDrawContext.h"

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
    const bool update = std::getenv("QEL_UPDATE_GOLDEN") != nullptr;
    for (const std::string& name : TechniqueViewScenes()) {
        const PlotScene& s = Scene(name);
        ASSERT_EQ(s.name, name);
        RecordingDrawContext rec(s.width, s.height, s.printer);
        ASSERT_EQ(DrawViewScene(name, rec, false), 1) << name;
        const std::string dump = DumpPrimitives(rec);
        if (update) std::ofstream(GoldenPath(name)) << dump;
        std::ifstream in(GoldenPath(name));
        ASSERT_TRUE(in) << GoldenPath(name);
        std::stringstream golden;
        golden << in.rdbuf();
        EXPECT_TRUE(dump == golden.str()) << name << ": the drawing differs from " << GoldenPath(name);
    }
}

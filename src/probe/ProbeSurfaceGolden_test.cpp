// The review pages of both probe surface plots against their stored primitive lists, so a
// change of the view tables, the projection or the drawing order shows. QEL_UPDATE_GOLDEN=1
// rewrites them.
#include <gtest/gtest.h>

#include "platform/RecordingDrawContext.h"
#include "plot/PlotScenes.h"
#include "probe/ProbeSurfaceScenes.h"
#include "probe/RotPlotScene.h"
#include "testing/GoldenText.h"

namespace {
std::string GoldenPath(const std::string& scene) {
    return std::string(QEL_SOURCE_DIR) + "/testdata/golden/probe/" + scene + ".txt";
}
}  // namespace

TEST(ProbeSurfaceGolden, FrontViewAndFirstRotationStepMatchTheirLists) {
    for (const std::string name : {"secm3d-front", "rotplot-step0"}) {
        RecordingDrawContext rec(800, 600);
        const int drawn = name == "secm3d-front" ? DrawProbeSurfaceScene(name, rec)
                                                 : DrawRotPlotScene(name, rec);
        ASSERT_EQ(drawn, 1) << name;
        const std::string dump = DumpPrimitives(rec);
        CompareWithGolden(GoldenPath(name), dump);
    }
}

// Each stored circuit drawing against its primitive list (logical coordinates, pens, colours,
// fonts, texts). QEL_UPDATE_GOLDEN=1 rewrites them.
#include "impsim/CircuitScenes.h"

#include <gtest/gtest.h>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/RecordingDrawContext.h"
#include "plot/PlotScenes.h"
#include "testing/GoldenText.h"

namespace {
std::string GoldenPath(const std::string& scene) {
    // Built on the source directory, so the test finds its lists from whatever directory it is run
    // in.
    return std::string(QEL_SOURCE_DIR) + "/testdata/golden/impsim/" + scene + ".txt";
}
}  // namespace

TEST(CircuitScenes, EachDrawingMatchesItsStoredPrimitiveList) {
    for (const std::string& name : CircuitGoldenScenes()) {
        // The size matches the 1600 by 1000 that the scenes are laid out for.
        RecordingDrawContext rec(1600, 1000);
        // An assertion, not an expectation: if a listed scene is unknown, the test ends before an
        // empty drawing is compared.
        ASSERT_EQ(DrawCircuitScene(name, rec), 1) << name;
        const std::string dump = DumpPrimitives(rec);
        CompareWithGolden(GoldenPath(name), dump);
    }
}

// What the stored lists must show, read from the drawings themselves.
TEST(CircuitScenes, ListsShowTheirSubject) {
    using namespace impsim::editor;
    auto draw = [](const std::string& name) {
        auto rec = std::make_unique<RecordingDrawContext>(1600, 1000);
        DrawCircuitScene(name, *rec);
        return rec;
    };
    for (int k = 1; k <= 10; ++k) {
        const auto rec = draw("circuit-model-" + std::to_string(k));
        EXPECT_TRUE(rec->HasText(impsim::kModelTitles[k])) << k;
        EXPECT_EQ(rec->Count(RecordingDrawContext::Kind::Ellipse), 2u) << k;
    }
    const auto shorted = draw("circuit-shorted");
    EXPECT_TRUE(shorted->HasText(kShorted));
    const auto status = draw("circuit-fit-status");
    EXPECT_TRUE(status->HasText(kAllFixed));
    // The scene sets 2900 ms, shown as seconds with one decimal. The four trailing blanks belong
    // to the text.
    EXPECT_TRUE(status->HasText("Time = 2.9 sec    "));
    const auto fixed = draw("circuit-label-fixed");
    bool darkRed = false;
    // Colour and text have to match on the same primitive; a dark red text elsewhere does not
    // count. The scene sets just the first parameter, so 0.5 is not a value it wrote.
    for (const auto& p : fixed->Primitives()) darkRed |= p.textColor == kDarkRed && p.text == "0.5";
    EXPECT_TRUE(darkRed);
}

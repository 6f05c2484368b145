// The loop dispatch: loops by name as folders provide them and tests replace them, and each
// technique's rule as its folder registers it.
#include <gtest/gtest.h>

#include "platform/RecordingDrawContext.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "techniques/catalogue/TechniqueId.h"

namespace {

TEST(RunDispatch, LoopsByNameAsProvidedAndReplaced) {
    int provided = 0, installed = 0;
    ProvideRunLoop("RunDispatchProbe", [&](CEcRun&, DrawContext&) { ++provided; });
    CEcRun r;
    RecordingDrawContext dc;
    auto call = [&](RunLoop name) { FindRunLoop(name)(r, dc); };

    call("RunDispatchProbe");
    SetRunLoop("RunDispatchProbe", [&](CEcRun&, DrawContext&) { ++installed; });
    call("RunDispatchProbe");
    SetRunLoop("RunDispatchProbe", {});  // an empty one takes the replacement back
    call("RunDispatchProbe");
    SetRunLoop("RunDispatchProbe", [&](CEcRun&, DrawContext&) { ++installed; });
    ClearRunLoops();
    call("RunDispatchProbe");
    EXPECT_EQ(provided, 3);
    EXPECT_EQ(installed, 1);

    // This folder's own loops are there without any registrar; unknown names are no loop.
    EXPECT_TRUE(bool(FindRunLoop("RunCv")));
    for (RunLoop name : {RunLoop(), RunLoop("RunNoSuchLoop"), RunLoop("runcv")})
        EXPECT_FALSE(bool(FindRunLoop(name))) << name;
    ProvideRunLoop("RunDispatchProbe", {});
    EXPECT_FALSE(bool(FindRunLoop("RunDispatchProbe")));
}

TEST(RunDispatch, RulesByTechnique) {
    CEcRun r;
    // A technique no folder gave a rule (kept from the user by the technique gate).
    r.TechniqueId = TechniqueId::Qcm;
    r.QuietCurrentDisplay = 2;
    EXPECT_EQ(SelectRunLoop(r), RunLoop());

    ProvideFixedLoop(TechniqueId::Qcm, "RunCv");
    EXPECT_EQ(SelectRunLoop(r), "RunCv");
    ProvideLoopRule(TechniqueId::Qcm, [](CEcRun& e) {
        return dispatch::BySecondElectrode(e, "RunCv", "RunCvTwoChannel");
    });
    EXPECT_EQ(SelectRunLoop(r), "RunCv");
    EXPECT_EQ(r.QuietCurrentDisplay, 2);
    r.SecondElectrodeOn = 1;
    EXPECT_EQ(SelectRunLoop(r), "RunCvTwoChannel");
    EXPECT_EQ(r.SecondChannelData, 1);
    EXPECT_EQ(r.QuietCurrentDisplay, 1);
    ProvideLoopRule(TechniqueId::Qcm, nullptr);
    EXPECT_EQ(SelectRunLoop(r), RunLoop());

    // Ids outside the catalogue select nothing and leave the engine as it was.
    for (int id : {-1, TechniqueId::kCount, 1000}) {
        CEcRun e;
        e.TechniqueId = id;
        e.SecondElectrodeOn = 1;
        e.QuietCurrentDisplay = 2;
        ProvideFixedLoop(id, "RunCv");  // refused: no such technique
        EXPECT_EQ(SelectRunLoop(e), RunLoop()) << id;
        EXPECT_EQ(e.QuietCurrentDisplay, 2) << id;
        EXPECT_EQ(e.SecondChannelData, 0) << id;
    }
}

}  // namespace

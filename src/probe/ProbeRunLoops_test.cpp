// The probe techniques' rows of the loop selection.
#include <gtest/gtest.h>

#include <memory>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunFlags.h"
#include "run/RunHooks.h"
#include "techniques/Param23F.h"
#include "probe/ProbeRunLoops.h"
#include "catalogue/TechniqueId.h"

TEST(ProbeRunLoops, SelectionByTechniqueAndMode)
{
    // Selection looks loops up in the table this fills, so it comes first.
    RegisterProbeRunLoops();
    g_nDataLength = CEcRun::kMinDataLength;
    CEcRun r;
    // Mode 7 with the approach technique shows that its choice ignores the mode, while mode 5 in
    // imaging gives an empty loop yet still marks a probe run.
    const struct { int technique, mode, second; RunLoop loop; int probeRun; } cases[] = {
        {24, 0, 0, RunPac, 1},
        {24, 7, 1, RunPac, 1},
        {23, 1, 0, RunSecm, 1},
        {23, 2, 0, RunSecmConstantCurrent, 1},
        {23, 4, 0, RunSecmConstantImpedance, 1},
        {23, 5, 0, RunLoop(), 1},
        {25, 0, 0, RunPsc, 1},
        {25, 3, 0, RunPscImpedance, 1},
        {34, 0, 0, RunSpc, 0},
        {39, 0, 0, RunSisecm, 0},
        {42, 0, 0, RunZccc, 0},
    };
    for (const auto& c : cases) {
        r.TechniqueId = c.technique;
        r.ControlMode = c.mode;
        r.SecondCurrentOn = c.second;
        // MarkProbeRun raises this flag without clearing it, so a 1 from the case before would
        // fail the next. The global second-channel flag is left alone on purpose of the check: the
        // third case expects 0 after the second set it.
        r.SecondChannelData = 0;
        EXPECT_EQ(SelectRunLoop(r), c.loop) << c.technique << " " << c.mode;
        EXPECT_EQ(g_bProbeRun, c.probeRun) << c.technique;
        EXPECT_EQ(g_bProbeSecondChannel, c.second) << c.technique;
        EXPECT_EQ(r.SecondChannelData, c.second) << c.technique;
    }
    EXPECT_TRUE(bool(FindRunLoop(RunPac)));
    // The run flags are globals and would otherwise carry over into later tests.
    ResetRunFlags();
}

// A patterning run starts from the document's pattern; any other technique keeps its image,
// and a document without a pattern gives every cell off.
TEST(ProbeRunLoops, PatterningRunTakesTheDocumentPattern)
{
    RegisterProbeRunLoops();
    g_nDataLength = CEcRun::kMinDataLength;
    auto doc = std::make_unique<CEcDoc>();
    const int side = CEcRun::kProbeImageSide;
    doc->m_fPattern.assign(size_t(side) * side, 0.0f);
    // An off-centre cell shows swapped rows and columns, and the last cell shows a copy that stops
    // short.
    doc->m_fPattern[3 * side + 7] = 1;
    doc->m_fPattern[side * side - 1] = 1;
    const auto& fill = RunEngineHooks().fillProbeEngine;
    ASSERT_TRUE(bool(fill));
    for (int technique : {34, 23}) {
        CEcRun r;
        ASSERT_TRUE(r.ProbeImage);
        // The document holds 0 in this cell, so a 5 that survives proves the image was not
        // touched.
        r.ProbeImage[0] = 5;
        r.TechniqueId = technique;
        fill(*doc, r);
        const bool copied = technique == TechniqueId::SurfacePatterning;
        EXPECT_EQ(r.ProbeImage[0], copied ? 0.0f : 5.0f) << technique;
        EXPECT_EQ(r.ProbeImage[3 * side + 7], copied ? 1.0f : 0.0f) << technique;
        EXPECT_EQ(r.ProbeImage[side * side - 1], copied ? 1.0f : 0.0f) << technique;
    }
    doc->m_fPattern.clear();
    CEcRun r;
    r.TechniqueId = 34;
    // With the pattern cleared, its size no longer matches the image; this cell returns to 0 only
    // if the fill writes the whole image instead of skipping it.
    r.ProbeImage[3 * side + 7] = 1;
    fill(*doc, r);
    EXPECT_EQ(r.ProbeImage[3 * side + 7], 0.0f);
}

// The tilt ratios the second-series probe dialogs enter reach the document and come back.
TEST(ProbeRunLoops, TiltRatiosMirrorIntoTheDocument)
{
    auto doc = std::make_unique<CEcDoc>();
    CParam23F rec;
    LoadParamRecord(*doc, rec);
    // Two values of different size and sign, so that swapped fields or a lost sign would show.
    rec.ProbeEOffset1 = 0.002f;
    rec.ProbeEOffset2 = -0.003f;
    StoreParamRecord(rec, *doc);
    EXPECT_EQ(doc->m_fProbeEOffset1, 0.002f);
    EXPECT_EQ(doc->m_fProbeEOffset2, -0.003f);
    // A fresh record, so the values read back must have come through the document.
    CParam23F back;
    LoadParamRecord(*doc, back);
    EXPECT_EQ(back.ProbeEOffset1, 0.002f);
    EXPECT_EQ(back.ProbeEOffset2, -0.003f);
}

#include "series/Param24.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param24Test = RecordTest<CParam24>;

TEST_F(Param24Test, TheListStyleChoosesWhichListTheIndexMovesThrough) {
    struct Case {
        const char* what;
        int technique, style, index;
        int shown;       // list position the dialog gets
        int chosen;      // list position the user picks
        int storedIndex;
        float storedValue;
    };
    const Case cases[] = {
        {"decades: the index as it is", 6, 1, 5, 5, 7, 7, 1e-8f},
        {"1-2-5: 1e-6 sits at position 15", 6, 2, 5, 15, 15, 5, 1e-6f},
        {"1-2-5: choosing 1e-4 gives decade index 3", 8, 2, 5, 15, 9, 3, 1e-4f},
        {"1-2-5: 5e-5 has no decade: index and value stay", 9, 2, 5, 15, 10, 5, 1e-6f},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam24 p;
        p.m_iTechnique = c.technique;
        p.m_iSensitivityListStyle = c.style;
        p.m_iSensitivity = c.index;
        script.set.push_back({{"m_iSensitivity", 0}, double(c.chosen)});
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_iSensitivityList"), c.style) << c.what;
        EXPECT_EQ(Given("m_iSensitivity"), c.shown) << c.what;
        EXPECT_EQ(p.m_iSensitivity, c.storedIndex) << c.what;
        EXPECT_EQ(p.m_fSensitivityValue, c.storedValue) << c.what;
        EXPECT_EQ(p.m_iSensitivityListStyle, c.style) << c.what;  // never read back
    }

    script = RecordingScript();
    CParam24 step;  // the step dialog always gets the decade list
    step.m_iTechnique = 29;
    step.m_iSensitivityListStyle = 2;
    ASSERT_EQ(step.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSensitivityList"), 1);
}

TEST_F(Param24Test, AnIdWithoutADialogStillConvertsAndChecks) {
    CParam24 none;  // id 15 opens nothing, still converts both indexes and checks
    none.m_iTechnique = 15;
    none.m_iSensitivity = 11;
    none.m_iSensitivity2 = 7;  // off the second list: the value stays
    EXPECT_EQ(none.EditTechniqueParams(), 1);
    EXPECT_EQ(script.created, 0);
    EXPECT_EQ(none.m_fSensitivityValue, 1e-12f);
    EXPECT_EQ(none.m_fSensitivityValue2, 1e-6f);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(Param24Checks, Snaps) {
    using R = CParam24;  // from a fresh record: technique 0 at index 5 on both channels
    ExpectSensitivitySnaps<R>({{0, 5, 0.06f, 0, 0.1f}, {0, 5, 0.04f, 1, 0.01f}, {0, 5, 0, 11, 1e-12f}, {0, 5, -1, 11, 1e-12f}});
    ExpectSnaps<R>({{0, 5, 1e-9f, 6, 1e-7f}}, &R::m_iSensitivity2, &R::m_fSensitivityValue2,
                   &R::SnapSecondSensitivity);
}

}  // namespace

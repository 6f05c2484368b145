// A CV with positive-feedback iR compensation on the software instrument: the level the program
// sends takes its share off the cell's solution resistance, so the interface lags the applied
// potential by the uncompensated share of Ru times the current, and by no more.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppIds.h"
#include "platform/Commands.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

class IrCompensatedCv : public DocOnInstrument {
protected:
    IrCompensatedCv() : DocOnInstrument(false) {}
    void TearDown() override {
        ClearRunLoops();
        DocOnInstrument::TearDown();
    }
    // A CV at 0.1 V/s over a cell of `ru` ohm, compensated by `feedback` ohm (0: no compensation).
    void RunCompensated(double ru, float feedback, int rangeX10) {
        MakeInstrument();
        emu::CellParams p;
        p.resistance = ru;
        p.oxidised = 5e-6;  // 5 mM: currents whose ohmic drop is tens of millivolts
        cell->SelectModel(1, p, 0);
        ASSERT_TRUE(LinkInProcess());
        g_bLinkOK = 1;
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.25f, 2, 0.1f);
        doc->NextRunParams(SetupWriter::TestBed).AutoSensitivity = 0;
        doc->m_bIrCompNextRun = doc->m_bIrCompAlways = feedback > 0;
        doc->m_bIrCompAuto = 0;
        doc->m_bIrCompTestHeld = 0;
        doc->m_nIrCompMethod = 0;
        doc->m_fIrCompManualR = feedback;
        doc->m_nIrCompState = rangeX10;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
    }
};

TEST_F(IrCompensatedCv, TheInterfaceLagsByTheUncompensatedShareOfRu) {
    struct Case {
        double ru;
        float feedback;
        int rangeX10;
    };
    // Off, part and nearly all of Ru compensated, on both range factors of the level code.
    for (const Case c : {Case{400, 0, 0}, Case{400, 150, 0}, Case{400, 390, 0}, Case{40, 30, 1}}) {
        SCOPED_TRACE(testing::Message() << "Ru " << c.ru << " feedback " << c.feedback);
        RunCompensated(c.ru, c.feedback, c.rangeX10);
        const double uncompensated = c.ru - c.feedback;
        double largestDrop = 0;
        int checked = 0;
        for (const emu::CellSample& s : cell->Samples()) {
            if (std::fabs(s.current) < 2e-6) continue;
            const double drop = s.interfacial - s.applied;
            ASSERT_NEAR(drop, uncompensated * s.current, 1e-4 + 1e-3 * std::fabs(drop)) << "at " << s.applied << " V";
            largestDrop = std::max(largestDrop, std::fabs(drop));
            ++checked;
        }
        EXPECT_GT(checked, 50);
        // The whole Ru would have shifted the peaks by ten times more than what is left.
        if (c.feedback == 390) EXPECT_LT(largestDrop, 0.002);
        if (c.feedback == 0) EXPECT_GT(largestDrop, 0.02);
        CloseLinkPort();
        StopServing();
    }
}

}  // namespace

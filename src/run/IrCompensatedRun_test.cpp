// A CV with positive-feedback iR compensation on the software instrument: the level the program
// sends takes its share off the cell's solution resistance, so the interface lags the applied
// potential by the uncompensated share of Ru times the current, and by no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
        // A reading begins at its `applied` potential and ends at the next one's, where the
        // interface is recorded: the ohmic drop there against the reading's mean current, fitted
        // through the origin, is the resistance left (the mean runs a little above the current
        // at the reading's end, hence the band).
        const std::vector<emu::CellSample>& samples = cell->Samples();
        double sxy = 0, sxx = 0, largestDrop = 0;
        for (size_t k = 0; k + 1 < samples.size(); ++k) {
            if (samples[k].current == 0) continue;  // the cell off
            const double drop = samples[k].interfacial - samples[k + 1].applied;
            sxy += drop * samples[k].current;
            sxx += samples[k].current * samples[k].current;
            largestDrop = std::max(largestDrop, std::fabs(drop));
        }
        ASSERT_GT(sxx, 0);
        EXPECT_NEAR(sxy / sxx, uncompensated, 0.15 * uncompensated + 1) << "ohm left";
        // The whole Ru would have shifted the peaks forty times more than what is left.
        if (c.feedback == 390) {
            EXPECT_LT(largestDrop, 0.002);
        }
        if (c.feedback == 0) {
            EXPECT_GT(largestDrop, 0.02);
        }
        CloseLinkPort();
        StopServing();
    }
}

}  // namespace

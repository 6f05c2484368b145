// An A.C. impedance scan of the software instrument's Randles cell, taken into the circuit as
// the Fitting command does and fitted back to the cell's own values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RandlesCell.h"
#include "impsim/ImpSimTesting.h"
#include "platform/RecordingDrawContext.h"
#include "testing/run/DcLoopFixture.h"

namespace {

class InstrumentFit : public DcLoopFixture {
protected:
    // Scans the cell from 100 kHz down to 0.1 Hz, 12 points a decade.
    std::unique_ptr<CEcRun> ScanCell(const emu::RandlesParams& p) {
        Attach();
        cell->UseRandles(p);
        auto r = Engine(14);
        r->ImpMode = 1;
        r->HighFreq = 100000;
        r->LowFreq = 0.1f;
        r->Amplitude = 0.005f;
        r->InitE = 0;
        for (int32_t* q : {&r->PointsPerDecade10M, &r->PointsPerDecade1M, &r->PointsPerDecade100k,
                           &r->PointsPerDecade10k, &r->PointsPerDecade1k, &r->PointsPerDecade100,
                           &r->PointsPerDecade10, &r->PointsPerDecade1, &r->PointsPerDecade0_1,
                           &r->PointsPerDecade0_01, &r->PointsPerDecade0_001, &r->PointsPerDecade0_0001})
            *q = 12;
        EXPECT_EQ(r->Run(dc), 1);
        return r;
    }
    // The run's spectrum into a circuit (model `model`, drawn when `drawn`), then the fit.
    std::unique_ptr<CImpCircuit> FitScan(const CEcRun& r, int model, bool drawn) {
        auto c = std::make_unique<CImpCircuit>();
        c->LoadModel(model);
        if (drawn) c->m_nModel = 0;
        const int n = r.PointCount;
        for (int i = 0; i < n; ++i) {
            c->m_f[i] = r.MainX[i];
            c->m_zRe[i] = r.MainY[i];
            c->m_zIm[i] = r.MainY[n + i];
        }
        c->m_nMeasuredCount = c->m_nPointCount = n;
        c->m_nFirstPoint = 0;
        c->m_nEndPoint = c->m_nWindowCount = n;
        EXPECT_EQ(c->PrepareFitData(), 1);
        c->m_fError = 1e20f;
        g_bImpFitStop = 0;
        RecordingDrawContext page;
        c->Fit(page);
        return c;
    }
    static void Within(double got, double want, const char* what) {
        EXPECT_LT(std::fabs(got - want), 0.05 * want) << what << ": " << got << " vs " << want;
    }
};

}  // namespace

TEST_F(InstrumentFit, RandlesCellFitsToItsValues) {
    const emu::RandlesParams p;  // Rs 100 ohm, Rct 1000 ohm, Cdl 1 uF
    auto r = ScanCell(p);
    ASSERT_GT(r->PointCount, 60);
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "model 2");
        auto c = FitScan(*r, 2, drawn);
        Within(c->m_elements[3].param[0], p.rs, "Rs");
        Within(c->m_elements[4].param[0], p.rct, "Rct");
        Within(c->m_elements[5].param[0], p.cdl, "Cdl");
    }
}

TEST_F(InstrumentFit, DiffusionCellFitsWithTheWarburgModel) {
    emu::RandlesParams p;
    p.sigma = 300;
    auto r = ScanCell(p);
    auto c = FitScan(*r, 1, false);
    Within(c->m_elements[3].param[0], p.rs, "Rs");
    Within(c->m_elements[4].param[0], p.rct, "Rct");
    Within(c->m_elements[6].param[0], p.cdl, "Cdl");
    Within(c->m_elements[5].param[0], 1 / (p.sigma * std::sqrt(2.0)), "Y0");
}

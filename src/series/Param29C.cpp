/*
 * Defines the 29C record on top of the rows, ladder, warning texts and most check rules of 29A.
 * Its own part is a set of limits for two-channel runs: a cap on the CV and LSV scan rate, and a
 * floor on the sample interval for CA, CC and i-t. Each limit corrects the field and then warns,
 * so a value already in range passes silently.
 */
#include "series/Param29C.h"

#include "catalogue/TechniqueId.h"
#include "series/SeriesRecordTexts.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam29C;

namespace Id = TechniqueId;

// Two-channel runs: the scan rate at most 40 V/s, the sample interval at least 20 us.
void TwoChannelScanRate(const CheckContext& c) {
    P& p = c.Self<P>();
    // Any one of the three Electrode 2 modes counts as a two-channel run. A rate of exactly 40 is
    // accepted without a warning.
    if ((p.m_bElectrode2On || p.m_bElectrode2Scan || p.m_bElectrode2DiffScan) &&
        p.m_fScanRate > 40) {
        p.m_fScanRate = 40;
        c.Warn(3);
    }
}

// The caller decides what counts as two channels, because the techniques use different flags for
// it.
void FloorTwoChannelInterval(const CheckContext& c, bool twoChannels) {
    P& p = c.Self<P>();
    // Comparing with the widened float constant means that an interval already set to 2e-5f counts
    // as equal and does not warn again on the next check.
    if (twoChannels && p.m_fSampleInterval < double(2e-5f)) {
        p.m_fSampleInterval = 2e-5f;
        c.Warn(4);
    }
}

void StepTwoChannelInterval(const CheckContext& c) {
    const P& p = c.Self<P>();
    FloorTwoChannelInterval(c, p.m_bElectrode2On || p.m_bElectrode2Scan);
}

// Listed after the i-t run time rule, which can shorten the interval to a tenth of the run: a run
// of 0.0001 s gives 1e-5, which this floor raises to 2e-5.
void CurrentTwoChannelInterval(const CheckContext& c) {
    FloorTwoChannelInterval(c, c.Self<P>().m_bI2On != 0);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series29A;

// clang-format off
const CheckStep kPipeline[] = {
    QEL_SERIES_WINDOW_STEPS,
    {.techs = Techs({Id::Cv, Id::Lsv}),                        .rule = TwoChannelScanRate},
    {.techs = TechniqueSets::kStaircaseIncrement,                            .rule = Series29A::ScvIncrement<P>},
    {.techs = Techs({Id::Ca, Id::Cc}),                         .rule = StepTwoChannelInterval},
    {.techs = Techs({Id::Ca, Id::Cc}),                         .rule = RecordSteps::PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),            .rule = Series29A::PulseGrids<P>},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv}),                     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::AmperometricIt}),                             .rule = SharedFieldChecks::ItRunTime<P>},
    {.techs = Techs({Id::AmperometricIt}),                             .rule = CurrentTwoChannelInterval},
    {.techs = Techs({Id::Tpa}),                            .rule = Series29A::TpaPolarity<P>},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                            .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                       .rule = Series29A::PulseTiming<P>},
    {.techs = Techs({Id::Dnpv}),                           .rule = Series29A::DnpvTiming<P>},
    {.techs = Techs({Id::MultiStep}),                           .rule = StepPoints<P>},
};
// clang-format on

const std::vector<RecordDispatchRow>& Rows() {
    // No exceptions are passed, so every dialog name follows the stem rule, for example CDnpv29C
    // and CDnpv2902C.
    static const std::vector<RecordDispatchRow> rows =
        Series29A::Rows(Series29A::ClassesNamed("29C", "2902C"), Series29A::ItSecondInterval<P>);
    return rows;
}

}  // namespace

QEL_SERIES_POLICY(CParam29C, .rows = Rows(), .scale = &Series29AScale(), .scale2 = &Series29AScale())
QEL_SERIES_TWO_SNAPS(CParam29C, Series29AScale(), false, m_fSensitivityValue, Series29AScale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam29C, SeriesText::kWarnings29A)

QEL_SERIES_RECORD_DEFINE(CParam29C, kPipeline, WarnOf<P>)

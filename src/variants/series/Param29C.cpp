/*
 * Sets up the CParam29C record: which dialog classes serve which technique, and which corrections
 * follow. Most rules and the row builder are shared templates from Series29A and its relatives;
 * the local ones add limits for runs that use a second channel. Policy builds the dispatch rows
 * from kClasses, and the check walks kPipeline in order. Local rules that change a value report it
 * through c.Warn with a code from the 29A warning table.
 */
#include "variants/series/Param29C.h"

#include "variants/series/SeriesRecordTexts.h"

namespace {

using P = CParam29C;

// These numbers select both the kClasses row and the kPipeline steps, so they must match the
// values stored in m_iTechnique.
enum Id { CV = 0, LSV = 1, SCV = 2, CA = 4, CC = 5, DPV = 6, NPV = 7, SWV = 8, ACV = 9 };
enum { SHACV = 10, IT = 11, CP = 15, DPA = 18, TPA = 19, DDPA = 20, CPCR = 21, DNPV = 22 };
enum { OCPT = 26, SSF = 27, STEP = 29, ISTEP = 32 };

// clang-format off
const Series29A::RowClasses kClasses[] = {
    {CV,    "CCv29C",    "CCv2902C"},
    {LSV,   "CLsv29C",   "CLsv2902C"},
    {SCV,   "CScv29C",   "CScv2902C"},
    {CA,    "CCa29C",    "CCa2902C"},
    {CC,    "CCc29C",    nullptr},
    {DPV,   "CDpv29C",   "CDpv2902C"},
    {NPV,   "CNpv29C",   "CNpv2902C"},
    {SWV,   "CSwv29C",   "CSwv2902C"},
    {ACV,   "CAcv29C",   nullptr},
    {SHACV, "CShacv29C", nullptr},
    {IT,    "CIt29C",    "CIt2902C"},
    {DPA,   "CDpa29C",   nullptr},
    {TPA,   "CTpa29C",   nullptr},
    {DDPA,  "CDdpa29C",  nullptr},
    {DNPV,  "CDnpv29C",  "CDnpv2902C"},
    {OCPT,  "COcpt29C",  nullptr},
    {SSF,   "CSsf29C",   nullptr},
    {STEP,  "CStep29C",  nullptr},
};
// clang-format on

// Two-channel runs: the scan rate at most 40 V/s, the sample interval at least 20 us.
void TwoChannelScanRate(const CheckContext& c) {
    // Any one of the three second-electrode modes is enough: 100 V/s then becomes 40 with warning
    // 3, while a single-channel run keeps its 100.
    P& p = c.Self<P>();
    if ((p.m_bElectrode2On || p.m_bElectrode2Scan || p.m_bElectrode2DiffScan) &&
        p.m_fScanRate > 40) {
        p.m_fScanRate = 40;
        c.Warn(3);
    }
}

void FloorTwoChannelInterval(const CheckContext& c, bool twoChannels) {
    P& p = c.Self<P>();
    // The limit is the float 2e-5f widened to double, which lies slightly below 2e-5. Against the
    // plain double literal, an interval already set to the limit would count as too short and warn
    // again on the next check.
    if (twoChannels && p.m_fSampleInterval < double(2e-5f)) {
        p.m_fSampleInterval = 2e-5f;
        c.Warn(4);
    }
}

// For CA and CC, where the difference scan flag plays no part. It precedes PulseWidthChain in
// kPipeline, so the width rule starts from the raised interval.
void StepTwoChannelInterval(const CheckContext& c) {
    const P& p = c.Self<P>();
    FloorTwoChannelInterval(c, p.m_bElectrode2On || p.m_bElectrode2Scan);
}

// For i-t the second channel is flagged by m_bI2On. The step follows ItRunTime, so the floor
// applies to whatever interval that rule leaves.
void CurrentTwoChannelInterval(const CheckContext& c) {
    FloorTwoChannelInterval(c, c.Self<P>().m_bI2On != 0);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series29A;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                           .rule = RoundPotentials},
    {.techs = Techs({CV}),                             .rule = CvFinalEWindow},
    {.techs = Techs({CA}),                             .rule = CaWindow},
    {.techs = Techs({CP, CPCR, OCPT, ISTEP}),          .rule = SwapLimits},
    {.techs = ~Techs({CV, CA, CP, CPCR, OCPT, ISTEP}), .rule = WindowFromInitAndFinal},
    {.techs = Techs({CV, LSV}),                        .rule = TwoChannelScanRate},
    {.techs = Techs({SCV}),                            .rule = Series29A::ScvIncrement<P>},
    {.techs = Techs({CA, CC}),                         .rule = StepTwoChannelInterval},
    {.techs = Techs({CA, CC}),                         .rule = RecordSteps::PulseWidthChain},
    {.techs = Techs({DPV, NPV, SWV, DNPV}),            .rule = Series29A::PulseGrids<P>},
    {.techs = Techs({ACV, SHACV}),                     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({IT}),                             .rule = Series28Rules::ItRunTime<P>},
    {.techs = Techs({IT}),                             .rule = CurrentTwoChannelInterval},
    {.techs = Techs({TPA}),                            .rule = Series29A::TpaPolarity<P>},
    {.techs = Techs({SCV}),                            .rule = ScvSampling},
    {.techs = Techs({DPV, NPV}),                       .rule = Series29A::PulseTiming<P>},
    {.techs = Techs({DNPV}),                           .rule = Series29A::DnpvTiming<P>},
    {.techs = Techs({STEP}),                           .rule = StepPoints<P>},
};
// clang-format on

}  // namespace

// The rows are a static of their own, initialised before the policy that takes them. Both channels
// get the same sensitivity scale.
const RecordPolicy& CParam29C::Policy() {
    static const std::vector<RecordDispatchRow> rows =
        Series29A::Rows(kClasses, Series29A::ItSecondInterval<P>);
    static const RecordPolicy policy = {.rows = rows,
                                        .scale = &Series29AScale(),
                                        .scale2 = &Series29AScale(),
                                        .check = CheckOf<CParam29C>};
    return policy;
}

void CParam29C::SnapSensitivity() {
    SnapToScale(Series29AScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

// Same scale as the first channel but separate index and value fields, so the two sensitivities
// are snapped independently.
void CParam29C::SnapSecondSensitivity() {
    SnapToScale(Series29AScale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivityValue2);
}

void CParam29C::ShowWarning(int code) {
    ShowRecordWarning(SeriesText::kWarnings29A, code);
}

// Unlike CParam28, this record passes a warning function, which the local rules need for codes 3
// and 4.
QEL_SERIES_RECORD_DEFINE(CParam29C, kPipeline, WarnOf<P>)

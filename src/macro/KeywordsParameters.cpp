// The parameter keywords: potentials, rates, segments, sampling, sensitivities, times,
// impedance bands, currents, the step and segment tables and the rotation rate. Each writes
// the setup set (and, where marked, the current channel's entry) and goes on.
#include <cmath>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "macro/MacroRows.h"
#include "platform/TextFormat.h"
#include "techniques/Param23F.h"
#include "catalogue/TechniqueId.h"

using namespace macrorows;

namespace {
// Supplies the macro's parameter keywords: a table ties each word to the limits for its number and
// to a handler, and ParameterKeywords hands that table out. Plain one-field values go through the
// setter templates, while the handlers written out here cover values that touch several fields,
// clear an option, depend on the technique or build on the present value. Writes go through
// NextRunParams, and the handlers that also keep a per-channel copy reach it through
// CurrentChannel. Each handler written out here returns 1, so a value it ignores does not end the
// macro. The two limits below cap results that are computed from the line's number, which the
// row's Range does not cover.
constexpr float kMaxScanRate = 10000, kMaxRpm = 10000;

// The typed potential goes to three places, InitE, ProbeE and the channel's InitE, and then the
// options that would take the start potential from elsewhere are cleared. A new field that can
// override InitE has to be cleared here too, or the typed number would not be the one in force.
int MacroEi(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).InitE = line.value;
    doc.NextRunParams(SetupWriter::MacroLine).ProbeE = line.value;
    CurrentChannel(doc).InitE = line.value;
    // Init E typed in a macro replaces an Init E taken from the open circuit.
    doc.m_bUseOcpAsInitE = 0;
    // The offset and the relative mode are cleared together with the main flag, so no part of the
    // open circuit setting stays behind beside an absolute potential.
    doc.m_bInitEOcpOffset = 0;
    doc.m_bOcpRelative = 0;
    // For Lsv the InitEAtCenter setting is left as it stands; for any other technique a typed
    // potential switches it off.
    if (doc.m_setup.TechniqueId != TechniqueId::Lsv)
        doc.NextRunParams(SetupWriter::MacroLine).InitEAtCenter = 0;
    return 1;
}

// Stores the number for the setup and the current channel, then drops the option that puts High E
// at the open circuit potential, since the typed number is now the choice. The "ev1" row also
// targets HighE but uses the generic setter, not this handler.
int MacroEh(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).HighE = line.value;
    CurrentChannel(doc).HighE = line.value;
    doc.m_bHighEAtOcp = 0;
    return 1;
}

// The counterpart of MacroEh for the lower limit. The two limits are stored independently: nothing
// here compares LowE with HighE or swaps them, so a macro may set them in either order.
int MacroEl(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).LowE = line.value;
    CurrentChannel(doc).LowE = line.value;
    doc.m_bLowEAtOcp = 0;
    return 1;
}

// Final E has both an at-open-circuit flag and an offset flag, and both are cleared so that the
// typed number stands as an absolute potential.
int MacroEf(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).FinalE = line.value;
    CurrentChannel(doc).FinalE = line.value;
    doc.m_bFinalEAtOcp = 0;
    doc.m_bFinalEOcpOffset = 0;
    return 1;
}

// One number serves two fields, StepE2 and SubtE, so setting either through this keyword changes
// the other. The "es2" row targets StepE2 as well; when a macro uses both, the later line decides
// that field.
int MacroE2(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).StepE2 = line.value;
    doc.NextRunParams(SetupWriter::MacroLine).SubtE = line.value;
    return 1;
}

int MacroVincr(CEcDoc& doc, const MacroLine& line, int) {
    float& rate = doc.NextRunParams(SetupWriter::MacroLine).ScanRate;
    rate += line.value;
    if (rate > kMaxScanRate) rate = kMaxScanRate;
    // A negative rate is undone: the scan rate returns to where it was.
    if (rate < 0) rate -= line.value;
    return 1;
}

// The choice is kept as a float, 1 for "p" and 0 for "n", in either letter case. Any other word
// leaves both copies as they were and the macro goes on.
int MacroPn(CEcDoc& doc, const MacroLine& line, int) {
    float pn;
    if (EqualsNoCase(line.argument, "p"))
        pn = 1.0f;
    else if (EqualsNoCase(line.argument, "n"))
        pn = 0.0f;
    else
        return 1;
    // Reached only with a recognised letter, so pn is set by the time it is read.
    doc.NextRunParams(SetupWriter::MacroLine).InitPN = pn;
    CurrentChannel(doc).InitPN = pn;
    return 1;
}

// Under Lsv the line is accepted and changes nothing. Otherwise the count goes to SweepSegments2,
// to the field that Disp::Segments picks from the set, and to the channel, so that these copies
// agree.
int MacroCl(CEcDoc& doc, const MacroLine& line, int) {
    if (doc.m_setup.TechniqueId == TechniqueId::Lsv) return 1;
    doc.NextRunParams(SetupWriter::MacroLine).SweepSegments2 = line.value;
    Disp::Segments(doc.NextRunParams(SetupWriter::MacroLine)) = line.value;
    CurrentChannel(doc).SweepSegments = line.value;
    return 1;
}

// SampleInterval and SampleInterval2 are kept equal by this keyword; code that changes just one of
// them would leave the two at different values until the next "si" line.
int MacroSi(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).SampleInterval = line.value;
    doc.NextRunParams(SetupWriter::MacroLine).SampleInterval2 = line.value;
    CurrentChannel(doc).SampleInterval = line.value;
    return 1;
}

// Fits the typed sensitivity to the instrument by way of a scratch CParam23F record, then copies
// the outcome into the setup. What is stored is therefore the record's value after
// SnapSensitivity, which need not be the number typed.
int MacroSens(CEcDoc& doc, const MacroLine& line, int) {
    CParam23F rec;
    // Technique, model and value must be in the record before SnapSensitivity runs. Sensitivity
    // and index are read back only afterwards, as a pair, so they describe the same setting.
    rec.TechniqueId = doc.m_setup.TechniqueId;
    rec.InstrumentModel = doc.m_setup.InstrumentModel;
    rec.Sensitivity = line.value;
    rec.SnapSensitivity();
    doc.NextRunParams(SetupWriter::MacroLine).Sensitivity = rec.Sensitivity;
    doc.NextRunParams(SetupWriter::MacroLine).SensitivityIndex = rec.SensitivityIndex;
    CurrentChannel(doc).SensitivityIndex = rec.SensitivityIndex;
    // A sensitivity chosen by the macro turns automatic sensitivity off.
    doc.NextRunParams(SetupWriter::MacroLine).AutoSensitivity = 0;
    // The band entry of impedance - time and - potential holds the sensitivity list's code.
    const int tech = doc.m_setup.TechniqueId;
    // The list's code is the index shifted by two, so an index of 5 is stored as 7. Under other
    // techniques the entry keeps its earlier value.
    if (tech == TechniqueId::ImpedanceTime || tech == TechniqueId::ImpedancePotential)
        doc.m_nImpSensitivity[2] = rec.SensitivityIndex + 2;
    return 1;
}

// Picks one of four fixed sensitivities and stores it with its index. A value of 5e-8 fails the
// first two thresholds, passes 9.99e-9 and becomes 1e-8 with index 14; 9.995e-8 already passes
// 9.99e-8 and becomes 1e-7 with index 13.
int MacroCcsens(CEcDoc& doc, const MacroLine& line, int) {
    // Down to the decade at or below the value (0.1 % tolerance), 1e-6 .. 1e-9.
    struct Step {
        float above, value;
        int index;
    };
    // The rows must stay in descending order, because the first threshold exceeded wins; with the
    // smallest first, every accepted value would end up as 1e-9. The thresholds sit just under the
    // decades so that a decade typed exactly still passes the strict comparison after float
    // rounding.
    static constexpr Step kSteps[] = {{9.99e-7f, 1e-6f, 12},
                                      {9.99e-8f, 1e-7f, 13},
                                      {9.99e-9f, 1e-8f, 14},
                                      {9.991e-10f, 1e-9f, 15}};
    for (const Step& s : kSteps) {
        if (line.value > s.above) {
            doc.NextRunParams(SetupWriter::MacroLine).Sensitivity = s.value;
            doc.NextRunParams(SetupWriter::MacroLine).SensitivityIndex = s.index;
            return 1;
        }
    }
    // Reached when the value exceeds none of the thresholds; the sensitivity in force is then
    // kept.
    return 1;
}

// Stores the fixed pair 1e-6 and index 5 whatever number the line carries, and turns automatic
// sensitivity off. The index differs from the 12 that MacroCcsens pairs with 1e-6, so codes must
// not be copied from one field to the other.
int MacroSens2(CEcDoc& doc, const MacroLine&, int) {
    doc.NextRunParams(SetupWriter::MacroLine).Sensitivity2 = 1e-6f;
    doc.NextRunParams(SetupWriter::MacroLine).SensitivityIndex2 = 5;
    doc.NextRunParams(SetupWriter::MacroLine).AutoSensitivity = 0;
    return 1;
}

// "tcprevt" (param 0) and "taprevt" (1): the time of the last displayed point of the
// previous run. Without points there is no such time, and nothing is stored.
int MacroPrevTime(CEcDoc& doc, const MacroLine&, int anodic) {
    // ShownEnd is one past the last displayed point: an end of 500 reads element 499, and an end
    // of 0 gives -1, which is turned away below.
    const int index = Disp::ShownEnd(doc.m_setup) - 1;
    // The tests come before the array is touched: there must be a point, the index must lie inside
    // the document's capacity, and the X array must exist. Rejecting a negative index here also
    // matters for the later cast to size_t, which would turn -1 into a huge subscript.
    if (doc.m_setup.PointCount < 1 || index < 0 || index >= doc.Capacity() || !doc.AcqX()) return 1;
    // One reference is taken so that the choice between StepTime2 (anodic) and StepTime1 can stand
    // on the left of the assignment.
    EcParamBlock& next = doc.NextRunParams(SetupWriter::MacroLine);
    (anodic ? next.StepTime2 : next.StepTime1) = doc.AcqX()[size_t(index)];
    return 1;
}

// The high hold time shares its number with the third step time. The channel's array counts from
// zero, so StepTime3 corresponds to StepTime[2]. The "st3" row targets the same step time, so
// whichever line comes later in the macro sets it, while HighEHoldTime follows only this keyword.
int MacroHeht(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).StepTime3 = line.value;
    doc.NextRunParams(SetupWriter::MacroLine).HighEHoldTime = line.value;
    CurrentChannel(doc).StepTime[2] = line.value;
    CurrentChannel(doc).HighEHoldTime = line.value;
    return 1;
}

// Works as MacroHeht does, one step further on: StepTime4 in the setup, StepTime[3] in the
// channel, and shared with the "st4" row.
int MacroLeht(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).StepTime4 = line.value;
    doc.NextRunParams(SetupWriter::MacroLine).LowEHoldTime = line.value;
    CurrentChannel(doc).StepTime[3] = line.value;
    CurrentChannel(doc).LowEHoldTime = line.value;
    return 1;
}

// Call this after the new rate is stored. It tests m_setup but writes through NextRunParams, so it
// relies on both showing the same rate. Only the upper side is limited; the handlers that use it
// produce no negative rate from the increments and roots their rows list.
void CapRpm(CEcDoc& doc) {
    if (doc.m_setup.RdeRate > kMaxRpm) doc.NextRunParams(SetupWriter::MacroLine).RdeRate = kMaxRpm;
}

// The row limits the increment to 1000, not the sum, hence the cap: 9800 plus 500 gives 10300 and
// is stored as 10000. Repeated lines in a loop climb to the cap and stay there.
int MacroRpmIncr(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).RdeRate += line.value;
    CapRpm(doc);
    return 1;
}

// The line gives the square root of the rate, so 40 stores 1600. The row's largest root, 100,
// gives exactly the 10000 limit.
int MacroRpmSqrt(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).RdeRate = line.value * line.value;
    CapRpm(doc);
    return 1;
}

// Steps the rate evenly in its square root: from 1600 with an increment of 5, the root goes from
// 40 to 45 and the rate becomes 2025. From 10000 with 10, the result is 12100 and is cut to 10000.
int MacroRpmSqrtIncr(CEcDoc& doc, const MacroLine& line, int) {
    // A negative stored rate is taken as zero, because its square root would be NaN. The cap could
    // not catch that, since a comparison with NaN is false.
    const float root = std::sqrt(std::fmax(doc.m_setup.RdeRate, 0.0f)) + line.value;
    doc.NextRunParams(SetupWriter::MacroLine).RdeRate = root * root;
    CapRpm(doc);
    return 1;
}

// Serves "sens3" to "sens8": the words remain known keywords with a listed range, but their number
// is stored nowhere and the macro goes on.
int Nothing(CEcDoc&, const MacroLine&, int) {
    return 1;
}

// clang-format off
constexpr MacroKeyword kRows[] = {
    // Potentials.
    {"ei",       kFiltered, Range(-10, 10),     MacroEi,  0},
    {"eh",       kFiltered, Range(-10, 10),     MacroEh,  0},
    {"el",       kFiltered, Range(-10, 10),     MacroEl,  0},
    {"ef",       kFiltered, Range(-10, 10),     MacroEf,  0},
    {"ev1",      kFiltered, Range(-10, 10),     SetF<&B::HighE>, 0},
    {"ev2",      kFiltered, Range(-10, 10),     SetF<&B::LowE>, 0},
    {"e2",       kFiltered, Range(-10, 10),     MacroE2,  0},
    {"e3",       kFiltered, Range(-10, 10),     SetF<&B::StepE3>, 0},
    {"e4",       kFiltered, Range(-10, 10),     SetF<&B::StepE4>, 0},
    {"e5",       kFiltered, Range(-10, 10),     SetF<&B::StepE5>, 0},
    {"e6",       kFiltered, Range(-10, 10),     SetF<&B::StepE6>, 0},
    {"e7",       kFiltered, Range(-10, 10),     SetF<&B::StepE7>, 0},
    {"e8",       kFiltered, Range(-10, 10),     SetF<&B::StepE8>, 0},
    {"e2d",      kFiltered, Range(-0.2f, 0.2f), SetF<&B::E2d>, 0},
    {"bepe",     kFiltered, Range(-10, 10),     SetF<&B::PreelectrolysisE>, 0},
    {"depe",     kFiltered, Range(-10, 10),     SetF<&B::DepositionE>, 0},
    {"quiete",   kFiltered, Range(-10, 10),     SetF<&B::QuietE>, 0},
    // Sweep, segments and sampling.
    {"v",        kFiltered, Range(1e-6f, 10000), SetFCh<&B::ScanRate, &Ch::ScanRate>, 0},
    {"vincr",    kFiltered, Range(-1000, 1000), MacroVincr, 0},
    {"incre",    kFiltered, Range(0.001f, 0.25f), SetF<&B::IncrE>, 0},
    {"pn",       kFiltered, Words("p|n", 2),    MacroPn,  0},
    {"cl",       kFiltered, Range(1, 1e14f),    MacroCl,  0},
    {"si",       kFiltered, Range(1e-6f, 100),  MacroSi,  0},
    {"st",       kFiltered, Range(0.001f, 500000), SetFCh<Disp::Member::RunDuration, &Ch::RunTime>, 0},
    {"sw",       kFiltered, Range(1e-4f, 50),   SetF<&B::SampleWidth>, 0},
    {"prod",     kFiltered, Range(0.01f, 50),   SetF<&B::Period>, 0},
    {"freq",     kFiltered, Range(1e-5f, 1e6f), SetF<&B::Frequency>, 0},
    {"amp",      kFiltered, Range(0.001f, 0.5f), SetF<&B::Amplitude>, 0},
    {"modamp",   kFiltered, Range(0, 3600),     SetF<&B::Amplitude>, 0},
    {"incramp",  kFiltered, NotListed(),        AddF<&B::Amplitude>, 0},
    // Sensitivities.
    {"sens",     kFiltered, Range(1e-12f, 0.1f), MacroSens, 0},
    {"ccsens",   kFiltered, Range(1e-9f, 1e-6f), MacroCcsens, 0},
    {"sens2",    kFiltered, Range(1e-12f, 0.1f), MacroSens2, 0},
    {"sens3",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    {"sens4",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    {"sens5",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    {"sens6",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    {"sens7",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    {"sens8",    kFiltered, Range(1e-12f, 0.1f), Nothing, 0},
    // Times.
    {"qt",       kFiltered, Range(0, 1e6f),     SetF<&B::QuietTime>, 0},
    {"pw",       kFiltered, Range(1e-4f, 1000), SetF<&B::PulseWidth>, 0},
    {"pw1",      kFiltered, Range(1e-4f, 10),   SetF<&B::PulseWidth>, 0},
    {"pw2",      kFiltered, Range(1e-4f, 10),   SetF<&B::PulseWidth2>, 0},
    {"pwincr",   kFiltered, Range(0, 100),      AddF<&B::PulseWidth>, 0},
    {"ht",       kFiltered, Range(0, 1e5f),     SetF<&B::PreelectrolysisTime>, 0},
    {"bept",     kFiltered, Range(1, 1e5f),     SetF<&B::PreelectrolysisTime>, 0},
    {"iratio",   kFiltered, Range(0, 400),      SetF<&B::EndCurrentRatio>, 0},
    {"dept",     kFiltered, Range(0, 1e5f),     SetF<&B::DepositionTime>, 0},
    {"deptincr", kFiltered, Range(0, 1e4f),     AddF<&B::DepositionTime>, 0},
    // Impedance frequencies and bands.
    {"fl",       kFiltered, Range(1e-5f, 1e6f), SetF<&B::LowFreq>, 0},
    {"fh",       kFiltered, Range(1e-4f, 4e6f), SetF<&B::HighFreq>, 0},
    {"mt",       kFiltered, Range(1, 1024),     SetF<&B::MeasTime>, 0},
    {"cl10M",    kFiltered, Range(1, 4),        SetF<&B::Cycles10M>, 0},
    {"cl1M",     kFiltered, Range(1, 4),        SetF<&B::Cycles1M>, 0},
    {"cl100K",   kFiltered, Range(1, 4),        SetF<&B::Cycles100K>, 0},
    {"cl10K",    kFiltered, Range(1, 4),        SetF<&B::Cycles10K>, 0},
    {"cl1K",     kFiltered, Range(1, 256),      SetF<&B::Cycles1K>, 0},
    {"cl100",    kFiltered, Range(1, 256),      SetF<&B::Cycles100>, 0},
    {"cl1",      kFiltered, Range(1, 256),      SetF<&B::Cycles1>, 0},
    {"cl2",      kFiltered, Range(1, 256),      SetF<&B::Cycles2>, 0},
    {"cl3",      kFiltered, Range(1, 256),      SetF<&B::Cycles3>, 0},
    {"cl4",      kFiltered, Range(1, 256),      SetF<&B::Cycles4>, 0},
    {"cl5",      kFiltered, Range(1, 16),       SetF<&B::Cycles5>, 0},
    {"cl6",      kFiltered, Range(1, 4),        SetF<&B::Cycles6>, 0},
    {"1e6pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade1M>, 0},
    {"1e5pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade100k>, 0},
    {"1e4pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade10k>, 0},
    {"1e3pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade1k>, 0},
    {"1e2pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade100>, 0},
    {"1e1pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade10>, 0},
    {"1e0pnt",   kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade1>, 0},
    {"1e-1pnt",  kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade0_1>, 0},
    {"1e-2pnt",  kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade0_01>, 0},
    {"1e-3pnt",  kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade0_001>, 0},
    {"1e-4pnt",  kFiltered, Range(1, 100),      SetT<&B::PointsPerDecade0_0001>, 0},
    // Currents and times of the galvanostatic and step techniques.
    {"i",        kFiltered, Range(-2, 2),       SetF<Disp::Member::InitialCurrent>, 0},
    {"ic",       kFiltered, Range(-2, 2),       SetFCh<Disp::Member::InitialCurrent, &Ch::Current>, 0},
    {"ia",       kFiltered, Range(-2, 2),       SetFCh<Disp::Member::FinalCurrent, &Ch::AnodicCurrent>, 0},
    {"tc",       kFiltered, Range(0.05f, 1e5f), SetF<&B::StepTime1>, 0},
    {"ta",       kFiltered, Range(0.05f, 1e5f), SetF<&B::StepTime2>, 0},
    {"tcprevt",  kFiltered, NoParameter(),      MacroPrevTime, 0},
    {"taprevt",  kFiltered, NoParameter(),      MacroPrevTime, 1},
    {"heht",     kFiltered, Range(0, 1e5f),     MacroHeht, 0},
    {"leht",     kFiltered, Range(0, 1e5f),     MacroLeht, 0},
    // Step and segment tables: E7..E12 are segment Init E 1..6, t7..t12 segment Final E 1..6.
    {"es1",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE1, &Ch::StepE, 0>, 0},
    {"es2",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE2, &Ch::StepE, 1>, 0},
    {"es3",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE3, &Ch::StepE, 2>, 0},
    {"es4",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE4, &Ch::StepE, 3>, 0},
    {"es5",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE5, &Ch::StepE, 4>, 0},
    {"es6",      kFiltered, Range(-10, 10),     SetFChAt<&B::StepE6, &Ch::StepE, 5>, 0},
    {"es7",      kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE1, &Ch::SweepInitE, 0>, 0},
    {"es8",      kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE2, &Ch::SweepInitE, 1>, 0},
    {"es9",      kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE3, &Ch::SweepInitE, 2>, 0},
    {"es10",     kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE4, &Ch::SweepInitE, 3>, 0},
    {"es11",     kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE5, &Ch::SweepInitE, 4>, 0},
    {"es12",     kFiltered, Range(-10, 10),     SetFChAt<&B::SweepInitE6, &Ch::SweepInitE, 5>, 0},
    {"is1",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE1, &Ch::StepE, 0>, 0},
    {"is2",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE2, &Ch::StepE, 1>, 0},
    {"is3",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE3, &Ch::StepE, 2>, 0},
    {"is4",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE4, &Ch::StepE, 3>, 0},
    {"is5",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE5, &Ch::StepE, 4>, 0},
    {"is6",      kFiltered, Range(-2, 2),       SetFChAt<&B::StepE6, &Ch::StepE, 5>, 0},
    {"is7",      kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE1, &Ch::SweepInitE, 0>, 0},
    {"is8",      kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE2, &Ch::SweepInitE, 1>, 0},
    {"is9",      kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE3, &Ch::SweepInitE, 2>, 0},
    {"is10",     kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE4, &Ch::SweepInitE, 3>, 0},
    {"is11",     kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE5, &Ch::SweepInitE, 4>, 0},
    {"is12",     kFiltered, Range(-2, 2),       SetFChAt<&B::SweepInitE6, &Ch::SweepInitE, 5>, 0},
    {"st1",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime1, &Ch::StepTime, 0>, 0},
    {"st2",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime2, &Ch::StepTime, 1>, 0},
    {"st3",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime3, &Ch::StepTime, 2>, 0},
    {"st4",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime4, &Ch::StepTime, 3>, 0},
    {"st5",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime5, &Ch::StepTime, 4>, 0},
    {"st6",      kFiltered, Range(0, 10000),    SetFChAt<&B::StepTime6, &Ch::StepTime, 5>, 0},
    {"st7",      kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE1, &Ch::SweepFinalE, 0>, 0},
    {"st8",      kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE2, &Ch::SweepFinalE, 1>, 0},
    {"st9",      kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE3, &Ch::SweepFinalE, 2>, 0},
    {"st10",     kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE4, &Ch::SweepFinalE, 3>, 0},
    {"st11",     kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE5, &Ch::SweepFinalE, 4>, 0},
    {"st12",     kFiltered, Range(0, 10000),    SetFChAt<&B::SweepFinalE6, &Ch::SweepFinalE, 5>, 0},
    {"ei1",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE1>, 0},
    {"ei2",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE2>, 0},
    {"ei3",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE3>, 0},
    {"ei4",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE4>, 0},
    {"ei5",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE5>, 0},
    {"ei6",      kFiltered, Range(-10, 10),     SetF<&B::SweepInitE6>, 0},
    {"ef1",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE1>, 0},
    {"ef2",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE2>, 0},
    {"ef3",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE3>, 0},
    {"ef4",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE4>, 0},
    {"ef5",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE5>, 0},
    {"ef6",      kFiltered, Range(-10, 10),     SetF<&B::SweepFinalE6>, 0},
    {"v1",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate1>, 0},
    {"v2",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate2>, 0},
    {"v3",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate3>, 0},
    {"v4",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate4>, 0},
    {"v5",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate5>, 0},
    {"v6",       kFiltered, Range(1e-4f, 10),   SetF<&B::SweepRate6>, 0},
    // Rotating disk electrode.
    {"rpm",      kFiltered, Range(0, 10000),    SetF<&B::RdeRate>, 0},
    {"rpmincr",  kFiltered, Range(0, 1000),     MacroRpmIncr, 0},
    {"rpmsqrt",  kFiltered, Range(0, 100),      MacroRpmSqrt, 0},
    {"rpmsqrtincr", kFiltered, Range(0, 10),    MacroRpmSqrtIncr, 0},
};
// clang-format on
}  // namespace

// The span refers to a table with static storage, so it stays valid after the return. Several rows
// share a field: "es1" and "is1" both use StepE1, as a potential within 10 or a current within 2,
// and "ht" and "bept" both use PreelectrolysisTime. "st7" to "st12" use the SweepFinalE fields
// that "ef1" to "ef6" also set. Renaming or retyping a field therefore affects more than one
// keyword, and for a shared field the macro's later line wins.
std::span<const MacroKeyword> ParameterKeywords() {
    return kRows;
}

namespace macrorows {
// Turns the one-based g_nChannel into an index: channel 3 gives entry 2. Anything outside 1 to 8,
// such as 0 or 9, falls back to the first entry, so the index stays within 0 to 7. The result is a
// reference into the document, so assignments change the document's own entry, and it must not
// outlive the document.
Ch& CurrentChannel(CEcDoc& doc) {
    const int index = g_nChannel >= 1 && g_nChannel <= 8 ? g_nChannel - 1 : 0;
    return doc.m_channels[index];
}

// A nonzero second argument adds 0.001 before the truncation, so that a number which rounding left
// just under a whole one can pass it: 2.9995 is handed on as 3.0005. The sum is made in double
// because a large float would swallow it; near 50000 neighbouring floats are about 0.004 apart.
// Waits and prompts pass 0, while the multiplexer channel passes 1.
int MacroInt(float value, int plusOneThousandth) {
    return TruncateMacroValue(double(value) + (plusOneThousandth ? 0.001 : 0.0));
}
}  // namespace macrorows

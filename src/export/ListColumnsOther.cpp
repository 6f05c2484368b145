// The data columns of the techniques this build does not offer. Only a record filled by a
// test reaches them, since every caller passes the technique gate first. Where a
// technique's caption rules name a column its data lines do not carry, the lines win, so
// the caption line and the rows always have the same fields.
#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

using C = ColValue;

}  // namespace

// The signal stands at index 1 only when m_bCurrentCol is set; without it that place belongs to a
// channel column or does not exist. Callers that rename c[1] must therefore test the flag first.
std::vector<Column> Channels(const CListData& r, Column x, const char* y) {
    const Variant v = VariantOf(r);
    std::vector<Column> c{x};
    if (r.m_bCurrentCol) c.push_back({v == Variant::SecondWE ? "i1/A" : y, C::Y});
    // clang-format off
    switch (v) {
    case Variant::None:       break;
    // The second current, the external voltage and the frequency are all read from the same block,
    // Y[N+i], so the variant alone decides which caption those values get. The resistance has an
    // array of its own and can stand beside the frequency.
    case Variant::SecondWE:   c.push_back({"i2/A", C::Y2}); break;
    case Variant::ExtVoltage: c.push_back({"Voltage/V", C::Y2}); break;
    case Variant::Qcm:        c.push_back({"Frequency/Hz", C::Y2}); break;
    case Variant::QcmRes:     c.push_back({"Frequency/Hz", C::Y2}); c.push_back({"Resistance/ohm", C::Resistance}); break;
    }
    // clang-format on
    return c;
}

namespace {

// Time-based layouts whose QCM frequency comes after an accumulated charge.
std::vector<Column> TimeWithCharge(const CListData& r, const char* y) {
    std::vector<Column> c = Channels(r, {"Time/sec", C::XExp}, y);
    const Variant v = VariantOf(r);
    // The charge goes in directly before the frequency: at index 2 after time and signal, or at
    // index 1 when the signal is not listed. The order becomes time, potential, charge, frequency.
    if (v == Variant::Qcm || v == Variant::QcmRes)
        c.insert(c.begin() + (r.m_bCurrentCol ? 2 : 1), {"Charge/C", C::Charge});
    return c;
}

std::vector<Column> Pulse(const CListData& r) {
    std::vector<Column> c{{"Potential/V", C::XFixed3}};
    // Both currents are listed here whatever m_bCurrentCol says; the flag matters only for a
    // single electrode.
    if (r.m_bSecondWE) return {c[0], {"i1/A", C::Y}, {"i2/A", C::Y2}};
    if (r.m_bCurrentCol) c.push_back({"Current/A", C::Y});
    return c;
}

std::vector<Column> Differential(const CListData& r) {
    // The second electrode's current comes from the fourth block, Y[3N+i], since the second and
    // third hold the forward and reverse currents in this layout.
    if (r.m_bSecondWE) return {{"Potential/V", C::XFixed3}, {"i1/A", C::Y}, {"i2/A", C::Y4}};
    std::vector<Column> c{{"Potential/V", C::XFixed3}};
    if (r.m_bCurrentCol) c.insert(c.end(), {{"Diff(i/A)", C::Y}, {"For(i/A)", C::Y2}, {"Rev(i/A)", C::Y3}});
    return c;
}

std::vector<Column> AcVoltammetry(const CListData& r) {
    std::vector<Column> c{{"Potential/V", C::XFixed3}, {"Total(i/A)", C::Y}, {"In-phase(i/A)", C::Y2},
                          {"Out-of-phase(i/A)", C::Y3}};
    // Total, in-phase and out-of-phase currents take the first three blocks, which leaves the
    // fourth for the frequency.
    if (r.m_bQcmFreq) c.push_back({"QCM/Hz", C::Y4});
    if (r.m_bQcmFreq && r.m_bQcmRes) c.push_back({"QCM Res/ohm", C::Resistance});
    // clang-format off
    switch (r.m_iHarmonic) {
    // The null caption makes ColumnCaption build the text from m_fPhase: a phase of 90 gives
    // "90.0_deg(i/A)". With any other column value a null caption would come out empty and be left
    // out of the caption line.
    case 1: c.push_back({nullptr, C::Harmonic}); break;  // caption made from the phase
    case 2: c.push_back({"Phase(deg)", C::Harmonic}); break;
    case 3: c.push_back({"Capacitance(F)", C::Harmonic}); break;
    case 4: c.push_back({"Resistance(Ohm)", C::Harmonic}); break;
    // Any other harmonic kind adds no column, so the listing ends with the columns above.
    default: break;
    }
    // clang-format on
    return c;
}

std::vector<Column> ChargeChronoamperometry(const CListData& r) {
    std::vector<Column> c = Channels(r, {"Time/sec", C::XExp}, "Current/A");
    // Channels writes "i1/A" only beside a second electrode; here the external voltage and QCM
    // variants get that caption too.
    if (VariantOf(r) != Variant::None && VariantOf(r) != Variant::SecondWE && r.m_bCurrentCol)
        c[1].caption = "i1/A";
    // The charge is appended last, so with a QCM it follows the frequency, unlike in
    // TimeWithCharge. It is offered only together with the current column.
    if (r.m_bCharge && r.m_bCurrentCol)
        c.push_back({VariantOf(r) == Variant::SecondWE || VariantOf(r) == Variant::ExtVoltage ? "Q1/C" : "Charge/C",
                     C::Charge});
    return c;
}

std::vector<Column> Chronopotentiometry(const CListData& r) {
    // These ten captions name the fields that WriteBattery writes itself, so a column added,
    // dropped or moved here needs the same change in its line lambda. The End entries serve only
    // to carry their captions.
    if (r.m_bBattery)
        return {{"Time/sec", C::XFixed3}, {"Potential/V", C::Y}, {"Step", C::End}, {"Cycle", C::End},
                {"Current/A", C::End}, {"ChargeCapacity(Ah)", C::End}, {"DischargeCapacity(Ah)", C::End},
                {"ChargeEnergy(Wh)", C::End}, {"DischargeEnergy(Wh)", C::End}, {"dV/dt(V/s)", C::End}};
    std::vector<Column> c{{"Time/sec", C::XExp}};
    if (r.m_bCurrentCol) c.push_back({"Potential/V", C::Y});
    // Both channels would be read from Y[N+i], so just one may be listed, and the external voltage
    // takes precedence.
    if (r.m_bExtVoltage) c.push_back({"Voltage/V", C::Y2});
    else if (r.m_bSecondWE) c.push_back({"Current/A", C::Y2});
    if (r.m_bQcmFreq) {
        // This charge is the constant current of the initial direction times the time, which holds
        // only while the current never switches, hence the test for a single segment.
        if (r.m_fSegments == 1.0f) c.push_back({"Charge/C", C::CpCharge});
        c.push_back({"Frequency/Hz", C::Y2});
    }
    if (r.m_bQcmFreq && r.m_bQcmRes) c.push_back({"Resistance/ohm", C::Resistance});
    return c;
}

std::vector<Column> ThreeCurrents(const CListData& r) {
    if (r.m_bSecondWE) return {{"Time/sec", C::XFixed3}, {"i1/A", C::Y}, {"i2/A", C::Y2}};
    // The difference is not stored but formed from the two currents as each row is written: 5e-6
    // forward and 2e-6 reverse list 3e-6.
    if (r.m_bThreeCurrent)
        return {{"Time/s", C::XFixed3}, {"Diff(i/A)", C::YDiff}, {"For(i/A)", C::Y}, {"Rev(i/A)", C::Y2}};
    return {{"Time/sec", C::XFixed3}, {"Current/A", C::Y}};
}

std::vector<Column> Multichannel(const CListData& r) {
    std::vector<Column> c{{"Time/sec", C::XSig}};
    const Column channel[3] = {{"i1/A", C::Y}, {"i2/A", C::Y2}, {"i3/A", C::Y3}};
    // Channels 1 to 3 are switched by entries 1, 3 and 5 of m_fSweepRate. Each keeps its own
    // block, so with the first one off "i2/A" still reads Y[N+i] and merely moves up to the second
    // column.
    for (int k = 0; k < 3; ++k)
        if (r.m_fSweepRate[2 * k + 1] > 0) c.push_back(channel[k]);
    // The closing separator is added only when at least one channel is listed.
    if (c.size() > 1) c.push_back({nullptr, C::End});
    return c;
}

std::vector<Column> OpenCircuitMode(const CListData& r) {
    // clang-format off
    switch (r.m_iOcMode) {
    // The mode decides what the first block means: a voltage in mode 1, a current otherwise. Only
    // mode 2 has a second block to list.
    case 1:  return {{"Time/sec", C::XExp}, {"Voltage/V", C::Y}};
    case 2:  return {{"Time/sec", C::XExp}, {"Current/A", C::Y}, {"Voltage/V", C::Y2}};
    default: return {{"Time/sec", C::XExp}, {"Current/A", C::Y}};
    }
    // clang-format on
}

std::vector<Column> Probe(const CListData& r) {
    // Mode 3 lists an impedance spectrum over time, so it takes the impedance columns instead of a
    // distance and one signal.
    if (r.m_iProbeMode == 3) return Impedance(r, "time/s");
    const char* y = r.m_iProbeMode == 1 ? "Potential/V" : r.m_iProbeMode == 2 ? "Height/um" : "Current/A";
    // Beside a second electrode Channels replaces the chosen caption with "i1/A".
    return Channels(r, {"Distance/um", C::XSig}, y);
}

// A record of sweep and step segments: a line holds the potential (sweep) or the time (step)
// and the currents, so the caption names both forms; with "Time" it holds the potential,
// the time and the currents.
std::vector<Column> SweepAndStep(const CListData& r) {
    const bool charge = r.m_bCharge;
    std::vector<Column> c;
    // With the time listed, potential and time have columns of their own, so each caption stands
    // over a single quantity and no joined caption is needed.
    if (r.m_bTime) {
        c = {{"Potential/V", C::SsfPotential}, {"Time/sec", C::Time}, {"i/A", C::Y}};
        if (r.m_bExtVoltage) c.push_back({"Voltage/V", C::Y2});
        else if (r.m_bSecondWE) c.push_back({"i2/A", C::Y2});
        if (charge) c.push_back({"Q1/C", C::Charge});
        return c;
    }
    if (r.m_bSecondWE) {
        // Five captions stand over three values. The first three read as the sweep form
        // (potential, i1, i2) and the last three as the step form (time, i1, i2); the joined
        // middle caption ends one and starts the other. The CaptionOnly entries add no value to a
        // row, which holds X and the two currents.
        c = {{"Potential/V", C::CaptionOnly}, {"i1/A", C::CaptionOnly}, {"i2/A__or__Time/sec", C::XExp},
             {"i1/A", C::Y}, {"i2/A", C::Y2}};
        if (charge) c.push_back({"Q1/C", C::Charge});
    } else if (r.m_bExtVoltage) {
        c = {{"Potential/V", C::CaptionOnly}, {"Current/A", C::CaptionOnly}, {"Voltage/V__or__Time/sec", C::XExp},
             {"Current/A", C::Y}, {"Voltage/V", C::Y2}};
        if (charge) c.push_back({"Charge/C", C::Charge});
    } else {
        // The same overlap with one current: potential and i, then time and i, over rows of two
        // values.
        c = {{"Potential/V", C::CaptionOnly}, {charge ? "i/A  or  Time/sec" : "i/A__or__Time/sec", C::XExp},
             {"i/A", C::Y}};
        if (charge) c.push_back({"Charge/C", C::Charge});
    }
    return c;
}

}  // namespace

std::vector<Column> OtherColumns(const CListData& r) {
    const Column xSig{"Potential/V", C::XSig};
    // The pulse set is tested before the switch, so a technique added to it no longer reaches its
    // own case below.
    if (TechniqueSets::kPulseListColumns.Has(r.m_iTechnique)) return Pulse(r);
    switch (r.m_iTechnique) {
    case TechniqueId::Swv: return Differential(r);
    case TechniqueId::Acv: case TechniqueId::SecondHarmonicAcv: return AcVoltammetry(r);
    case TechniqueId::AmperometricIt: return ChargeChronoamperometry(r);
    case TechniqueId::Cp: case TechniqueId::CpChargeDischarge: return Chronopotentiometry(r);
    case TechniqueId::Psa: case TechniqueId::CpCurrentRamp: case TechniqueId::MultiCurrentStep:
        return TimeWithCharge(r, "Potential/V");
    case TechniqueId::Sampling: {
        std::vector<Column> c = TimeWithCharge(r, "Current/A");
        // The rename relies on index 1 being the current, which TimeWithCharge keeps by inserting
        // the charge behind it.
        if (VariantOf(r) != Variant::None && r.m_bCurrentCol) c[1].caption = "i1/A";
        return c;
    }
    case TechniqueId::Dpa: return ThreeCurrents(r);
    case TechniqueId::Tpa: {
        std::vector<Column> c = Chronoamperometry(r, false);
        // A nonzero increment makes X a potential. Index 0 is always there, as Chronoamperometry
        // starts its list with the X column.
        if (r.m_fIncrE != 0) c[0].caption = "Potential/V";
        return c;
    }
    case TechniqueId::Ddpa:
        // Four currents fill all four blocks, so this layout has no room for a channel column.
        if (r.m_bFourCurrent)
            return {{"Time/s", C::XFixed3}, {"i1/A", C::Y}, {"i2/A", C::Y2}, {"i3/A", C::Y3}, {"i4/A", C::Y4}};
        return Chronoamperometry(r, false);
    case TechniqueId::ProbeApproach: return Channels(r, {"Distance/um", C::XSig}, "Current/A");
    case TechniqueId::ProbeScan: return Probe(r);
    case TechniqueId::MultiStep:
        if (r.m_iTextInt == 1234 || r.m_bProc[ExportTexts::kProcPointRemoving])
            return {{"Time/sec", C::XExp}, {"Current 1/A", C::Y}, {"Curren 2/A", C::Y}};
        return Chronoamperometry(r, r.m_bCharge);
    case TechniqueId::SweepStep: return SweepAndStep(r);
    case TechniqueId::Ipad: return Chronoamperometry(r, false);
    case TechniqueId::Qcm: {
        std::vector<Column> c{{"Time/sec", C::XFixed3}, {"dF/Hz", C::YFixed2}};
        if (r.m_bQcmRes) c.push_back({"dR/ohm", C::Resistance});
        return c;
    }
    case TechniqueId::SpecialStep: return Multichannel(r);
    case TechniqueId::CpSonic: return Channels(r, {"Time/sec", C::XSig}, "Potential/V");
    case TechniqueId::Noise: return OpenCircuitMode(r);
    case TechniqueId::SurfaceInterrogation:
        // The scan axis changes only the caption of X; its format and the channel columns stay the
        // same.
        return Channels(r, {r.m_iScanAxis == 1 ? "Time/sec" : "Potential/V", C::XSig}, "i/A");
    case TechniqueId::Lvdt:
        // The last entry has neither caption nor value: CaptionLine skips it, and only the data
        // rows end with a separator.
        return {{"Time/s", C::XSig},
                {"Distance/um", C::YFixed1},
                {"Voltage/V", C::Y2Fixed6},
                {nullptr, C::End}};
    case TechniqueId::ZProbe:
        return {{"Time/s", C::XSig},
                {"Distance/um", C::YFixed1},
                {"Current/V", C::Y2Fixed6},
                {nullptr, C::End}};
    case TechniqueId::AcAmperometry: return Channels(r, {"Time/sec", C::XSig}, "Current/A");
    case TechniqueId::Gitt: return Channels(r, {"Time/sec", C::XSig}, "Potential/V");
    case TechniqueId::Pitt:
        return {{"Time/sec", C::XFixed3},
                {"Current/A", C::Y},
                {"Potential/V", C::Y2Fixed4},
                {nullptr, C::End}};
    case TechniqueId::FtAcv: {
        std::vector<Column> c = Channels(r, xSig, "Current/A");
        // The running time is appended after the channel columns, so the places of X and the
        // signal do not depend on this option.
        if (r.m_bTime) c.push_back({"Time/s", C::Time});
        return c;
    }
    // An unknown id is still listed, as potential against current with its channel columns, so the
    // result is never an empty list.
    default: return Channels(r, xSig, "Current/A");
    }
}

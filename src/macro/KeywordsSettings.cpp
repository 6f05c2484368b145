// The setting keywords: impedance mode, band sensitivities, points per decade and bias;
// automatic sensitivity, auxiliary signal and filters; peaks; potentials from the open
// circuit and increments per run; waveform point counts; noise, probe, scanning-probe and
// interrogation values. None talks to the instrument, none stops the macro.
#include <initializer_list>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "macro/MacroCommands.h"
#include "macro/MacroRows.h"
#include "platform/TextFormat.h"
#include "techniques/Param23F.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace macrorows;

namespace {
// Index into doc.m_nImpSensitivity. Entry 0 belongs to "impsensA", so "impsensN" lands one higher:
// entry 2 is the one "impsens1" writes.
constexpr int kBand10kTo100k = 2;  // also the sensitivity choice of impedance - time / potential

// The band limits of the FT and galvanostatic modes: High Freq capped, then Low Freq at
// most a decade below it.
void CapFrequencies(EcParamBlock& s, float highest) {
    // High Freq must be settled before Low Freq, because the second limit is taken from the capped
    // value. With a cap of 10000, a High Freq of 100000 and a Low Freq of 5000 become 10000 and
    // 1000.
    if (s.HighFreq > highest) s.HighFreq = highest;
    // This test also applies when High Freq was under the cap already. Low Freq is only ever
    // lowered here, so one that is more than a decade below High Freq stays as the macro set it.
    if (s.LowFreq > s.HighFreq / 10) s.LowFreq = s.HighFreq / 10;
}

// "impft" (param 0), "impsf" (1), "impgs" (2).
int MacroImpMode(CEcDoc& doc, const MacroLine&, int mode) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    // Both fields are written for each of the three modes, so a later "impsf" or "impgs" line also
    // takes back the FT flag that an earlier "impft" set.
    s.ImpFtMode = mode == 0;
    s.ImpMode = mode;
    // The caps act on the frequencies present when this line executes; a frequency given by a
    // later line does not pass through here. Mode 1 has no cap and leaves both frequencies alone.
    if (mode == 0) CapFrequencies(s, 100000);
    if (mode == 2) CapFrequencies(s, 10000);
    return 1;
}

// Zero is the automatic choice in every entry, the one of "impsensA" included. Both "impautosens"
// and "autosens" under the impedance technique come through here, so the two lines leave the same
// state.
void AllBandsAutomatic(CEcDoc& doc) {
    for (int& band : doc.m_nImpSensitivity) band = 0;
}

// The band choices live in the document and not in the run's parameter block, so this needs no
// look at the current technique.
int MacroImpAutoSens(CEcDoc& doc, const MacroLine&, int) {
    AllBandsAutomatic(doc);
    return 1;
}

// "impsensA" (band 0), "impsens0" .. "impsens10" (bands 1..11): 0 automatic, else the code.
int MacroImpSens(CEcDoc& doc, const MacroLine& line, int band) {
    // Zero has to be caught before the conversion: MacroSensitivityCode snaps its value to a
    // sensitivity and returns an index plus 2, so it cannot be relied on to give the automatic
    // code. The band comes from the keyword's row, 0 to 11, and is used unchecked, so the array
    // must have an entry for each number in those rows.
    doc.m_nImpSensitivity[band] = line.value == 0 ? 0 : MacroSensitivityCode(doc, line.value);
    return 1;
}

// Where the automatic choice is stored depends on the technique: a flag in the parameter block,
// all impedance bands, or a single band. The technique is read when the line executes, so
// "autosens" belongs after the "tech" line it is meant for.
int MacroAutoSens(CEcDoc& doc, const MacroLine&, int) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    if (TechniqueSets::kLinearSweeps.Has(s.TechniqueId)) {
        // Linear sweeps get the flag only up to a scan rate of 0.01. At 0.05 the flag keeps its
        // earlier value, and the macro goes on without a message. The rate is the one set so far,
        // so a scan rate line has to come before this one.
        if (s.ScanRate <= 0.01f) s.AutoSensitivity = 1;
        // Returning here whether or not the rate passed keeps the linear sweeps out of the switch
        // below.
        return 1;
    }
    switch (s.TechniqueId) {
        case TechniqueId::Acv:
            // Unlike the linear sweeps above, this case has no limit on the scan rate.
            s.AutoSensitivity = 1;
            break;
        case TechniqueId::Impedance:
            AllBandsAutomatic(doc);
            break;
        case TechniqueId::ImpedanceTime:
        case TechniqueId::ImpedancePotential:
            // These two techniques use one entry as their whole sensitivity choice, so the other
            // bands are left as the macro set them.
            doc.m_nImpSensitivity[kBand10kTo100k] = 0;
            break;
        // Any other technique is left unchanged, and the line still counts as done.
        default:
            break;
    }
    return 1;
}

// Recording is switched on only where the technique's timing leaves room for it, and a failed test
// leaves the flag as it was instead of clearing it. The check for a second electrode comes after
// the switch so that it overrides whatever the technique allowed.
int MacroAuxOn(CEcDoc& doc, const MacroLine&, int) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    switch (s.TechniqueId) {
        case TechniqueId::Cv:
        case TechniqueId::Lsv:
            // The limit lies just above 0.25 so that a rate meant as 0.25 passes even with a small
            // rounding error; 0.3 does not.
            if (s.ScanRate <= 0.25001f) Disp::AuxSignalRecording(s) = 1;
            break;
        case TechniqueId::Ca:
        case TechniqueId::AmperometricIt:
            // One interval that is long enough suffices: 0.001 in the first and 0.01 in the second
            // switches recording on.
            if (s.SampleInterval >= 0.005f || s.SampleInterval2 >= 0.005f)
                Disp::AuxSignalRecording(s) = 1;
            break;
        case TechniqueId::Cp:
            // The shortest interval accepted here is a tenth of the one for the two techniques
            // above: 0.001 passes here and fails there.
            if (s.SampleInterval >= 0.0005f) Disp::AuxSignalRecording(s) = 1;
            break;
        default:
            break;
    }
    // The second electrode's channel takes the auxiliary input.
    if (s.SecondElectrodeOn || s.Electrode2Scan || s.Electrode2DiffScan)
        Disp::AuxSignalRecording(s) = 0;
    // The line succeeds whether the flag ended up on or off. The electrode flags are read as they
    // stand now, so a second electrode switched on by a later line is not seen by this check.
    return 1;
}

// The automatic choice is a flag of the document while the single filters are fields of the
// parameter block, so both places have to be written.
int MacroAutoFilter(CEcDoc& doc, const MacroLine&, int) {
    doc.m_bAutoFilter = 1;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::MacroLine);
    // These are the fields named by "flt1" to "flt5", so choices made by earlier lines of that
    // kind are dropped.
    s.Filter1 = s.Filter2 = s.Filter3 = s.Filter4 = s.Filter5 = 0;
    return 1;
}

int MacroPeakShape(CEcDoc& doc, const MacroLine& line, int) {
    // The macro counts the shapes from 1 and the block from 0: the row's range of 1 to 3 is stored
    // as 0 to 2.
    doc.NextRunParams(SetupWriter::MacroLine).PeakShape =
        TruncateMacroValue(double(line.value) - 1);
    return 1;
}

int MacroPeakWidth(CEcDoc& doc, const MacroLine& line, int) {
    // The width goes both to the next run's parameters and to those of the data set, so the two
    // agree and the setting does not have to wait for a run to reach the data set's block.
    Disp::PeakSearchRange(doc.NextRunParams(SetupWriter::MacroLine)) = line.value;
    Disp::PeakSearchRange(doc.DataSetParams(DataSetWriter::MacroLine)) = line.value;
    return 1;
}

// "eioei" and "eioef": the flag and its offset.
int MacroInitOffset(CEcDoc& doc, const MacroLine& line, int) {
    // A separate flag is needed because 0 is a valid offset. While it is set, CheckRunParameters
    // leaves the four potentials and the initial polarity in the setup untouched instead of
    // replacing them with the checked values.
    doc.m_bInitEOcpOffset = 1;
    doc.m_fInitEOcpOffset = line.value;
    return 1;
}

int MacroFinalOffset(CEcDoc& doc, const MacroLine& line, int) {
    // This flag alone has the same effect on CheckRunParameters as the one for the initial
    // potential: none of the potentials is replaced, not just the final one.
    doc.m_bFinalEOcpOffset = 1;
    doc.m_fFinalEOcpOffset = line.value;
    return 1;
}

// The row supplies 1 for "fullcycleon" and 0 for "fullcycleoff". A full cycle ends where it began,
// so it also needs the final potential enabled, and the two flags are switched together.
int MacroFullCycle(CEcDoc& doc, const MacroLine&, int on) {
    doc.NextRunParams(SetupWriter::MacroLine).FullCycle = on;
    doc.NextRunParams(SetupWriter::MacroLine).FinalEOn = on;
    // The initial potential is copied once, at this line, so it should be set before
    // "fullcycleon". With an initial potential of 0.2 the final one becomes 0.2; "fullcycleoff"
    // clears the flags but does not bring the earlier final potential back.
    if (on) doc.NextRunParams(SetupWriter::MacroLine).FinalE = doc.m_setup.InitE;
    return 1;
}

// The value raised to the first step at or above it; above the last step it stays.
void RaiseToStep(float& value, std::initializer_list<float> steps) {
    // The steps must be listed in ascending order, since the first one that is large enough ends
    // the search. With 4, 8, 16, 32 a value of 20 becomes 32, while 16 matches its own step and
    // stays.
    for (float step : steps) {
        if (step >= value) {
            value = step;
            return;
        }
    }
}

// The count ends up as a power of two: 5 becomes 8 and 100 becomes 128. The row's range of 4 to
// 256 has the same ends as the list, so a value within it finds a step; change the two together.
int MacroSinePoints(CEcDoc& doc, const MacroLine& line, int) {
    Disp::DataPointsPerSine(doc.NextRunParams(SetupWriter::MacroLine)) = line.value;
    // The raw value was stored first because RaiseToStep works in place, on a reference to the
    // stored field.
    RaiseToStep(Disp::DataPointsPerSine(doc.NextRunParams(SetupWriter::MacroLine)),
                {4, 8, 16, 32, 64, 128, 256});
    return 1;
}

// Works like MacroSinePoints with its own list: 10000 becomes 16384. Here too the row's range,
// 8192 to 65536, has to match the ends of the list.
int MacroTotalPoints(CEcDoc& doc, const MacroLine& line, int) {
    // "tol" and "siocp" use this same field for values of their own, so the last of these lines
    // decides what it holds.
    Disp::TotalDataPoints(doc.NextRunParams(SetupWriter::MacroLine)) = line.value;
    RaiseToStep(Disp::TotalDataPoints(doc.NextRunParams(SetupWriter::MacroLine)),
                {8192, 16384, 32768, 65536});
    return 1;
}

// The position of the word in the list is the stored code: x is 0, y is 1, z is 2, in either case
// of letter. A word that matches none leaves the direction unchanged. "conductor" and "siswpstp"
// name the same field, so these lines replace one another.
int MacroScanDirection(CEcDoc& doc, const MacroLine& line, int) {
    static constexpr const char* kWords[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k)
        if (EqualsNoCase(line.argument, kWords[k]))
            doc.NextRunParams(SetupWriter::MacroLine).ScanDirection = k;
    return 1;
}

// The codes follow the order of the words: i is 0, E is 1, ci is 2, imp is 3. Reordering the list
// would change what existing macros store, and a new word needs adding here, in the loop's limit
// and in the keyword's row.
int MacroSecmMode(CEcDoc& doc, const MacroLine& line, int) {
    static constexpr const char* kWords[] = {"i", "E", "ci", "imp"};
    for (int k = 0; k < 4; ++k)
        if (EqualsNoCase(line.argument, kWords[k]))
            doc.NextRunParams(SetupWriter::MacroLine).ControlMode = k;
    return 1;
}

// "automotor" (0), "stepper" (1), "piezo" (2); the approach curve counts them one lower and
// has no automatic choice.
int MacroMotor(CEcDoc& doc, const MacroLine&, int motor) {
    // The technique decides which numbering applies, so the motor line has to follow "tech".
    if (doc.m_setup.TechniqueId == TechniqueId::ProbeApproach) {
        // Here "stepper" is stored as 0 and "piezo" as 1. "automotor" would give -1, so it is
        // passed over and the earlier choice stands.
        if (motor > 0) Disp::ProbeMode(doc.NextRunParams(SetupWriter::MacroLine)) = motor - 1;
        return 1;
    }
    // For every other technique the row's number is stored as it is, so "stepper" is 1 and "piezo"
    // is 2.
    Disp::ProbeMode(doc.NextRunParams(SetupWriter::MacroLine)) = motor;
    return 1;
}

// The value and the mode that uses it are set together, so the macro needs no separate line to
// choose the delay. The value shares its field with "td".
int MacroInterrogationDelay(CEcDoc& doc, const MacroLine& line, int) {
    doc.NextRunParams(SetupWriter::MacroLine).Delay = line.value;
    // "sidelay" stores 0 here, "simanual" 1 and "siocp" 2, so the last of the three lines in a
    // macro wins. The motor keywords write this field too.
    Disp::ProbeMode(doc.NextRunParams(SetupWriter::MacroLine)) = 0;
    return 1;
}

int MacroInterrogationOcp(CEcDoc& doc, const MacroLine& line, int) {
    // The value, between -10 and 10 by its row, is kept in the field that other techniques use for
    // a point count. It must not go through RaiseToStep as in MacroTotalPoints: -0.35 would come
    // out as 8192.
    Disp::TotalDataPoints(doc.NextRunParams(SetupWriter::MacroLine)) = line.value;
    Disp::ProbeMode(doc.NextRunParams(SetupWriter::MacroLine)) = 2;
    return 1;
}

// clang-format off
constexpr MacroKeyword kRows[] = {
    // Impedance.
    {"impft",       kFiltered, NoParameter(),       MacroImpMode,    0},
    {"impsf",       kFiltered, NoParameter(),       MacroImpMode,    1},
    {"impgs",       kFiltered, NoParameter(),       MacroImpMode,    2},
    {"impautosens", kFiltered, NoParameter(),       MacroImpAutoSens, 0},
    {"impsensA",    kFiltered, NotListed(),         MacroImpSens,    0},
    {"impsens0",    kFiltered, Range(0, 1),         MacroImpSens,    1},
    {"impsens1",    kFiltered, Range(0, 1),         MacroImpSens,    2},
    {"impsens2",    kFiltered, Range(0, 1),         MacroImpSens,    3},
    {"impsens3",    kFiltered, Range(0, 1),         MacroImpSens,    4},
    {"impsens4",    kFiltered, Range(0, 1),         MacroImpSens,    5},
    {"impsens5",    kFiltered, Range(0, 1),         MacroImpSens,    6},
    {"impsens6",    kFiltered, Range(0, 1),         MacroImpSens,    7},
    {"impsens7",    kFiltered, Range(0, 1),         MacroImpSens,    8},
    {"impsens8",    kFiltered, Range(0, 1),         MacroImpSens,    9},
    {"impsens9",    kFiltered, Range(0, 1),         MacroImpSens,    10},
    {"impsens10",   kFiltered, Range(0, 1),         MacroImpSens,    11},
    {"ip1m",        kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade1M>, 0},
    {"ip100k",      kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade100k>, 0},
    {"ip10k",       kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade10k>, 0},
    {"ip1k",        kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade1k>, 0},
    {"ip100",       kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade100>, 0},
    {"ip10",        kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade10>, 0},
    {"ip1",         kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade1>, 0},
    {"ip01",        kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade0_1>, 0},
    {"ip001",       kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade0_01>, 0},
    {"ip0001",      kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade0_001>, 0},
    {"ip00001",     kFiltered, Range(0, 100),       SetT<&B::PointsPerDecade0_0001>, 0},
    {"ibias",       kFiltered, Range(0, 4),         SetT<&B::BiasMode>, 1},
    // Sensitivity, signal and filter switches; peaks.
    {"autosens",    kFiltered, NoParameter(),       MacroAutoSens,   0},
    {"auxon",       kFiltered, NoParameter(),       MacroAuxOn,      0},
    {"auxoff",      kFiltered, NoParameter(),       SetFlag<Disp::Member::AuxSignalRecording>, 0},
    {"qcmon",       kFiltered, NoParameter(),       SetFlag<Disp::Member::QcmFlag>, 1},
    {"qcmoff",      kFiltered, NoParameter(),       SetFlag<Disp::Member::QcmFlag>, 0},
    {"aflt",        kFiltered, NoParameter(),       MacroAutoFilter, 0},
    {"flt1",        kFiltered, Range(0, 8),         SetT<&B::Filter1>, 1},
    {"flt2",        kFiltered, Range(0, 8),         SetT<&B::Filter2>, 1},
    {"flt3",        kFiltered, Range(0, 8),         SetT<&B::Filter3>, 1},
    {"flt4",        kFiltered, Range(0, 8),         SetT<&B::Filter4>, 1},
    {"flt5",        kFiltered, Range(0, 8),         SetT<&B::Filter5>, 1},
    {"peakshape",   kFiltered, Range(1, 3),         MacroPeakShape,  0},
    {"peakwidth",   kFiltered, Range(0.01f, 2),     MacroPeakWidth,  0},
    // Potentials from the open circuit, increments per run, sweep choices.
    {"eio",         kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bUseOcpAsInitE>, 1},
    {"eioei",       kFiltered, Range(-10, 10),      MacroInitOffset, 0},
    {"eioef",       kFiltered, Range(-10, 10),      MacroFinalOffset, 0},
    {"eiocenter",   kFiltered, NoParameter(),       SetFlag<&B::InitEAtCenter>, 1},
    {"eief",        kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bOcpRelative>, 1},
    {"eho",         kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bHighEAtOcp>, 1},
    {"elo",         kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bLowEAtOcp>, 1},
    {"efo",         kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bFinalEAtOcp>, 1},
    {"eiincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrInitE>, 0},
    {"efincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrFinalE>, 0},
    {"ehincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrHighE>, 0},
    {"elincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrLowE>, 0},
    {"e2incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE2>, 0},
    {"e3incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE3>, 0},
    {"e4incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE4>, 0},
    {"e5incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE5>, 0},
    {"e6incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE6>, 0},
    {"e7incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE7>, 0},
    {"e8incr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrE8>, 0},
    {"epincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrProbeE>, 0},
    {"esincr",      kFiltered, Range(-1, 1),        SetDocF<&CEcDoc::m_fIncrSubtE>, 0},
    {"fullcycleon", kFiltered, NoParameter(),       MacroFullCycle,  1},
    {"fullcycleoff", kFiltered, NoParameter(),      MacroFullCycle,  0},
    {"depeon",      kFiltered, NoParameter(),       SetFlag<&B::DepositionEOn>, 1},
    {"depeoff",     kFiltered, NoParameter(),       SetFlag<&B::DepositionEOn>, 0},
    {"quieteon",    kFiltered, NoParameter(),       SetFlag<&B::QuietEOn>, 1},
    {"quieteoff",   kFiltered, NoParameter(),       SetFlag<&B::QuietEOn>, 0},
    // Waveform point counts.
    {"sinepoint",   kFiltered, Range(4, 256),       MacroSinePoints, 0},
    {"totalpoint",  kFiltered, Range(8192, 65536),  MacroTotalPoints, 0},
    // Electrochemical noise.
    {"ecni",        kFiltered, NoParameter(),       SetFlag<Disp::Member::MeasurementMode>, 0},
    {"ecne",        kFiltered, NoParameter(),       SetFlag<Disp::Member::MeasurementMode>, 1},
    {"ecn2",        kFiltered, NoParameter(),       SetFlag<Disp::Member::MeasurementMode>, 2},
    {"ecngain1",    kFiltered, NoParameter(),       SetFlag<&B::SensitivityIndex2>, 0},
    {"ecngain10",   kFiltered, NoParameter(),       SetFlag<&B::SensitivityIndex2>, 1},
    {"ecngain100",  kFiltered, NoParameter(),       SetFlag<&B::SensitivityIndex2>, 2},
    {"ecngain1000", kFiltered, NoParameter(),       SetFlag<&B::SensitivityIndex2>, 3},
    // Probe approach and probe scan curves.
    {"withdraw",    kFiltered, Range(0, 10000),     SetF<&B::WithdrawDist>, 0},
    {"iratioon",    kFiltered, NoParameter(),       SetFlag<&B::EndCurrentMode>, 0},
    {"iabson",      kFiltered, NoParameter(),       SetFlag<&B::EndCurrentMode>, 1},
    {"ilimitoff",   kFiltered, NoParameter(),       SetFlag<&B::EndCurrentMode>, 0},
    {"ilimiton",    kFiltered, NoParameter(),       SetFlag<&B::EndCurrentMode>, 1},
    {"iabs",        kFiltered, Range(0, 0.01f),     SetF<&B::EndCurrentLevel>, 0},
    {"imin",        kFiltered, Range(0, 0.1f),      SetF<&B::EndCurrentLevel>, 0},
    {"imax",        kFiltered, Range(0, 0.1f),      SetF<&B::CurrentMax>, 0},
    {"maxincr",     kFiltered, Range(0.0001f, 1),   SetF<&B::MaxIncr>, 0},
    {"conductor",   kFiltered, Range(0, 1),         SetT<&B::ScanDirection>, 1},
    {"dir",         kFiltered, Words("x|y|z", 10),  MacroScanDirection, 0},
    {"dist",        kFiltered, Range(-50000, 50000), SetF<&B::XDistance>, 0},
    {"ep",          kFiltered, Range(-10, 10),      SetF<&B::PulseE>, 0},
    {"ep2",         kFiltered, Range(-10, 10),      SetF<&B::PulseE2>, 0},
    {"tp",          kFiltered, Range(0, 10),        SetF<&B::PulseT>, 0},
    {"tp2",         kFiltered, Range(0, 10),        SetF<&B::PulseT2>, 0},
    {"epon",        kFiltered, NoParameter(),       SetFlag<&B::ProbeEOn>, 1},
    {"epoff",       kFiltered, NoParameter(),       SetFlag<&B::ProbeEOn>, 0},
    {"td",          kFiltered, Range(0.1f, 50),     SetF<&B::Delay>, 0},
    // Scanning-probe imaging.
    {"incrdist",    kFiltered, Range(0.001f, 100),  SetF<&B::IncrDist>, 0},
    {"incrtime",    kFiltered, Range(0.002f, 60),   SetF<&B::IncrTime>, 0},
    {"xdist",       kFiltered, Range(0.01f, 50000), SetF<&B::XDistance>, 0},
    {"ydist",       kFiltered, Range(0.01f, 50000), SetF<&B::YDistance>, 0},
    {"secmmode",    kFiltered, Words("i|E|ci|imp", 11), MacroSecmMode, 0},
    {"ci",          kFiltered, Range(5e-12f, 1e-8f), SetF<Disp::Member::InitialCurrent>, 0},
    {"tol",         kFiltered, Range(0.1f, 10),     SetF<Disp::Member::TotalDataPoints>, 0},
    {"automotor",   kFiltered, NoParameter(),       MacroMotor,      0},
    {"stepper",     kFiltered, NoParameter(),       MacroMotor,      1},
    {"piezo",       kFiltered, NoParameter(),       MacroMotor,      2},
    {"xlong",       kFiltered, NoParameter(),       SetFlag<&B::LongMove>, 0},
    {"ylong",       kFiltered, NoParameter(),       SetFlag<&B::LongMove>, 1},
    {"originon",    kFiltered, NoParameter(),       SetGlobal<&g_bReturnToOrigin>, 1},
    {"originoff",   kFiltered, NoParameter(),       SetGlobal<&g_bReturnToOrigin>, 0},
    // Surface interrogation: substrate (electrode 1) and probe (electrode 2).
    {"siei",        kFiltered, Range(-10, 10),      SetF<&B::SweepInitE1>, 0},
    {"siei2",       kFiltered, Range(-10, 10),      SetF<&B::SweepInitE2>, 0},
    {"sief",        kFiltered, Range(-10, 10),      SetF<&B::SweepFinalE1>, 0},
    {"sief2",       kFiltered, Range(-10, 10),      SetF<&B::SweepFinalE2>, 0},
    {"siv",         kFiltered, Range(1e-6f, 3),     SetF<&B::SweepRate1>, 0},
    {"siv2",        kFiltered, Range(1e-6f, 3),     SetF<&B::SweepRate2>, 0},
    {"siswpsi",     kFiltered, Range(0.001f, 0.02f), SetF<&B::SampleInterval2>, 0},
    {"siswpsi2",    kFiltered, Range(0.001f, 0.02f), SetF<&B::SampleWidth>, 0},
    {"sistpsi",     kFiltered, Range(0.0005f, 10),  SetF<&B::StepTime1>, 0},
    {"sistpsi2",    kFiltered, Range(0.0005f, 10),  SetF<&B::StepTime2>, 0},
    {"siqt",        kFiltered, Range(0, 50000),     SetF<&B::QuietTime>, 0},
    {"siqt2",       kFiltered, Range(0, 50000),     SetF<Disp::Member::RunDuration>, 0},
    {"siseg",       kFiltered, Range(1, 100),       SetF<Disp::Member::Segments>, 0},
    {"siseg2",      kFiltered, Range(1, 100),       SetF<&B::Cycles2>, 0},
    {"sipw",        kFiltered, Range(0.01f, 1000),  SetF<&B::PulseWidth>, 0},
    {"sipw2",       kFiltered, Range(0.01f, 1000),  SetF<&B::PulseWidth2>, 0},
    {"siswpstp",    kFiltered, Range(0, 1),         SetT<&B::ScanDirection>, 0},
    {"siswpstp2",   kFiltered, Range(0, 1),         SetT<&B::SetupFlagB>, 0},
    {"sidelay",     kFiltered, Range(0, 10000),     MacroInterrogationDelay, 0},
    {"simanual",    kFiltered, NoParameter(),       SetFlag<Disp::Member::ProbeMode>, 1},
    {"siocp",       kFiltered, Range(-10, 10),      MacroInterrogationOcp, 0},
    {"sieiincr",    kFiltered, Range(-0.2f, 0.2f),  AddF<&B::SweepInitE1>, 0},
    {"siei2incr",   kFiltered, Range(-0.2f, 0.2f),  AddF<&B::SweepInitE2>, 0},
    {"siefincr",    kFiltered, Range(-0.2f, 0.2f),  AddF<&B::SweepFinalE1>, 0},
    {"sief2incr",   kFiltered, Range(-0.2f, 0.2f),  AddF<&B::SweepFinalE2>, 0},
};
// clang-format on
}  // namespace

// The span refers to the table itself, which lasts as long as the program, so callers may keep it.
// Each row's last number reaches its handler as the third argument; that is how one function
// serves several keywords.
std::span<const MacroKeyword> SettingKeywords() {
    return kRows;
}

// Turns a sensitivity written in a macro into the code stored per impedance band. The work is done
// in a temporary record, so the document's own sensitivity is not touched.
int MacroSensitivityCode(const CEcDoc& doc, float value) {
    CParam23F rec;
    // The model and the technique are filled in before the snap so that the record describes the
    // current setup when its sensitivity is matched. The technique is the one set when the line
    // executes, so "impsens" lines belong after "tech".
    rec.InstrumentModel = doc.m_setup.InstrumentModel;
    rec.TechniqueId = doc.m_setup.TechniqueId;
    rec.Sensitivity = value;
    rec.SnapSensitivity();
    // The offset moves the first index, 0, to code 2 and the next to 3, which keeps these codes
    // apart from the 0 that means automatic. Code that reads the bands has to subtract the same 2
    // to get the index back.
    return rec.SensitivityIndex + 2;
}

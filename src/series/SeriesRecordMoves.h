#pragma once
#include "series/SeriesRecord.h"

// The moves of the fields that the records with the long field names (m_fInitE,
// m_fSampleInterval, m_iSensitivity, ...) pass to their dialogs the same way. A record builds
// its move table in a class derived from this one, names these moves as they stand and writes
// out only its own; a record that moves one of them otherwise declares its own of that name.
struct SeriesMoveNames {
    RecordMove init = Mv("m_fInitE", "m_fInitE");
    RecordMove fin = Mv("m_fFinalE", "m_fFinalE");
    RecordMove high = Mv("m_fHighE", "m_fHighE");
    RecordMove low = Mv("m_fLowE", "m_fLowE");
    RecordMove rate = Mv("m_fScanRate", "m_fScanRate");
    RecordMove quiet = Mv("m_fQuietTime", "m_fQuietTime");
    RecordMove sens = Mv("m_iSensitivity", "m_iSensitivity");
    RecordMove si = Mv("m_fSampleInterval", "m_fSampleInterval");
    RecordMove incr = Mv("m_fIncrE", "m_fIncrE");
    RecordMove amp = Mv("m_fAmplitude", "m_fAmplitude");
    RecordMove freq = Mv("m_fFrequency", "m_fFrequency");
    RecordMove width = Mv("m_fPulseWidth", "m_fPulseWidth");
    RecordMove sampling = Mv("m_fSamplingWidth", "m_fSamplingWidth");
    RecordMove run = Mv("m_fRunTime", "m_fRunTime");
    RecordMove aux = Mv("m_bAuxiliarySignalRecording", "m_bAuxiliarySignalRecording");
    RecordMove autoSens = Mv("m_bAutoSensitivityScale", "m_bAutoSens");
    RecordMove scales = Mv("m_iScales", "m_iScalesDuringRun", ParamConv::ScalesIndex);
    RecordMove bias = Mv("m_iBiasDCCurrent", "m_iBiasDcCurrent");
    RecordMove oc = Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning");
    RecordMove cycles = Mv("m_fNumberOfCycles", "m_iNoOfCycles", ParamConv::Truncate);

    // The sweep segments into an int member, stored back into the cycle count as well.
    static RecordMove segs(const char* member) {
        return Also(Mv("m_fSweepSegments", member, ParamConv::Truncate), "m_fNumberOfCycles");
    }
};

// The moves a record builds once: `Make` derives from SeriesMoveNames and its call operator
// returns them.
template <class Make>
const auto& MovesOnce() {
    static const auto moves = Make()();
    return moves;
}

// A table (rows, a scale) built on first use and kept: `make` returns it.
template <auto make>
const auto& Once() {
    static const auto value = make();
    return value;
}

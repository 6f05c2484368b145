/*
 * Lays out the data information dialog once, in the constructor: every label is bound to the
 * address of a member, so the values shown are those in the object's own fields. Two counters run
 * through the whole list, one for control ids and one for position, which makes the order of the
 * calls the layout.
 */
#include "datafile/DataInfo.h"

namespace {
// Paired by index with m_nProc, so label 6, "Integration", belongs to m_nProc[6]; reordering one
// without the other puts a tick beside the wrong step.
constexpr const char* kProcLabels[18] = {"Smoothing",
                                         "1st Derivative",
                                         "2nd Derivative",
                                         "3rd Derivative",
                                         "4th Derivative",
                                         "5th Derivative",
                                         "Integration",
                                         "Semi-integral",
                                         "Semi-derivative",
                                         "Interpolation",
                                         "Baseline Correction",
                                         "Point Removing",
                                         "Point Modifying",
                                         "Background Subtraction",
                                         "Signal Averaging",
                                         "Fourier Spectrum",
                                         "X Math",
                                         "Y Math"};
constexpr const char* kDateLabels[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
}  // namespace

CDataInfo::CDataInfo() : Dialog(kResourceId, "Data Information") {
    // Texts get ids 1000 to 1003, sources 1004 to 1007, processing 1008 to 1025, date 1026 to 1031
    // and the last four 1032 to 1035. An insertion moves every later id.
    int order = 1, id = 1000;
    AddText("Data Name", id++, &m_strDataName, order++);
    AddText("Header", id++, &m_strHeader, order++);
    AddText("Note", id++, &m_strNote, order++);
    AddText("Serial Number", id++, &m_strSerialNumber, order++);
    AddCheck("Experiment", id++, &SourceExperiment, order++);
    AddCheck("Internal Dummy Cell", id++, &SourceIntDummy, order++);
    AddCheck("Simulation", id++, &SourceSimulation, order++);
    AddCheck("Fitting", id++, &SourceFit, order++);
    for (int i = 0; i < 18; ++i) AddCheck(kProcLabels[i], id++, &m_nProc[i], order++);
    for (int i = 0; i < 6; ++i) AddInt(kDateLabels[i], id++, &DateTime[i], order++);
    AddInt("Model", id++, &DataModel, order++);
    AddInt("Model Letter", id++, &ModelLetter, order++);
    AddInt("ROM Vers", id++, &m_nRomVersion, order++);
    AddInt("Prog Vers", id++, &m_nProgVersion, order++);
    AddButton("OK", 1);
}

#include "app/DocParamSets.h"

#include <algorithm>
#include <string>

#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunSettings.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "platform/FreshMemory.h"

namespace {
struct TextPair {
    std::string DocDataSet::*setup;
    std::string DocDataSet::*data;
};
constexpr TextPair kTextPairs[] = {
    {&DocDataSet::m_strTechShortName, &DocDataSet::m_strDataTechShortName},
    {&DocDataSet::m_strTechLongName, &DocDataSet::m_strDataTechLongName},
    {&DocDataSet::m_strHeader, &DocDataSet::m_strDataHeader},
    {&DocDataSet::m_strNote, &DocDataSet::m_strDataNote},
    {&DocDataSet::m_strGraphCaption1, &DocDataSet::m_strDataGraphCaption1},
    {&DocDataSet::m_strGraphCaption2, &DocDataSet::m_strDataGraphCaption2},
    {&DocDataSet::m_strGraphCaption3, &DocDataSet::m_strDataGraphCaption3},
    {&DocDataSet::m_strGraphCaption4, &DocDataSet::m_strDataGraphCaption4},
    {&DocDataSet::m_strSerialNumber, &DocDataSet::m_strDataSerialNumber},
};

// Points to copy between two arrays of the data set: the process data length, never more
// than the data set's own arrays hold.
size_t ArrayPoints(const DocDataSet& set, long limit = -1) {
    long n = std::min<long>(g_nDataLength, set.m_nCapacity);
    if (limit >= 0) n = std::min(n, limit);
    return n > 0 ? size_t(n) : 0;
}

// Only the pages that differ are written: an opened file's arrays, which share their pages
// until one is written, go on sharing them.
void CopyArray(const float* from, float* to, size_t n) {
    if (n && from && to) CopyValues(to, from, n * sizeof(float));
}
}  // namespace

void DocSetDefaultParameters(DocDataSet& set, DocRunSettings& run, DocPlotState& plot,
                             DocFileNames& names) {
    // Data held stay what they are: the next run's technique and defaults go to the setup set
    // alone, and the data's own parameters take over the description of the stored values
    // (once: a second change finds the setup set already made over).
    const EcParamBlock& s = set.m_setup;
    const bool held = s.PointCount > 0 || s.SecondSetPointCount > 0 || s.ThirdSetPointCount > 0;
    if (held && !set.DataParamsWhole())
        set.TakeDataParams(FileParamBlock(set.m_setup, set.DataParams()), true);
    const bool keep = set.DataParamsWhole();
    ResetSetupDefaults(set.NextRunParams(SetupWriter::Defaults));

    run.m_bUseOcpAsInitE = run.m_bOcpRelative = run.m_bInitEOcpOffset = 0;
    run.m_bFinalEOcpOffset = run.m_bHighEAtOcp = run.m_bLowEAtOcp = 0;
    run.m_bStabCapAuto = 1;
    run.m_bStabCapOn = 0;
    run.m_bIrCompTestHeld = run.m_bIrCompNextRun = run.m_nIrCompWord = 0;
    run.m_nIrCompMethod = 0;
    run.m_nIrCompCellRc = 6;
    run.m_nIrCompState = 0;
    set.m_bZeroCorrValid = 0;
    plot.m_nGraphWordA = plot.m_nGraphWordC = 0;
    plot.m_nGraphWordB = kFirstForm;
    plot.m_nGraphWordD = plot.m_nGraphWordE = 0;
    for (int& s : run.m_nImpSensitivity) s = 0;

    TechniqueDocWords words;
    ApplyTechniqueDefaults(set.NextRunParams(SetupWriter::Defaults), words);
    plot.m_nGraphWordA |= words.m_nGraphWordA;
    plot.m_nGraphWordB |= words.m_nGraphWordB;
    plot.m_nGraphWordD |= words.m_nGraphWordD;
    run.m_bStabCapOn |= words.m_bStabCapOn;

    // The data set goes on describing the display arrays of data kept.
    if (!keep)
        RefreshDataFromSetup(set.m_setup, set.DataSetParams(DataSetWriter::Defaults),
                             run.m_nIrCompMethod);
    // The window no longer stands for the file its data came from (data kept are now shown
    // apart from the setup set): opening it again reads it into a window of its own.
    set.NewDataWritten();

    plot.m_nSecmGridStyle = 2;
    plot.m_nSecmColorBar = 0;
    plot.m_nSecmPlotSetting = 1;
    if (!keep) names.m_strDataName = "Empty";
}

void DocCopySetupToData(DocDataSet& set, DocRunSettings& run, long points) {
    for (const TextPair& t : kTextPairs) set.*t.data = set.*t.setup;
    set.m_strDataGraphCaption5 = GraphPrefs().refElectrode;
    CopySetupBlockToData(set.m_setup, set.DataSetParams(DataSetWriter::SetupTaken),
                         run.m_bIrCompAuto, run.m_nIrCompMethod);
    set.TakeDataParams(set.m_data);
    const size_t n = ArrayPoints(set, points);
    CopyArray(set.AcqX(), set.m_pDataX.get(), n);
    CopyArray(set.AcqY(), set.m_pDataY.get(), n);
}

void DocCopySetupToData(DocDataSet& set, DocRunSettings& run, bool arrays) {
    DocCopySetupToData(set, run, arrays ? -1L : 0L);
}

void DocTakeRunParams(DocDataSet& set, const DocRunSettings& run) {
    EcParamBlock params = set.m_data;
    CopySetupBlockToData(set.m_setup, params, run.m_bIrCompAuto, run.m_nIrCompMethod);
    set.TakeDataParams(params);
}

void DocTakeHeldDisplay(DocDataSet& set, const EcParamBlock& shown) {
    if (set.DataParamsWhole()) set.TakeDataParams(shown, true);
}

void DocCopyDataToSetup(DocDataSet& set, DocRunSettings& run, bool arrays) {
    for (const TextPair& t : kTextPairs) set.*t.setup = set.*t.data;
    GraphPrefs().refElectrode = set.m_strDataGraphCaption5;
    CopyDataBlockToSetup(set.m_data, set.NextRunParams(SetupWriter::DataDescribed),
                         run.m_bIrCompAuto, run.m_nIrCompMethod);
    set.TakeDataParams(set.m_data);
    if (!arrays) return;
    const size_t n = ArrayPoints(set);
    const DocDataSet::StoredValues stored = set.NewStoredValues();
    CopyArray(set.m_pDataX.get(), stored.x, n);
    CopyArray(set.m_pDataY.get(), stored.y, n);
}

// View/Data Information: the data set's description, read-only.
#include <algorithm>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "datafile/DataInfo.h"

// Collects the data set's texts, run parameters, processing history, date and version numbers in a
// local CDataInfo, then shows it as a modal dialog. A value has to be set before DoModal to appear
// in it.
void DocDataSet::OnViewDatainformation(const DocRunState&, const DocFileNames& names) {
    CDataInfo info;
    info.m_strDataName = names.m_strDataName;
    info.m_strHeader = m_strHeader;
    info.m_strNote = m_strNote;
    info.m_strSerialNumber = m_strSerialNumber;
    const EcParamBlock& p = m_setup;
    info.SourceExperiment = p.SourceExperiment;
    info.SourceIntDummy = p.SourceIntDummy;
    info.SourceSimulation = Disp::SimulatedData(p);
    info.SourceFit = Disp::FittedData(p);
    // kProcessingHistory holds pointers to members of the parameter block, so its order decides
    // which m_nProc slot each step fills.
    for (int i = 0; i < kProcessingStepCount; ++i) info.m_nProc[i] = p.*kProcessingHistory[i];
    const DataSetTime date = DataSetTimeOf(p);
    std::copy(date.begin(), date.end(), info.DateTime);
    info.DataModel = p.DataModel;
    info.ModelLetter = p.ModelLetter;
    info.m_nRomVersion = m_nRomVersion;
    info.m_nProgVersion = m_nProgVersion;
    info.DoModal();  // read-only: nothing comes back
}

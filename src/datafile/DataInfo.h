#pragma once
#include <string>

#include "platform/Dialog.h"

// View/Data Information: a read-only view of the data set's descriptors. Nothing is read back.
class CDataInfo : public Dialog {
public:
    CDataInfo();

    std::string m_strDataName, m_strHeader, m_strNote, m_strSerialNumber;
    int SourceExperiment = 0, SourceIntDummy = 0, SourceSimulation = 0, SourceFit = 0;
    int m_nProc[18] = {};  // ProcSmoothing .. ProcYMath in block order
    int DateTime[6] = {};
    int DataModel = 0, ModelLetter = 0, m_nRomVersion = 0, m_nProgVersion = 0;

    static constexpr int kResourceId = 145;
};

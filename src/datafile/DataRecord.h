#pragma once
#include <algorithm>
#include <vector>

#include "app/EcParamBlock.h"
#include "datafile/DataFile.h"
#include "results/RecordArrays.h"

// One further data file loaded for drawing or printing (overlay, parallel and channel plots,
// batch printing). The loader fills m_file; CEcDoc::PrepareRecordDisplayData copies the raw
// arrays into the display arrays and derives them there, so the document's own data set and
// arrays stay as they are.
class DataRecord {
public:
    CDataFile m_file;             // parameters in the data-set role, texts, raw X/Y as loaded
    std::vector<float> m_x, m_y;  // display arrays, the size of the raw arrays
    int m_nPlotMode = 0;          // the plot mode the record is drawn in (3 when a form asks)

    EcParamBlock& Params() { return m_file.m_data; }
    const EcParamBlock& Params() const { return m_file.m_data; }
    // Stored points: the smaller raw array (k x N values as the file holds them).
    long Stored() const { return long(std::min(m_file.m_rawX.size(), m_file.m_rawY.size())); }
    // The arrays the derivation reads and writes, named for the message memory by file and
    // header.
    RecordArrays Arrays() {
        return {&m_file.m_data, &m_file.m_rawX, &m_file.m_rawY, &m_x, &m_y, &m_nPlotMode,
                "record:" + m_file.m_file.GetFilePath() + ":" + m_file.m_strHeader};
    }
};

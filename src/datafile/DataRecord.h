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

    // Values read in place of the vectors: the arrays of data a window holds, which a record
    // drawing them as their own file's page reads where they lie instead of copying them.
    struct ValuesView {
        const float* x = nullptr;
        const float* y = nullptr;
        long n = 0;
    };
    ValuesView m_rawView;    // in place of m_file.m_rawX and m_rawY
    ValuesView m_shownView;  // in place of m_x and m_y (a derivation that left them as stored)

    EcParamBlock& Params() { return m_file.m_data; }
    const EcParamBlock& Params() const { return m_file.m_data; }
    // Stored points: the smaller raw array (k x N values as the file holds them).
    long Stored() const {
        if (m_rawView.x) return m_rawView.n;
        return long(std::min(m_file.m_rawX.size(), m_file.m_rawY.size()));
    }
    const float* RawX() const { return m_rawView.x ? m_rawView.x : m_file.m_rawX.data(); }
    const float* RawY() const { return m_rawView.x ? m_rawView.y : m_file.m_rawY.data(); }
    // The display arrays and the points they hold.
    const float* ShownX() const { return m_shownView.x ? m_shownView.x : m_x.data(); }
    const float* ShownY() const { return m_shownView.x ? m_shownView.y : m_y.data(); }
    long ShownCount() const {
        return m_shownView.x ? m_shownView.n : long(std::min(m_x.size(), m_y.size()));
    }
    // The arrays the derivation reads and writes, named for the message memory by file and
    // header.
    RecordArrays Arrays() {
        return {&m_file.m_data, &m_file.m_rawX, &m_file.m_rawY, &m_x, &m_y, &m_nPlotMode,
                "record:" + m_file.m_file.GetFilePath() + ":" + m_file.m_strHeader};
    }
};

/*
 * Reads a further data file into a record, choosing the format by extension, through a reader that
 * SetRecordReader can replace for the whole program.
 */
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "datafile/RecordReader.h"

namespace {
RecordReader* g_recordReader = nullptr;
}

RecordReader& CurrentRecordReader() {
    static DataFileRecordReader reader;
    return g_recordReader ? *g_recordReader : reader;
}

void SetRecordReader(RecordReader* reader) {
    // Only the pointer is kept, so the reader must outlive its use here.
    g_recordReader = reader;
}

int DataFileRecordReader::ReadRecord(const std::string& path, CDataFile& out) {
    if (DataFileDoc::ExtensionOf(path) == ".xy") {
        CDataFile rec;
        if (!rec.ReadCompactXy(path)) return 0;
        out = std::move(rec);
        return 1;
    }
    // Reading goes into a local record, and `out` is assigned only after success.
    CDataFile rec;
    rec.m_bLoading = 1;
    rec.m_bShowErrors = 0;
    // Values the caller takes elsewhere (a block its arrays are views of) go there.
    rec.m_nCapacity = out.m_nCapacity;
    rec.m_pInto = out.m_pInto;
    if (!rec.m_file.Open(path, DataFileHandle::kRead) || !rec.SerializeBin()) return 0;
    out = std::move(rec);
    return 1;
}

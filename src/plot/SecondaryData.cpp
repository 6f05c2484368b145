// Further data files of the overlay, parallel and channel plots: each is read into a record of
// its own and derived there, so the document's data set and arrays are never written.
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "datafile/RecordReader.h"
#include "datafile/DataRecord.h"

int DocFileNames::LoadSecondaryData(DataRecord& record) {
    CEcDoc& doc = DocOf(*this);
    ParseSelectedFiles();
    DataRecord loaded;
    if (!CurrentRecordReader().ReadRecord(FileNamesOf(doc).m_strWorkPath, loaded.m_file)) return 0;
    DataSetOf(doc).PrepareRecordDisplayData(loaded);
    record = std::move(loaded);
    return 1;
}

// Further data files of the overlay, parallel and channel plots: each is read into a record of
// its own and derived there, so the document's data set and arrays are never written.
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "datafile/RecordReader.h"
#include "datafile/DataRecord.h"

int DocFileNames::LoadSecondaryData(DataRecord& record, DocDataSet& set) {
    ParseSelectedFiles();
    DataRecord loaded;
    if (!CurrentRecordReader().ReadRecord(m_strWorkPath, loaded.m_file)) return 0;
    set.PrepareRecordDisplayData(loaded);
    record = std::move(loaded);
    return 1;
}

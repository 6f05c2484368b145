// A further data file's record handed to the derivation by its arrays.
#include "datafile/DataRecord.h"

#include "app/DocDataSet.h"

void DocDataSet::PrepareRecordDisplayData(DataRecord& record) {
    CEcDoc& doc = DocOf(*this);
    Derive::PrepareRecord(doc, record.Arrays());
}

void DocDataSet::SelectRecordSegmentRange(DataRecord& record, int firstSegment, int lastSegment) {
    CEcDoc& doc = DocOf(*this);
    Derive::SelectRecordSegments(doc, record.Arrays(), firstSegment, lastSegment);
}

// A further data file's record handed to the derivation by its arrays.
#include "datafile/DataRecord.h"

#include "app/DocDataSet.h"

void DocDataSet::PrepareRecordDisplayData(DataRecord& record) {
    Derive::PrepareRecord(*this, record.Arrays());
}

void DocDataSet::SelectRecordSegmentRange(DataRecord& record, int firstSegment, int lastSegment) {
    Derive::SelectRecordSegments(*this, record.Arrays(), firstSegment, lastSegment);
}

// A further data file's record handed to the derivation by its arrays.
#include "datafile/DataRecord.h"

#include "app/EcDoc.h"

void CEcDoc::PrepareRecordDisplayData(DataRecord& record) {
    Derive::PrepareRecord(*this, record.Arrays());
}

void CEcDoc::SelectRecordSegmentRange(DataRecord& record, int firstSegment, int lastSegment) {
    Derive::SelectRecordSegments(*this, record.Arrays(), firstSegment, lastSegment);
}

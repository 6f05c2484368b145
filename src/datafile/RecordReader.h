#pragma once
#include <string>

class CDataFile;

// Reads a further data file (overlay, parallel plot, printing) into a record, silently:
// the document's own data set is never touched. 1 when the record holds the file.
class RecordReader {
public:
    virtual ~RecordReader() = default;
    // An ".xy" name is an X-Y plot's file; every other name is read as ".bin".
    virtual int ReadRecord(const std::string& path, CDataFile& out) = 0;
};

// ".bin" files through the gate and the bounds, ".xy" files for X-Y plots.
class DataFileRecordReader : public RecordReader {
public:
    int ReadRecord(const std::string& path, CDataFile& out) override;
};

RecordReader& CurrentRecordReader();
void SetRecordReader(RecordReader* reader);  // nullptr restores the data-file reader

#pragma once
#include <string>

class CDataFile;

// Reads a further data file (overlay, parallel plot, printing) into a record, silently:
// the document's own data set is never touched. 1 when the record holds the file.
class RecordReader {
public:
    virtual ~RecordReader() = default;
    // An ".xy" name is an X-Y plot's file; every other name is read as ".bin". When `out`
    // comes with a capacity and a sink (m_nCapacity, m_pInto), a ".bin" file's X and Y values
    // go to the sink and m_nPlacedX, m_nPlacedY count them; otherwise they fill its vectors.
    virtual int ReadRecord(const std::string& path, CDataFile& out) = 0;
};

// ".bin" files through the gate and the bounds, ".xy" files for X-Y plots.
class DataFileRecordReader : public RecordReader {
public:
    int ReadRecord(const std::string& path, CDataFile& out) override;
};

RecordReader& CurrentRecordReader();
void SetRecordReader(RecordReader* reader);  // nullptr restores the data-file reader

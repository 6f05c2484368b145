#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/DataFile.h"

class BinaryReader;

// The technique gate every reader asks: 1 when the id may enter a document.
using TechniqueGate = int (*)(int techniqueId);
// The program's gate (the offered techniques).
int DataFileGate(int techniqueId);

struct DataReadOptions {
    TechniqueGate gate = DataFileGate;  // null: every id passes (tests of the structure)
    long capacity = 0;                  // points per array of the receiver; 0: no limit
    int signature = DataFileLayout::kTypeCode;
    bool checkCrc = true;  // off only for fuzzing, so mutations reach the structure
    // With a capacity: where the X and Y values go in place of the record's vectors (the
    // record's m_nPlacedX, m_nPlacedY count them).
    ValueSink* into = nullptr;
    // Where a refused file's fault is told, naming the field, when one field is at fault.
    std::string* why = nullptr;
};

// Reads one ".bin" file from the reader (a file or bytes in memory). The record changes only
// when the whole file has passed (Ok, or PointsPastTheSweep for a whole sweep whose values
// plan fewer points than it holds); nothing is shown.
// Whether a sweep's values plan at least the points it holds (give or take the few a whole
// run adds); data that are shown whole, or whose values plan nothing, always pass.
bool SweepPlanHoldsThePoints(const EcParamBlock& p);

DataFileStatus ReadDataFile(BinaryReader& in, CDataFile& out, const DataReadOptions& options);
DataFileStatus ReadDataFile(const uint8_t* data, size_t size, CDataFile& out,
                            const DataReadOptions& options);

// The arrays a file stores, where they are: the record's own, or a document's, so that a
// save copies none of them.
struct DataArrays {
    const float* x = nullptr;
    size_t nx = 0;
    const float* y = nullptr;
    size_t ny = 0;
    const float* aux = nullptr;
    size_t naux = 0;
};
DataArrays ArraysOf(const CDataFile& record);

// Writes the record to a handle opened for writing (the header last), with the record's
// arrays or the given ones. 1 on success.
int WriteDataFile(const CDataFile& record, DataFileHandle& out);
int WriteDataFile(const CDataFile& record, const DataArrays& arrays, DataFileHandle& out);
// The file's bytes in memory (tests, fixtures, fuzzing seeds).
std::vector<uint8_t> DataFileBytes(const CDataFile& record);

// Values per array the writer stores for a data set: k times the point count, k from the
// technique and the flags that double the arrays.
long StoredValuesPerArray(const EcParamBlock& p);

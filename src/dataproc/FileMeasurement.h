#pragma once
#include <cstdint>
#include <string>

#include "kernels/DataProc.h"

struct EcParamBlock;

// The peaks of one stored data file, as the report and the time series measure them.
struct FilePeaks {
    int count = 0;
    float x[CDataProc::kMaxPeaks] = {}, height[CDataProc::kMaxPeaks] = {};
    int64_t stamp = 0;  // FileStamp of the acquisition date and time
    // The run marked its readings in the file's note: some passed the converter's full scale,
    // or came out of the instrument's form. Saturated ones are in the data, so the peaks may
    // rest on them; the ones out of form that the note names are left out.
    bool overflowed = false, badReadings = false;
    // The peak shape the file's own results (the plot's result panel, its listing) measure by.
    int ownShape = 0;
};

// The points one peak search covers: one sweep (the first shown segment) of a cyclic or
// staircase sweep, else the whole record; always inside [0, n).
struct SearchRange {
    int start = 0, end = 0;
    float peakDir = 0;  // the search's direction selector for that sweep
};
SearchRange FileSearchRange(const EcParamBlock& p, int n);

// Reads the file, turns the current into its semi-derivative (dataType 1) or derivative (2)
// and searches its peaks with the given shape. False when the file is skipped: it cannot
// be opened, the reader refused it (after the reader's own message) or its technique is not
// one whose peaks are measured.
bool MeasureFilePeaks(const std::string& path, int peakShape, int dataType, FilePeaks& out);

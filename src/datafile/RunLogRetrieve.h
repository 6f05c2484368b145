#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/EcParamBlock.h"
#include "datafile/DataFileFormat.h"

struct RunLogContents;
struct RunLogHeader;

// What a run log holds, made into a data set: the parse of File/Retrieve. Nothing here
// touches a document.
struct RetrievedRun {
    EcParamBlock set{};  // the setup set to commit
    std::string shortName, longName;
    std::vector<float> x, y;  // `capacity` values each, the rest zero
    int n = 0;                // points
    int width = 2;            // values per record
    bool overCapacity = false;
};

enum class RetrieveStatus {
    Ok,
    NotThisVersion,  // silent
    Gated,           // error 30
    NoPoints,        // error 29
};

// The run log held in memory (tests and fuzzing); 0 when shorter than the header.
int RunLogFromBytes(const uint8_t* data, size_t size, RunLogContents* out);
// How many values after the header File/Retrieve reads for a document of `capacity` points
// per array: none for another version or a technique the gate refuses, every one for the
// time-based techniques (they are folded), else what the arrays can hold.
uint64_t RunLogValuesWanted(const RunLogHeader& h, long capacity, TechniqueGate gate);
// Parses a run log for a document of `capacity` points per array; `base` is the setup set
// the technique's defaults are applied to.
RetrieveStatus ParseRunLog(const RunLogContents& log, const EcParamBlock& base, long capacity,
                           TechniqueGate gate, RetrievedRun& out);

class CEcDoc;

// File/Retrieve: the run log made the document's data set.
void OnFileRetrieve(CEcDoc& doc);
// The setup set and stored values of a retrieved run shown as the window's unsaved data.
void ShowRetrievedData(CEcDoc& doc);

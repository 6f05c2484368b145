#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/EcParamBlock.h"

struct DocDataSet;

// A further data file as its derivation sees it: the record's own parameter set, the arrays
// as loaded, the display arrays derived in place, the plot mode it is drawn in and the name
// the message memory knows it by. The record that owns these binds them. A record that needs
// no raw values afterwards may give its raw arrays as the display arrays (rawX == x): they
// are then derived in place instead of copied. A record that holds its values elsewhere (views
// of the block a file was read into) gives no vectors but `values` points at xValues and
// yValues, which are then its raw and display arrays both.
struct RecordArrays {
    EcParamBlock* params = nullptr;
    const std::vector<float>* rawX = nullptr;
    const std::vector<float>* rawY = nullptr;
    std::vector<float>* x = nullptr;
    std::vector<float>* y = nullptr;
    int* plotMode = nullptr;
    std::string identity;
    float* xValues = nullptr;
    float* yValues = nullptr;
    long values = 0;
};

// What a further file's derivation reads besides the file: the plot mode it is drawn in and
// what an overlay may follow of the document (whether it asks for values per area, under the
// Apply to Overlay setting, and its Data choice). The derivation sees the document through
// this alone, so a record derived from equal inputs and an unchanged file is the same record.
struct RecordInputs {
    int plotMode = 0;
    bool perAreaAsked = false, applyToOverlay = false;
    int32_t dataChoice = 0;
    bool operator==(const RecordInputs&) const = default;
    static RecordInputs Of(const DocDataSet& set);
};

namespace Derive {
// The raw arrays copied into the display arrays and derived there by the document's rules.
void PrepareRecord(DocDataSet& set, const RecordArrays& record);
void PrepareRecord(DocDataSet& set, const RecordInputs& in, const RecordArrays& record);
// The shown range of the record from the chosen sweep segments.
void SelectRecordSegments(DocDataSet& set, const RecordArrays& record, int firstSegment,
                          int lastSegment);
}  // namespace Derive

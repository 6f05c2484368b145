#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ParamFields.h"

// The document's flat record of technique parameters and data descriptors. The document
// keeps it twice: the setup set (what the next run uses) and the data set (what describes
// the data in memory). One struct holds the union of both sets' fields; the field table
// below says which set holds which field and in what order.
struct EcParamBlock {
#define QEL_PT_I int32_t
#define QEL_PT_F float
#define QEL_PARAM_MEMBER(name, type, ...) QEL_PT_##type name = 0;
    QEL_PARAM_FIELDS(QEL_PARAM_MEMBER)
#undef QEL_PARAM_MEMBER
#undef QEL_PT_I
#undef QEL_PT_F

    // The data holds n points and all of them are shown.
    void SetWholeCurve(int32_t n) {
        PointCount = n;
        DisplayFirstPoint = 0;
        DisplayLastPoint = n;
    }
};

// The processing history: one flag per Data Processing step the data went through, in the
// order the listings and the information box show them.
inline constexpr int kProcessingStepCount = 18;
inline constexpr int32_t EcParamBlock::*kProcessingHistory[kProcessingStepCount] = {
    &EcParamBlock::ProcSmoothing,       &EcParamBlock::ProcDerivative1,
    &EcParamBlock::ProcDerivative2,     &EcParamBlock::ProcDerivative3,
    &EcParamBlock::ProcDerivative4,     &EcParamBlock::ProcDerivative5,
    &EcParamBlock::ProcIntegration,     &EcParamBlock::ProcSemiIntegral,
    &EcParamBlock::ProcSemiDerivative,  &EcParamBlock::ProcInterpolation,
    &EcParamBlock::ProcBaseline,        &EcParamBlock::ProcPointRemoving,
    &EcParamBlock::ProcPointModifying,  &EcParamBlock::ProcBackgroundSubtraction,
    &EcParamBlock::ProcSignalAveraging, &EcParamBlock::ProcFourierSpectrum,
    &EcParamBlock::ProcXMath,           &EcParamBlock::ProcYMath};

// A data set that a run or a simulation makes has no processing behind it.
inline void ClearProcessingHistory(EcParamBlock& b) {
    for (int32_t EcParamBlock::*step : kProcessingHistory) b.*step = 0;
}

// When the data set was made (year, month, day, hour, minute, second): what tells one run's
// data from another's wherever they are kept, read or named.
using DataSetTime = std::array<int32_t, 6>;
inline DataSetTime DataSetTimeOf(const EcParamBlock& b) {
    return {b.DateTime1, b.DateTime2, b.DateTime3, b.DateTime4, b.DateTime5, b.DateTime6};
}

enum class ParamType : uint8_t { Int, Float };
enum class ParamCopy : uint8_t {
    Both,         // both copies move it
    DataToSetup,  // only the data -> setup copy moves it
    None,         // neither copy moves it (or the document sets it itself)
};

struct ParamField {
    const char* name;
    ParamType type;
    int group;  // 1 mode flags, 2 header, 3 values, 4 int table, 5 step tables
    bool inSetup, inData;
    int setupOrder;  // position in the setup set, -1 when absent
    int dataOrder;   // position in the data set, -1 when absent
    size_t offset;   // offset in EcParamBlock
    double defaultValue;
    bool resetByDefaults;      // SetDefaultParameters sets the setup field
    bool refreshedByDefaults;  // SetDefaultParameters copies it into the data set
    ParamCopy copy;
};

// Group 1 occupies 88 positions in each set; positions past the listed flags hold nothing.
inline constexpr int kParamGroup1Positions = 88;

// The table in union order (setup order with the data-only fields at their data place).
const std::vector<ParamField>& ParamFieldTable();
// The fields of each set in that set's order.
const std::vector<const ParamField*>& SetupParamFields();
const std::vector<const ParamField*>& DataParamFields();
// Case-sensitive lookup by field name; null when unknown.
const ParamField* FindParamField(const std::string& name);

// The fields a file written from the document takes from the setup set: what the stored
// values are now (point counts, processing history, how they were made) and how they are
// shown (display form, shown range, axes, peak search, electrode area). No Setup dialog or
// macro parameter line writes them without the stored values changing too. Every other field
// is a parameter of the run, simulation or file the data came from.
bool DescribesStoredValues(const ParamField& field);
// The parameter block of a file written from the document: the data's own parameters
// (`dataParams`) with the fields DescribesStoredValues names taken from `shown`.
EcParamBlock FileParamBlock(const EcParamBlock& shown, const EcParamBlock& dataParams);

double GetParamValue(const EcParamBlock& block, const ParamField& field);
// Ints take the value truncated toward zero.
void SetParamValue(EcParamBlock& block, const ParamField& field, double value);
inline int32_t* ParamInt(EcParamBlock& b, const ParamField& f) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&b) + f.offset);
}
inline float* ParamFloat(EcParamBlock& b, const ParamField& f) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&b) + f.offset);
}

// The document words that the technique defaults switch on (the document resets them to 0
// first and passes them in; the overrides set the ones the technique names to 1).
struct TechniqueDocWords {
    int m_nGraphWordA = 0;
    int m_nGraphWordB = 0;
    int m_nGraphWordD = 0;
    int m_bStabCapOn = 0;
};

// The block part of CEcDoc::SetDefaultParameters: the setup defaults (SampleWidth and
// IncrTime after g_nLineFrequency), RevScanSpeed and SpecialAnalysisWord 0, the overrides
// of setup.TechniqueId, then the refresh of the data set (IrCompMethod from irCompMethod).
// The caller resets its own document settings before (they include m_nIrCompMethod and the
// graph words) and sets m_strDataName and the SECM plot words after.
void SetDefaultParameterSets(EcParamBlock& setup, EcParamBlock& data, int irCompMethod,
                             TechniqueDocWords& docWords);
// The single steps, for callers and tests that need them apart.
void ResetSetupDefaults(EcParamBlock& setup);
void ApplyTechniqueDefaults(EcParamBlock& setup, TechniqueDocWords& docWords);
void RefreshDataFromSetup(const EcParamBlock& setup, EcParamBlock& data, int irCompMethod);

// The block part of CEcDoc::CopySetupToData: every field both sets hold except PointCount2,
// RunResultValue and FileVersion; IrCompAuto, RdeRunOn (g_bRotateRun) and IrCompMethod from
// the document. Strings and arrays are the document's to copy.
void CopySetupBlockToData(const EcParamBlock& setup, EcParamBlock& data, int irCompAuto,
                          int irCompMethod);
// The reverse, plus PointCount2 and RunResultValue; IrCompAuto and IrCompMethod come back
// through the references and RdeRunOn into g_bRotateRun.
void CopyDataBlockToSetup(const EcParamBlock& data, EcParamBlock& setup, int& irCompAuto,
                          int& irCompMethod);

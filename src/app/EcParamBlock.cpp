/*
 * Turns the QEL_PARAM_FIELDS list into a runtime field table and uses its flags to reset, copy,
 * read and write parameter blocks. The table is built once, on first use, and the lookups, the
 * ordered set views and the stored-value list all hand out pointers into it. Defaults flow one
 * way: plain values go into the setup set, technique overrides go on top, and the flagged fields
 * are then refreshed into the data set. The copies between the two sets follow each field's copy
 * rule, while three data-only values travel through arguments and g_bRotateRun instead.
 */
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "app/DataFieldsToSetup.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

// The last letter of each constant is a code used in the field list. The macro below pastes that
// code onto the prefix, so a new code needs a constant for each prefix it is used with.
constexpr ParamType kTypeI = ParamType::Int;
constexpr ParamType kTypeF = ParamType::Float;
// One code picks a pair of flags: B gives true in both sets, S is setup only and D is data only.
constexpr bool kSetupB = true, kSetupS = true, kSetupD = false;
constexpr bool kDataB = true, kDataS = false, kDataD = true;
constexpr ParamCopy kCopyC = ParamCopy::Both, kCopyK = ParamCopy::DataToSetup,
                    kCopyN = ParamCopy::None;

// Both order positions start at -1 and are filled in once the sets are built, so a field absent
// from a set keeps -1 there.
#define QEL_PARAM_ENTRY(name, type, group, sets, def, reset, refresh, copy, ...)     \
    ParamField{#name,       kType##type, group,        kSetup##sets,                 \
               kData##sets, -1,          -1,           offsetof(EcParamBlock, name), \
               double(def), reset != 0,  refresh != 0, kCopy##copy},
const ParamField kFieldList[] = {QEL_PARAM_FIELDS(QEL_PARAM_ENTRY)};
#undef QEL_PARAM_ENTRY

// The pointers in setup, data and byName aim at elements of all. Moving a Tables keeps them valid
// because the vector's buffer moves along, but a copy would still point into the original.
struct Tables {
    std::vector<ParamField> all;
    std::vector<const ParamField*> setup, data;
    std::unordered_map<std::string, const ParamField*> byName;
};

// The data set keeps three runs of fields in another order than the setup set.
void MoveAfter(std::vector<const ParamField*>& order, const char* name, const char* after) {
    auto find = [&](const char* n) {
        return std::find_if(order.begin(), order.end(),
                            [&](const ParamField* f) { return std::strcmp(f->name, n) == 0; });
    };
    // Both names must be present in the list, since the results of the searches are used without a
    // test.
    auto it = find(name);
    const ParamField* moved = *it;
    order.erase(it);
    // The target is searched for after the erase, because erasing shifts the elements and
    // invalidates earlier iterators.
    order.insert(find(after) + 1, moved);
}

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables tb;
        // The vector must be complete before the loop below takes addresses, as later growth could
        // reallocate it and leave the pointers dangling.
        tb.all.assign(std::begin(kFieldList), std::end(kFieldList));
        for (const ParamField& f : tb.all) {
            if (f.inSetup) tb.setup.push_back(&f);
            if (f.inData) tb.data.push_back(&f);
            tb.byName[f.name] = &f;
        }
        // Data set: SourceSimulation, SourceFit, SourceIntDummy; and SampleWidth, RunTime,
        // Period, Amplitude.
        MoveAfter(tb.data, "SourceIntDummy", "SourceFit");
        MoveAfter(tb.data, "Amplitude", "Period");
        // Positions are numbered only after the moves, so dataOrder matches the final order. The
        // casts are valid because the elements belong to a non-const vector.
        for (size_t i = 0; i < tb.setup.size(); ++i)
            const_cast<ParamField*>(tb.setup[i])->setupOrder = int(i);
        for (size_t i = 0; i < tb.data.size(); ++i)
            const_cast<ParamField*>(tb.data[i])->dataOrder = int(i);
        return tb;
    }();
    return tables;
}

// Copies the raw four bytes, which suits int32_t and float alike, so no conversion can alter a
// value.
void CopyField(const EcParamBlock& from, EcParamBlock& to, const ParamField& f) {
    std::memcpy(reinterpret_cast<char*>(&to) + f.offset,
                reinterpret_cast<const char*>(&from) + f.offset, 4);
}

}  // namespace

const std::vector<ParamField>& ParamFieldTable() {
    return GetTables().all;
}
const std::vector<const ParamField*>& SetupParamFields() {
    return GetTables().setup;
}
const std::vector<const ParamField*>& DataParamFields() {
    return GetTables().data;
}

// Returns the table's own element, so the result can be compared by address with pointers from the
// other accessors.
const ParamField* FindParamField(const std::string& name) {
    const auto& map = GetTables().byName;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

namespace {
// Besides the processing history (kProcessingHistory):
constexpr const char* kStoredValueFields[] = {
    // How the stored values were made.
    "SourceExperiment", "SourceIntDummy", "SourceSimulation", "SourceFit",
    // How many there are.
    "PointCount", "PointCount2", "SecondSetPointCount", "ThirdSetPointCount",
    // How they are shown.
    "DisplayFirstPoint", "DisplayLastPoint", "SegmentSelect", "MarkerWord1", "MarkerWord2",
    "MarkerWord3", "MarkerWord4", "PlotWord1", "PlotWord2", "PeakWord1", "PeakWord2",
    "PeakWord3", "PeakShape", "PeakWidth", "PeakParam2", "PeakParam3", "PlotScale1",
    "PlotScale2", "CurrentDensity", "ShowAllPoints", "PlotCurveMode", "GraphOptionFlag1",
    "GraphOptionFlag2", "DisplayFlag1", "DisplayFlag2", "DisplayFlag3", "DisplayFlag4",
    "AxisOptionFlag1", "AxisOptionFlag2", "AxisOptionFlag3", "AxisReverseOption1",
    "AxisReverseOption2", "AuxAxisMinX", "AuxAxisMaxX", "AuxAxisMinY", "AuxAxisMaxY",
    "AuxAxisMinY2", "AuxAxisMaxY2", "FtWord1", "FtWord2", "FtWord3",
    // The chain of processing steps the stored values went through (the quantity they are).
    "SpareFlag11"};

// Collects the processing flags first and then the named fields, once, as pointers into the field
// table. A name the table doesn't know is skipped without notice, so a renamed field would drop
// out of the list.
const std::vector<const ParamField*>& StoredValueFields() {
    static const std::vector<const ParamField*> fields = [] {
        std::vector<const ParamField*> out;
        // Serves only to turn each member pointer into a byte offset, which is then matched
        // against the table's offsets.
        const EcParamBlock block{};
        for (int32_t EcParamBlock::*step : kProcessingHistory) {
            const size_t offset = size_t(reinterpret_cast<const char*>(&(block.*step)) -
                                         reinterpret_cast<const char*>(&block));
            for (const ParamField& f : ParamFieldTable())
                if (f.offset == offset) out.push_back(&f);
        }
        for (const char* name : kStoredValueFields)
            if (const ParamField* f = FindParamField(name)) out.push_back(f);
        return out;
    }();
    return fields;
}
}  // namespace

// Compares addresses, so the argument must be a reference to a table element. A copy of a
// ParamField gives false even when all its values match.
bool DescribesStoredValues(const ParamField& field) {
    const auto& fields = StoredValueFields();
    return std::find(fields.begin(), fields.end(), &field) != fields.end();
}

EcParamBlock FileParamBlock(const EcParamBlock& shown, const EcParamBlock& dataParams) {
    EcParamBlock out = dataParams;
    for (const ParamField* f : StoredValueFields()) CopyField(shown, out, *f);
    return out;
}

// Both types fit in a double exactly, so reading a field loses nothing.
double GetParamValue(const EcParamBlock& block, const ParamField& f) {
    const char* p = reinterpret_cast<const char*>(&block) + f.offset;
    if (f.type == ParamType::Int) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void SetParamValue(EcParamBlock& block, const ParamField& f, double value) {
    if (f.type == ParamType::Int) {
        // Out-of-range and NaN values would be undefined in the conversion.
        int32_t v = 0;
        // NaN fails both comparisons and stays 0. A value beyond the limits also becomes 0 and
        // isn't clamped: 1e12 stores 0, not 2147483647.
        if (value >= -2147483648.0 && value <= 2147483647.0) v = int32_t(value);
        *ParamInt(block, f) = v;
    } else {
        *ParamFloat(block, f) = float(value);
    }
}

void ResetSetupDefaults(EcParamBlock& setup) {
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup && f.resetByDefaults) SetParamValue(setup, f, f.defaultValue);
    // Both follow the mains period.
    if (g_nLineFrequency == 60) {
        // Written after the loop, so these win over any table default. The width is about one
        // mains period (1/60 s = 0.0167) and the increment about two (0.0333). Any frequency other
        // than 60 takes the 50 Hz values, 0.02 and 0.04.
        setup.SampleWidth = 0.0167f;
        setup.IncrTime = 0.0333333f;
    } else {
        setup.SampleWidth = 0.02f;
        setup.IncrTime = 0.04f;
    }
    setup.RevScanSpeed = 0;
    setup.SpecialAnalysisWord = 0;
    // An axis range held for one technique's data would cut or empty another's (a CV's
    // potentials over a step's seconds or a spectrum's ohms): each technique starts with its
    // axes free. The ranges stay, for a freeze set again.
    Disp::XFreeze(setup) = Disp::YFreeze(setup) = Disp::ZFreeze(setup) = 0;
}

// Writes only what differs from the plain defaults, so it must run after ResetSetupDefaults. It
// sets words in doc but clears none, so doc has to arrive zeroed. A technique without a case keeps
// the plain defaults.
void ApplyTechniqueDefaults(EcParamBlock& s, TechniqueDocWords& doc) {
    switch (s.TechniqueId) {
        case TechniqueId::Cv:  // CV
            s.PeakShape = 1;
            Disp::Segments(s) = 2;
            s.SweepSegments2 = 2;
            doc.m_nGraphWordD = 1;
            doc.m_nGraphWordA = 1;
            break;
        case TechniqueId::Lsv:  // LSV
            s.PeakShape = 1;
            doc.m_nGraphWordB = LsvForm::Start;
            doc.m_nGraphWordD = 1;
            doc.m_nGraphWordA = 1;
            break;
        case TechniqueId::Tafel:  // TAFEL
            doc.m_nGraphWordA = 1;
            s.ScanRate = 0.01f;
            break;
        case TechniqueId::Ca:  // CA
            Disp::Segments(s) = 2;
            s.SweepSegments2 = 2;
            break;
        case TechniqueId::Cc:  // CC
            s.SampleInterval = 0.00025f;
            s.SampleInterval2 = 0.00025f;
            Disp::Segments(s) = 2;
            s.SweepSegments2 = 2;
            break;
        case TechniqueId::Be:  // BE
            s.SampleInterval = 1;
            s.SampleInterval2 = 1;
            doc.m_bStabCapOn = 1;
            s.AutoSensitivity = 1;
            Disp::RunDuration(s) = 40000;
            break;
        case TechniqueId::Impedance:  // IMP
            s.LowFreq = 1;
            s.HighFreq = 100000;
            s.Amplitude = 0.005f;
            s.QuietTime = 2;
            s.FreqWord = 10;
            s.MeasTime = 1;
            for (float* c :
                 {&s.Cycles10M, &s.Cycles1M, &s.Cycles100K, &s.Cycles10K, &s.Cycles1K, &s.Cycles100,
                  &s.Cycles1, &s.Cycles2, &s.Cycles3, &s.Cycles4, &s.Cycles5, &s.Cycles6})
                *c = 1;
            // PointsPerDecade10M is not in this list and keeps the value the setup set already
            // held.
            for (int32_t* p : {&s.PointsPerDecade1M, &s.PointsPerDecade100k, &s.PointsPerDecade10k,
                               &s.PointsPerDecade1k, &s.PointsPerDecade100, &s.PointsPerDecade10,
                               &s.PointsPerDecade1, &s.PointsPerDecade0_1, &s.PointsPerDecade0_01,
                               &s.PointsPerDecade0_001, &s.PointsPerDecade0_0001})
                *p = 12;
            s.BiasMode = 2;
            break;
        case TechniqueId::ImpedanceTime:  // IMPT
            s.Amplitude = 0.005f;
            s.SampleInterval = 1;
            s.SampleInterval2 = 1;
            s.Frequency = 1000;
            Disp::RunDuration(s) = 1500;
            s.Cycles1 = 1;
            s.BiasMode = 2;
            break;
        case TechniqueId::Ocpt:  // OCPT
            s.LowE = -1;
            s.HighE = 1;
            s.SampleInterval = 0.1f;
            s.SampleInterval2 = 0.1f;
            s.QuietTime = 0;
            break;
        case TechniqueId::ImpedancePotential:  // IMPE
            s.Amplitude = 0.005f;
            s.IncrE = 0.05f;
            s.Frequency = 1000;
            s.Cycles1 = 5;
            s.BiasMode = 2;
            break;
        default:
            break;
    }
}

// Fields without the refresh flag keep what the data set had. The assignments after the loop
// override anything it copied into the same fields.
void RefreshDataFromSetup(const EcParamBlock& setup, EcParamBlock& data, int irCompMethod) {
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup && f.inData && f.refreshedByDefaults) CopyField(setup, data, f);
    // This field exists only in the data set, so the loop can't supply it.
    data.IrCompMethod = irCompMethod;
    data.Phase = 0;
    data.WithdrawDist = 50;
    data.EndCurrentLevel = 0;
    data.CurrentMax = 0.01f;
    Disp::TotalDataPoints(data) = 1;
}

// The order matters: the overrides must land on fresh defaults, and the refresh must see the
// overridden values. For impedance, PointsPerDecade1M becomes 12 in the setup set and so reaches
// the data set as 12.
void SetDefaultParameterSets(EcParamBlock& setup, EcParamBlock& data, int irCompMethod,
                             TechniqueDocWords& docWords) {
    ResetSetupDefaults(setup);
    ApplyTechniqueDefaults(setup, docWords);
    RefreshDataFromSetup(setup, data, irCompMethod);
}

void CopySetupBlockToData(const EcParamBlock& setup, EcParamBlock& data, int irCompAuto,
                          int irCompMethod) {
    // Fields marked DataToSetup are passed over here, so the data set keeps its own values for
    // them.
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup && f.inData && f.copy == ParamCopy::Both) CopyField(setup, data, f);
    data.IrCompAuto = irCompAuto;
    data.RdeRunOn = g_bRotateRun;
    data.IrCompMethod = irCompMethod;
}

// Moves the fields of both copy directions plus those marked DataToSetup. Setup-only fields and
// g_bRotateRun stay untouched.
void CopyDataFieldsToSetup(const EcParamBlock& data, EcParamBlock& setup) {
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup && f.inData && f.copy != ParamCopy::None) CopyField(data, setup, f);
}

// The three data-only values have no place in the setup set, so they leave through the references
// and the global.
void CopyDataBlockToSetup(const EcParamBlock& data, EcParamBlock& setup, int& irCompAuto,
                          int& irCompMethod) {
    CopyDataFieldsToSetup(data, setup);
    irCompAuto = data.IrCompAuto;
    irCompMethod = data.IrCompMethod;
    g_bRotateRun = data.RdeRunOn;
}

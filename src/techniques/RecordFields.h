#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

// The field table of a parameter record: one row per carried value, giving its name, type,
// count, defaults, where it mirrors (for the records a document loads and stores) and the
// role by which the shared check rules find it. One X-list per record declares the members
// in order and generates this table, so the constructor, the dumps and the dispatch all
// read the same rows.

enum class FieldType { Int, Float, Word };

// What a field means to the shared rules, whatever the record calls it.
enum class Role {
    None,
    Technique,
    Variant,
    InitE,
    FinalE,
    HighE,
    LowE,
    Polarity,
    Segments,
    Segments2,
    Cycles,
    QuietTime,
    ScanRate,
    SampleInterval,
    PulseWidth,
    RunTime,
    IncrE,
    Frequency,
    Amplitude,
    Sensitivity,
    SensIndex,
    Sensitivity2,
    SensIndex2,
    AutoSens,
    AuxRecording,
    FinalEOn,
    Scales,
    PulsePeriod,
    SamplingWidth,
    LowFrequency,
    HighFrequency,
    ImpMode,
    ChannelSwap,
    E2Scan,
    E2DiffScan,
};

// Up to sixteen default values; element k of a field takes the k-th, the last one repeats.
struct RecordDefaults {
    double v[16] = {};
    int n = 0;
    constexpr RecordDefaults(std::initializer_list<double> list) {
        for (double x : list) {
            if (n < 16) v[n++] = x;
        }
    }
    constexpr double At(int k) const { return n == 0 ? 0 : v[k < n ? k : n - 1]; }
};

struct RecordField {
    const char* name;
    FieldType type;
    int count;
    void* (*at)(void* record);  // the field's first element in a record
    RecordDefaults defaults;
    const char* mirror;  // "" when the field mirrors nothing
    Role role;
};

using RecordFields = std::span<const RecordField>;

// One record seen through its table: what the rules and the dispatch work on.
struct RecordRef {
    void* self = nullptr;
    RecordFields fields;

    const RecordField* Find(const char* name) const;
    const RecordField* Find(Role role) const;
    float* F(Role role, int element = 0) const;
    int* I(Role role, int element = 0) const;
    float* F(const char* name, int element = 0) const;
    int* I(const char* name, int element = 0) const;
    long long* W(Role role, int element = 0) const;
    long long* W(const char* name, int element = 0) const;
    // A field as a number, whatever its type (0 when absent).
    double Get(Role role, double absent = 0) const;
};

template <class R>
RecordRef RefOf(R& record) {
    return {&record, R::Fields()};
}

// Sets every field to its defaults.
void ApplyRecordDefaults(const RecordRef& r);

// "name type count defaults [mirror]" per field, arrays on one line with runs of equal values
// folded ("1,0*7"), in declared order.
std::string DumpRecordFields(const RecordRef& r);

// A record member of the table's type and count (a scalar for a count of 1).
template <class T, int N>
using RecordMember = std::conditional_t<N == 1, T, T[N]>;

#define QEL_RF_TYPE_I int
#define QEL_RF_TYPE_F float
#define QEL_RF_TYPE_W long long
#define QEL_RF_KIND_I FieldType::Int
#define QEL_RF_KIND_F FieldType::Float
#define QEL_RF_KIND_W FieldType::Word

// X(name, type, count, role, mirror, defaults...): declares the member ...
#define QEL_RF_DECLARE(name, type, count, role, mirror, ...) \
    RecordMember<QEL_RF_TYPE_##type, count> name{};
// ... and its row (inside a member function of the record, so private fields are reachable).
#define QEL_RF_ROW(name, type, count, role, mirror, ...) \
    RecordField{#name,         QEL_RF_KIND_##type,       \
                count,         [](void* r) -> void* { return &static_cast<Self*>(r)->name; }, \
                {__VA_ARGS__}, mirror,                   \
                Role::role},

// In a record's class body: the members of LIST and the static table Fields().
#define QEL_RECORD_FIELDS(Class, LIST)                        \
    LIST(QEL_RF_DECLARE)                                      \
    static RecordFields Fields() {                            \
        using Self = Class;                                   \
        static const RecordField rows[] = {LIST(QEL_RF_ROW)}; \
        return rows;                                          \
    }

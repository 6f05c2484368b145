/*
 * Describes the members of CParam23F as a field table and copies their values between a document
 * and a record. The table and the copying expand from the same two macro lists, so a value added
 * there reaches both, while ImpSensitivity and the probe offsets are added by hand in each place.
 * LoadParamRecord fills the record from the setup set, document members and globals. The dialog
 * then edits the record alone, and StoreParamRecord writes it back, so it belongs after an
 * accepted edit. Values marked as input only are loaded but not stored.
 */
#include <algorithm>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "techniques/Param23F.h"

namespace {

using P = CParam23F;
using B = EcParamBlock;

// The values the shared check rules read by role.
constexpr Role RoleOf(std::string_view n) {
    struct Pair {
        std::string_view name;
        Role role;
    };
    // The names are compared as text with the record member's spelling. A member renamed in the
    // field list but not here still compiles and quietly gets Role::None, so rules that look for
    // its role no longer find it.
    constexpr Pair kRoles[] = {
        {"TechniqueId", Role::Technique},
        {"AltDialogs", Role::Variant},
        {"InitE", Role::InitE},
        {"FinalE", Role::FinalE},
        {"HighE", Role::HighE},
        {"LowE", Role::LowE},
        {"InitPN", Role::Polarity},
        {"SweepSegments", Role::Segments},
        {"SweepSegments2", Role::Segments2},
        {"QuietTime", Role::QuietTime},
        {"ScanRate", Role::ScanRate},
        {"SampleInterval2", Role::SampleInterval},
        {"PulseWidth", Role::PulseWidth},
        {"RunTime", Role::RunTime},
        {"IncrE", Role::IncrE},
        {"Frequency", Role::Frequency},
        {"Amplitude", Role::Amplitude},
        {"Sensitivity", Role::Sensitivity},
        {"SensitivityIndex", Role::SensIndex},
        {"Sensitivity2", Role::Sensitivity2},
        {"SensitivityIndex2", Role::SensIndex2},
        {"AutoSensitivity", Role::AutoSens},
        {"AuxInputOn", Role::AuxRecording},
        {"FinalEOn", Role::FinalEOn},
        {"ScalesDuringRun", Role::Scales},
        {"Period", Role::PulsePeriod},
        {"SampleWidth", Role::SamplingWidth},
        {"LowFreq", Role::LowFrequency},
        {"HighFreq", Role::HighFrequency},
        {"ImpMode", Role::ImpMode},
        {"ChannelSwap", Role::ChannelSwap},
        {"Electrode2Scan", Role::E2Scan},
        {"Electrode2DiffScan", Role::E2DiffScan},
    };
    for (const Pair& p : kRoles) {
        if (p.name == n) return p.role;
    }
    return Role::None;
}

// Turns the address of a record into the address of one member. The cast is unchecked, so r must
// point to a CParam23F. For an array member the result is the address of its first element.
#define QEL_F23_AT(recName) [](void* r) -> void* { return &static_cast<P*>(r)->recName; }
// Builds a row for a single value. The type token is pasted onto QEL_RF_KIND_ to pick the kind,
// and the member's name serves both as the row's name and as the key for its role. The closing
// comma lets expansions stand side by side in the initializer.
#define QEL_F23_ROW(type, recName, recDef, mirror)                              \
    RecordField{#recName, QEL_RF_KIND_##type, 1, QEL_F23_AT(recName), {recDef}, \
                mirror,   RoleOf(#recName)},
// The list's rec column is pasted onto the macro name: an underscore lands here and yields no row,
// R is a two-way value and L one that is only loaded.
#define QEL_F23_BLOCK__(type, recName, recDef, name)
#define QEL_F23_BLOCK_R(type, recName, recDef, name) \
    QEL_F23_ROW(type, recName, recDef, "setup." #name)
#define QEL_F23_BLOCK_L(type, recName, recDef, name) \
    QEL_F23_ROW(type, recName, recDef, "setup." #name " in")
// The src column picks the prefix of the mirror text: D for a document member, G for a global.
#define QEL_F23_SRC_D "doc."
#define QEL_F23_SRC_G "global."
#define QEL_F23_DOC__(type, recName, recDef, src, from)
#define QEL_F23_DOC_R(type, recName, recDef, src, from) \
    QEL_F23_ROW(type, recName, recDef, QEL_F23_SRC_##src #from)
#define QEL_F23_DOC_L(type, recName, recDef, src, from) \
    QEL_F23_ROW(type, recName, recDef, QEL_F23_SRC_##src #from " in")
// Picks the needed columns out of a full list line. The trailing dots take whatever columns
// follow, so columns added at the end need no change here.
#define QEL_F23_X_BLOCK(name, type, g, s, d, r, f, c, rec, recName, recDef, ...) \
    QEL_F23_BLOCK_##rec(type, recName, recDef, name)
#define QEL_F23_X_DOC(name, type, src, from, rec, recName, recDef, ...) \
    QEL_F23_DOC_##rec(type, recName, recDef, src, from)

// Where a mirrored value lives, each by its own type: a setup-set field (read from the setup
// set, written by the dialog's writer), a document member or a process-wide setting.
template <class T>
struct SetupEnd {
    T B::*field;
    const T& Read(const CEcDoc& d) const { return d.m_setup.*field; }
    T& Write(CEcDoc& d) const { return d.NextRunParams(SetupWriter::SetupDialog).*field; }
};
template <class T>
struct DocEnd {
    T CEcDoc::*member;
    const T& Read(const CEcDoc& d) const { return d.*member; }
    T& Write(CEcDoc& d) const { return d.*member; }
};
// The document argument is ignored. It is there so that the three kinds of end can be called alike
// from one generic callback. A write here affects the whole process and not just one document.
template <class T>
struct GlobalEnd {
    T* global;
    const T& Read(const CEcDoc&) const { return *global; }
    T& Write(CEcDoc&) const { return *global; }
};

// Built-in arrays cannot be assigned with =, so they are copied element by element. Both sides
// have the same T and therefore the same length. The branch that does not apply is discarded at
// compile time; a plain if would fail to compile for arrays.
template <class T>
void Assign(T& to, const T& from) {
    if constexpr (std::is_array_v<T>)
        std::copy(std::begin(from), std::end(from), std::begin(to));
    else
        to = from;
}

// Every mirrored value in the field table's order: the record's member, where the value lives
// (of the record member's own type, or this does not compile) and whether the dialog only shows
// it (the mirror column's " in"), never storing it back.
#define QEL_F23_MV(recName, End, at, inOnly) \
    move(&P::recName, End<std::remove_reference_t<decltype(P::recName)>>{at}, inOnly);
#define QEL_F23_MV_BLOCK__(recName, name)
#define QEL_F23_MV_BLOCK_R(recName, name) QEL_F23_MV(recName, SetupEnd, &B::name, false)
#define QEL_F23_MV_BLOCK_L(recName, name) QEL_F23_MV(recName, SetupEnd, &B::name, true)
// D or G selects a matching pair: a pointer to a CEcDoc member goes with DocEnd, the address of a
// global with GlobalEnd.
#define QEL_F23_MV_AT_D(from) &CEcDoc::from
#define QEL_F23_MV_AT_G(from) &from
#define QEL_F23_MV_END_D DocEnd
#define QEL_F23_MV_END_G GlobalEnd
#define QEL_F23_MV_DOC__(recName, src, from)
#define QEL_F23_MV_DOC_R(recName, src, from) \
    QEL_F23_MV(recName, QEL_F23_MV_END_##src, QEL_F23_MV_AT_##src(from), false)
#define QEL_F23_MV_DOC_L(recName, src, from) \
    QEL_F23_MV(recName, QEL_F23_MV_END_##src, QEL_F23_MV_AT_##src(from), true)
#define QEL_F23_MV_X_BLOCK(name, type, g, s, d, r, f, c, rec, recName, ...) \
    QEL_F23_MV_BLOCK_##rec(recName, name)
#define QEL_F23_MV_X_DOC(name, type, src, from, rec, recName, ...) \
    QEL_F23_MV_DOC_##rec(recName, src, from)

// Calls move once for each mirrored value with the record member, its end and the input-only flag.
// The member and end types differ from call to call, so move has to be generic. ImpSensitivity
// stands in neither list and is added by hand, as in Fields().
template <class Move>
void EachMirror(Move&& move) {
    QEL_PARAM_FIELDS(QEL_F23_MV_X_BLOCK) QEL_DOC_CARRIED_FIELDS(QEL_F23_MV_X_DOC)
    QEL_F23_MV(ImpSensitivity, DocEnd, &CEcDoc::m_nImpSensitivity, false)
}

}  // namespace

// The rows are built on the first call and shared by later ones. Their order is that of the two
// lists, followed by the rows written out by hand.
RecordFields CParam23F::Fields() {
    static const RecordField rows[] = {
        QEL_PARAM_FIELDS(QEL_F23_X_BLOCK) QEL_DOC_CARRIED_FIELDS(QEL_F23_X_DOC)
        // Manual impedance sensitivity per band, then the values no transfer fills.
        RecordField{"ImpSensitivity",
                    FieldType::Int,
                    12,
                    QEL_F23_AT(ImpSensitivity),
                    {0},
                    "doc.m_nImpSensitivity",
                    Role::None},
        RecordField{"SpcOutput", FieldType::Int, 1, QEL_F23_AT(SpcOutput), {0}, "", Role::None},
        RecordField{
            "ProbeEOffset1", FieldType::Float, 1, QEL_F23_AT(ProbeEOffset1), {0}, "", Role::None},
        RecordField{
            "ProbeEOffset2", FieldType::Float, 1, QEL_F23_AT(ProbeEOffset2), {0}, "", Role::None},
    };
    return rows;
}

// The input-only flag is ignored here, because those values have to reach the dialog too.
void LoadParamRecord(const CEcDoc& doc, CParam23F& rec) {
    EachMirror([&](auto member, auto end, bool) { Assign(rec.*member, end.Read(doc)); });
    // The probe's tilt ratios are document members the mirror table has no float column for.
    rec.ProbeEOffset1 = doc.m_fProbeEOffset1;
    rec.ProbeEOffset2 = doc.m_fProbeEOffset2;
}

// Writes each two-way value, edited or not. The record must therefore have been loaded from this
// document first; a default-constructed one would overwrite the setup with its defaults.
void StoreParamRecord(const CParam23F& rec, CEcDoc& doc) {
    EachMirror([&](auto member, auto end, bool inOnly) {
        if (!inOnly) Assign(end.Write(doc), rec.*member);
    });
    doc.m_fProbeEOffset1 = rec.ProbeEOffset1;
    doc.m_fProbeEOffset2 = rec.ProbeEOffset2;
}

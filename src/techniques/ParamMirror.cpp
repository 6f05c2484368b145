#include <cstring>
#include <string_view>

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

#define QEL_F23_AT(recName) [](void* r) -> void* { return &static_cast<P*>(r)->recName; }
#define QEL_F23_ROW(type, recName, recDef, mirror)                              \
    RecordField{#recName, QEL_RF_KIND_##type, 1, QEL_F23_AT(recName), {recDef}, \
                mirror,   RoleOf(#recName)},
#define QEL_F23_BLOCK__(type, recName, recDef, name)
#define QEL_F23_BLOCK_R(type, recName, recDef, name) \
    QEL_F23_ROW(type, recName, recDef, "setup." #name)
#define QEL_F23_BLOCK_L(type, recName, recDef, name) \
    QEL_F23_ROW(type, recName, recDef, "setup." #name " in")
#define QEL_F23_SRC_D "doc."
#define QEL_F23_SRC_G "global."
#define QEL_F23_DOC__(type, recName, recDef, src, from)
#define QEL_F23_DOC_R(type, recName, recDef, src, from) \
    QEL_F23_ROW(type, recName, recDef, QEL_F23_SRC_##src #from)
#define QEL_F23_DOC_L(type, recName, recDef, src, from) \
    QEL_F23_ROW(type, recName, recDef, QEL_F23_SRC_##src #from " in")
#define QEL_F23_X_BLOCK(name, type, g, s, d, r, f, c, rec, recName, recDef, ...) \
    QEL_F23_BLOCK_##rec(type, recName, recDef, name)
#define QEL_F23_X_DOC(name, type, src, from, rec, recName, recDef, ...) \
    QEL_F23_DOC_##rec(type, recName, recDef, src, from)

// Where a mirrored value lives, by the text of the field table's mirror column: a setup-set
// field, a document member or a process-wide setting.
struct MirrorEnd {
    const char* key;
    void* (*at)(CEcDoc& doc);
};

#define QEL_F23_END_BLOCK__(name)
#define QEL_F23_END_BLOCK_R(name) \
    MirrorEnd{"setup." #name,     \
              [](CEcDoc& d) -> void* { return &d.NextRunParams(SetupWriter::SetupDialog).name; }},
#define QEL_F23_END_BLOCK_L QEL_F23_END_BLOCK_R
#define QEL_F23_END_D(from) MirrorEnd{"doc." #from, [](CEcDoc& d) -> void* { return &d.from; }},
#define QEL_F23_END_G(from) MirrorEnd{"global." #from, [](CEcDoc&) -> void* { return &from; }},
#define QEL_F23_END_DOC__(src, from)
#define QEL_F23_END_DOC_R(src, from) QEL_F23_END_##src(from)
#define QEL_F23_END_DOC_L QEL_F23_END_DOC_R
#define QEL_F23_XE_BLOCK(name, type, g, s, d, r, f, c, rec, ...) QEL_F23_END_BLOCK_##rec(name)
#define QEL_F23_XE_DOC(name, type, src, from, rec, ...) QEL_F23_END_DOC_##rec(src, from)

const MirrorEnd kEnds[] = {QEL_PARAM_FIELDS(QEL_F23_XE_BLOCK) QEL_DOC_CARRIED_FIELDS(QEL_F23_XE_DOC)
                               QEL_F23_END_D(m_nImpSensitivity)};

void* EndOf(CEcDoc& doc, const char* mirror, bool& inOnly) {
    const char* space = std::strchr(mirror, ' ');
    const size_t len = space ? size_t(space - mirror) : std::strlen(mirror);
    inOnly = space != nullptr;
    for (const MirrorEnd& e : kEnds) {
        if (std::strlen(e.key) == len && std::strncmp(e.key, mirror, len) == 0) return e.at(doc);
    }
    return nullptr;
}

// Every mirrored value is an int or a float of the field's count; the setup set's, the
// document's and the settings' copies have the record's types.
void Transfer(const CParam23F& rec, const CEcDoc& doc, bool load) {
    CParam23F& r = const_cast<CParam23F&>(rec);
    CEcDoc& d = const_cast<CEcDoc&>(doc);
    for (const RecordField& f : CParam23F::Fields()) {
        if (!*f.mirror) continue;
        bool inOnly = false;
        void* end = EndOf(d, f.mirror, inOnly);
        if (!end || (!load && inOnly)) continue;
        void* field = f.at(&r);
        const size_t bytes =
            size_t(f.count) * (f.type == FieldType::Float ? sizeof(float) : sizeof(int));
        if (load) {
            std::memcpy(field, end, bytes);
        } else {
            std::memcpy(end, field, bytes);
        }
    }
}

}  // namespace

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

void LoadParamRecord(const CEcDoc& doc, CParam23F& rec) {
    Transfer(rec, doc, true);
    // The probe's tilt ratios are document members the mirror table has no float column for.
    rec.ProbeEOffset1 = doc.m_fProbeEOffset1;
    rec.ProbeEOffset2 = doc.m_fProbeEOffset2;
}

void StoreParamRecord(const CParam23F& rec, CEcDoc& doc) {
    Transfer(rec, doc, false);
    doc.m_fProbeEOffset1 = rec.ProbeEOffset1;
    doc.m_fProbeEOffset2 = rec.ProbeEOffset2;
}

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "techniques/Param23F.h"

namespace {

using P = CParam23F;
using B = EcParamBlock;

enum class Dir { Both, In };

// Where a record value lives: a setup-set field, a document member or a process-wide
// setting. The second-electrode difference values are copied both ways, so that a record
// written back unchanged leaves the setup set unchanged.
struct Mirror {
    int P::*ri = nullptr;
    float P::*rf = nullptr;
    int32_t B::*bi = nullptr;
    float B::*bf = nullptr;
    int CEcDoc::*di = nullptr;
    int* gi = nullptr;
    Dir dir = Dir::Both;
};

Mirror BI(int P::*r, int32_t B::*b, Dir d = Dir::Both) {
    return {r, nullptr, b, nullptr, nullptr, nullptr, d};
}
Mirror BF(float P::*r, float B::*b, Dir d = Dir::Both) {
    return {nullptr, r, nullptr, b, nullptr, nullptr, d};
}
Mirror DI(int P::*r, int CEcDoc::*m, Dir d = Dir::Both) {
    return {r, nullptr, nullptr, nullptr, m, nullptr, d};
}
Mirror GI(int P::*r, int* g, Dir d = Dir::Both) {
    return {r, nullptr, nullptr, nullptr, nullptr, g, d};
}

// The rows come from the field lists: a block field's record member (R both ways, L loaded
// only), then the values the document or a process-wide setting holds.
#define QEL_MR_TYPE_I BI
#define QEL_MR_TYPE_F BF
#define QEL_MR_SRC_D(r, from, dir) DI(&P::r, &CEcDoc::from, dir),
#define QEL_MR_SRC_G(r, from, dir) GI(&P::r, &from, dir),
#define QEL_MR_BLOCK__(type, r, b)
#define QEL_MR_BLOCK_R(type, r, b) QEL_MR_TYPE_##type(&P::r, &B::b, Dir::Both),
#define QEL_MR_BLOCK_L(type, r, b) QEL_MR_TYPE_##type(&P::r, &B::b, Dir::In),
#define QEL_MR_DOC__(src, r, from)
#define QEL_MR_DOC_R(src, r, from) QEL_MR_SRC_##src(r, from, Dir::Both)
#define QEL_MR_DOC_L(src, r, from) QEL_MR_SRC_##src(r, from, Dir::In)
#define QEL_MIRROR_BLOCK(name, type, g, s, d, r, f, c, rec, recName, ...) \
    QEL_MR_BLOCK_##rec(type, recName, name)
#define QEL_MIRROR_DOC(name, type, src, from, rec, recName, ...) QEL_MR_DOC_##rec(src, recName, from)

const std::vector<Mirror>& Mirrors() {
    static const std::vector<Mirror> table = {
        QEL_PARAM_FIELDS(QEL_MIRROR_BLOCK) QEL_DOC_CARRIED_FIELDS(QEL_MIRROR_DOC)};
    return table;
}

#undef QEL_MIRROR_BLOCK
#undef QEL_MIRROR_DOC

}  // namespace

void LoadParamRecord(const CEcDoc& doc, CParam23F& rec) {
    const EcParamBlock& s = doc.m_setup;
    for (const Mirror& m : Mirrors()) {
        if (m.ri && m.bi) rec.*m.ri = s.*m.bi;
        if (m.rf && m.bf) rec.*m.rf = s.*m.bf;
        if (m.ri && m.di) rec.*m.ri = doc.*m.di;
        if (m.ri && m.gi) rec.*m.ri = *m.gi;
    }
    for (int e = 0; e < 12; ++e) rec.ImpSensitivity[e] = doc.m_nImpSensitivity[e];
    rec.ProbeEOffset1 = doc.m_fProbeEOffset1;
    rec.ProbeEOffset2 = doc.m_fProbeEOffset2;
}

void StoreParamRecord(const CParam23F& rec, CEcDoc& doc) {
    EcParamBlock& s = doc.m_setup;
    for (const Mirror& m : Mirrors()) {
        if (m.dir == Dir::In) continue;
        if (m.ri && m.bi) s.*m.bi = rec.*m.ri;
        if (m.rf && m.bf) s.*m.bf = rec.*m.rf;
        if (m.ri && m.di) doc.*m.di = rec.*m.ri;
        if (m.ri && m.gi) *m.gi = rec.*m.ri;
    }
    for (int e = 0; e < 12; ++e) doc.m_nImpSensitivity[e] = rec.ImpSensitivity[e];
    doc.m_fProbeEOffset1 = rec.ProbeEOffset1;
    doc.m_fProbeEOffset2 = rec.ProbeEOffset2;
}

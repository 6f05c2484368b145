#include <gtest/gtest.h>

#include "testing/DocTestFixture.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "run/EcRun.h"
#include "run/RunProcedure.h"
#include "techniques/Param23F.h"

// Every carried value travels record -> setup set -> engine -> setup set -> record under the
// names its row gives. The test walks the same lists the record, the mirror and the engine
// copies are generated from, each row with its own value, so a row whose columns name the
// wrong member, or two rows that share one, lose a value here.
namespace {

class FieldRoundTrip : public DocFixture {};

// The value of row k, and a second one that must not survive.
#define QEL_TV_I(k) int32_t(1000 + (k))
#define QEL_TV_F(k) (0.25f + float(k))
#define QEL_STALE_I(k) int32_t(-1000 - (k))
#define QEL_STALE_F(k) (-0.75f - float(k))

// Record kinds: R is stored back, L only loaded (its setup value must stay).
#define QEL_IS_REC_R 1
#define QEL_IS_REC_L 1
#define QEL_IS_REC__ 0
#define QEL_STORED_R 1
#define QEL_STORED_L 0
#define QEL_STORED__ 0
// Engine kinds: filled, taken back.
#define QEL_FILLED_F 1
#define QEL_FILLED_FT 1
#define QEL_FILLED_Fa 1
#define QEL_FILLED_FTa 1
#define QEL_FILLED_T 0
#define QEL_FILLED_Ta 0
#define QEL_FILLED__ 0
#define QEL_TAKEN_F 0
#define QEL_TAKEN_Fa 0
#define QEL_TAKEN_FT 1
#define QEL_TAKEN_FTa 1
#define QEL_TAKEN_T 1
#define QEL_TAKEN_Ta 1
#define QEL_TAKEN__ 0
// A column reader that may name a member only when its kind has one.
#define QEL_REC_R(x) x
#define QEL_REC_L(x) x
#define QEL_REC__(x) dummy
#define QEL_ENG_F(x) x
#define QEL_ENG_FT(x) x
#define QEL_ENG_Fa(x) x
#define QEL_ENG_FTa(x) x
#define QEL_ENG_T(x) x
#define QEL_ENG_Ta(x) x
#define QEL_ENG__(x) dummy
#define QEL_DOC_D(from) doc.from
#define QEL_DOC_G(from) from

// What a row without a member of that kind writes and reads (never compared: its kind says so).
struct Dummy {
    double dummy = 0;
};

// One row's comparison, out of line: a thousand rows of inline EXPECT_EQ in one function took
// the compiler minutes, a call each takes it seconds.
template <typename A, typename B>
[[gnu::noinline]] void ExpectRow(const A& actual, const B& expected, const char* row) {
    EXPECT_EQ(actual, expected) << row;
}

TEST_F(FieldRoundTrip, EveryCarriedValueComesBackUnderItsRowsNames) {
    CEcDoc& doc = NewDoc();
    EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
    struct : CParam23F, Dummy {} recW, rec2;
    struct EngineSide : CEcRun, Dummy {
        EngineSide() : CEcRun(CEcRun::kMinDataLength) {}
    };
    auto engine = std::make_unique<EngineSide>();
    EngineSide& e = *engine;

    // 1. Record members stored back hold the row's value; every other row's value sits in
    // the setup set or the document already, and the record offers a stale one.
    int k = 0;
#define QEL_STEP1(name, type, g, st, d, r, f, c, rk, recName, ...)                   \
    if (QEL_STORED_##rk) {                                                            \
        recW.QEL_REC_##rk(recName) = QEL_TV_##type(k);                                \
        s.name = QEL_STALE_##type(k);                                                 \
    } else {                                                                          \
        s.name = QEL_TV_##type(k);                                                    \
        if (QEL_IS_REC_##rk) recW.QEL_REC_##rk(recName) = QEL_STALE_##type(k);        \
    }                                                                                 \
    ++k;
#define QEL_STEP1_DOC(name, type, src, from, rk, recName, ...)                        \
    if (QEL_STORED_##rk) {                                                            \
        recW.QEL_REC_##rk(recName) = QEL_TV_##type(k);                                \
        QEL_DOC_##src(from) = QEL_STALE_##type(k);                                    \
    } else {                                                                          \
        QEL_DOC_##src(from) = QEL_TV_##type(k);                                       \
        if (QEL_IS_REC_##rk) recW.QEL_REC_##rk(recName) = QEL_STALE_##type(k);        \
    }                                                                                 \
    ++k;
    QEL_PARAM_FIELDS(QEL_STEP1)
    QEL_DOC_CARRIED_FIELDS(QEL_STEP1_DOC)
    StoreParamRecord(recW, doc);

    // 2. The setup set and the document hold every row's value.
    k = 0;
#define QEL_CHECK_SET(name, type, ...) ExpectRow(s.name, QEL_TV_##type(k), #name); ++k;
#define QEL_CHECK_DOC(name, type, src, from, ...) \
    ExpectRow(QEL_DOC_##src(from), QEL_TV_##type(k), #name); ++k;
    QEL_PARAM_FIELDS(QEL_CHECK_SET)
    QEL_DOC_CARRIED_FIELDS(QEL_CHECK_DOC)

    // 3. The engine receives them; the fields the run reports back get a stale setup value
    // and, where the engine produces them itself, the row's value as the run's result.
    RunProcedure::FillEngine(doc, e);
    k = 0;
#define QEL_STEP3(name, type, g, st, d, r, f, c, rk, recName, recDef, ek, engName, ...)   \
    if (QEL_FILLED_##ek) { ExpectRow(e.QEL_ENG_##ek(engName), QEL_TV_##type(k), #name); }   \
    if (QEL_TAKEN_##ek) {                                                                 \
        if (!QEL_FILLED_##ek) e.QEL_ENG_##ek(engName) = QEL_TV_##type(k);                  \
        s.name = QEL_STALE_##type(k);                                                     \
    }                                                                                     \
    ++k;
#define QEL_STEP3_DOC(name, type, src, from, rk, recName, recDef, ek, engName, ...)       \
    if (QEL_FILLED_##ek) { ExpectRow(e.QEL_ENG_##ek(engName), QEL_TV_##type(k), #name); }   \
    ++k;
    QEL_PARAM_FIELDS(QEL_STEP3)
    QEL_DOC_CARRIED_FIELDS(QEL_STEP3_DOC)

    // 4. Back from the engine, then into a fresh record.
    RunProcedure::TakeRunResults(e, doc);
    LoadParamRecord(doc, rec2);
    k = 0;
#define QEL_STEP4(name, type, g, st, d, r, f, c, rk, recName, recDef, ek, ...)             \
    if (QEL_TAKEN_##ek) { ExpectRow(s.name, QEL_TV_##type(k), #name); }                     \
    if (QEL_IS_REC_##rk) { ExpectRow(rec2.QEL_REC_##rk(recName), QEL_TV_##type(k), #name); } \
    ++k;
#define QEL_STEP4_DOC(name, type, src, from, rk, recName, ...)                            \
    if (QEL_IS_REC_##rk) { ExpectRow(rec2.QEL_REC_##rk(recName), QEL_TV_##type(k), #name); } \
    ++k;
    QEL_PARAM_FIELDS(QEL_STEP4)
    QEL_DOC_CARRIED_FIELDS(QEL_STEP4_DOC)
}

}  // namespace

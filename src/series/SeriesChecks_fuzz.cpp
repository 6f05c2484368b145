// Fuzz target: the checks of every series record and of the selected series' record. Any
// technique, variant and field values (zeros, denormals, huge values, NaN, infinities) with
// any data length and link speed end, without a sanitizer finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "techniques/Param23F.h"
#include "techniques/RecordRules.h"
#include "series/SeriesRecords.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Exhausted input reads as 0 without advancing, so in a short input the fields left over are
    // set to zero rather than keeping their defaults.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k) w = (w << 8) | Byte();
        return w;
    }
    float Value() {
        static const float kSpecial[] = {0.0f,
                                         -0.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         -std::numeric_limits<float>::denorm_min(),
                                         1e38f,
                                         -1e38f,
                                         std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         1.0f};
        const uint8_t pick = Byte();
        // Picks 0 to 9 cost one byte; the other 246 take four more as a raw bit pattern, which can
        // be any float.
        if (pick < 10) return kSpecial[pick];
        const uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
};

void Fill(const RecordRef& r, Bytes& in) {
    for (const RecordField& f : r.fields) {
        for (int e = 0; e < f.count; ++e) {
            if (in.Byte() & 1) continue;  // keep the default
            if (f.type == FieldType::Float) *r.F(f.name, e) = in.Value();
            // The remainder keeps its sign, so integers run from -7 to 7: the word 0xFFFFFFFF
            // gives -1.
            if (f.type == FieldType::Int) *r.I(f.name, e) = int(in.Word()) % 8;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Globals outlive a call, so without this reset a result could depend on the inputs run before
    // it.
    ResetGlobalsForTests();
    ScriptedUi ui;  // boxes answered and recorded, never shown
    Bytes in{data, size};
    const auto classes = SeriesRecordClasses();
    // The extra value past the last class selects the CParam23F branch below.
    const size_t pick = in.Byte() % (classes.size() + 1);
    // The remainder is taken unsigned, before the cast, so the length stays within 0 to 1048575.
    g_nDataLength = int(in.Word() % (1u << 20));
    g_iBaud = in.Byte() & 1;
    for (int k = 0; k < 8; ++k) g_bChannelRunning[k] = in.Byte() & 1;
    if (pick == classes.size()) {
        CParam23F p;
        const RecordRef r = RefOf(p);
        Fill(r, in);
        // Gives -8 to 247, negative ids included; assigned after Fill so that nothing Fill writes
        // can replace it.
        p.TechniqueId = int(in.Byte()) - 8;
        p.CheckParams();
        return 0;
    }
    auto h = classes[pick].make();
    const RecordRef r = h->Ref();
    Fill(r, in);
    // Technique and variant also come after Fill, so these values are the ones Check sees.
    RecordRules::Set(r, Role::Technique, int(in.Byte()) - 8);
    RecordRules::Set(r, Role::Variant, in.Byte() & 1);
    h->Check();
    return 0;
}

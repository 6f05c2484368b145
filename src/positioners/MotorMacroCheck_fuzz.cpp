// Fuzz target: the motor macro checker on any text. A text that passes holds only lines
// whose values lie in their keyword's range, read as the runner reads them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "positioners/MotorMacro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const motormacro::CheckResult r = motormacro::Check(text);
    if (r.code != 0) {
        if ((r.code != 1 && r.code != 3 && r.code != 28) || r.line < 1) std::abort();
        if (motormacro::ErrorText(r).size() > 400) std::abort();
        return 0;
    }
    bool loopOpen = false;
    for (const std::string& raw : motormacro::SplitLines(text)) {
        const motormacro::Line l = motormacro::Prepare(raw);
        // The runner never meets a "for" inside an open loop in a text that passed.
        if (l.kind == motormacro::Keyword::For && loopOpen) std::abort();
        if (l.kind == motormacro::Keyword::For) loopOpen = true;
        if (l.kind == motormacro::Keyword::Next) loopOpen = false;
        if (l.kind == motormacro::Keyword::Unknown) std::abort();
        if (std::isnan(l.value)) std::abort();  // NaN is never read
        motormacro::Range range;
        if (motormacro::RangeOf(l.kind, range) && !(l.value >= range.lo && l.value <= range.hi)) std::abort();
        if (l.kind == motormacro::Keyword::For && int(l.value + 0.001) < 1) std::abort();
    }
    return 0;
}

/*
 * Renders steps as C++ initializer text, with op names generated from the QEL_WALK_OPS list, so a
 * new op needs no edit here.
 */
#include "testing/walk/WalkStep.h"

namespace Walk {

const char* OpName(Op op) {
    switch (op) {
#define QEL_WALK_NAME(name) \
    case Op::name:          \
        return #name;
        QEL_WALK_OPS(QEL_WALK_NAME)
#undef QEL_WALK_NAME
    case Op::Count:
        break;
    }
    // Reached by Op::Count and by values outside the enum.
    return "?";
}

std::string Describe(const Step& s) {
    return std::string("{Op::") + OpName(s.op) + ", " + std::to_string(s.a) + ", " +
           std::to_string(s.b) + ", " + std::to_string(s.c) + "}";
}

std::string Describe(const std::vector<Step>& steps) {
    std::string out = "{";
    // An empty sequence gives "{}".
    for (size_t i = 0; i < steps.size(); ++i) out += (i ? ", " : "") + Describe(steps[i]);
    return out + "}";
}

void showValue(const Step& s, std::ostream& os) { os << Describe(s); }

}  // namespace Walk

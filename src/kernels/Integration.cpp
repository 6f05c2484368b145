// Cumulative trapezoid integration and the point-wise arithmetic of the work object.
#include <algorithm>
#include <cmath>

#include "kernels/DataProc.h"

void CDataProc::Integrate(int start, int end) {
    if (!RangeOk(start, end) || end - start < 2) return;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    const float h = m_fInterval;
    // s carries h times half the first value plus h times each later value passed, so adding half
    // the current one gives the trapezoid sum in a single pass: ones with h = 0.1 start s at 0.05
    // and yield 0, 0.1, 0.2.
    float s = m_pY[start] * h / 2;
    m_pY[start] = 0;
    for (int i = start + 1; i < end; ++i) {
        const float y = m_pY[i];
        m_pY[i] = s + y * h / 2;
        s += y * h;
    }
}

namespace {
constexpr float kHuge = 1e20f;

float Apply(int code, float y, float c) {
    switch (code) {
    case 0: return y + c;
    case 1: return y - c;
    case 2: return y * c;
    case 3: return y / c;  // a zero operand is refused by the command, not here
    // The clamp keeps the result finite in a float: exp(50) is about 5e21.
    case 4: return std::exp(std::clamp(y, -50.0f, 50.0f));
    case 5: return y == 0 ? -20.0f : std::log10(std::fabs(y));
    case 6: return y > 1e10f ? kHuge : y * y;
    case 7: return std::sqrt(std::fabs(y));
    case 8: return y == 0 ? kHuge : 1.0f / y;
    default: return y;
    }
}
}  // namespace

void CDataProc::MathOperation(int code) {
    if (code < 0 || code > 8) return;
    // A negative m_nPoints counts as zero.
    const long n = std::min<long>(std::max(m_nPoints, 0), m_nLength);
    for (long i = 0; i < n; ++i) m_pY[i] = Apply(code, m_pY[i], m_fOperand);
}

// The view's number texts (its own thresholds and precisions, apart from the graph
// drawer's axis labels) and its plot messages.
#include <cmath>

#include "plot/EcView.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {

// The exponent of a printf "e" text loses its leading zeros, one digit always staying, so
// the text is the same whatever exponent width the C library writes.
std::string ShortExponent(const std::string& text) {
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= text.size()) return text;
    size_t digits = e + 1;
    if (text[digits] == '+' || text[digits] == '-') ++digits;
    size_t first = digits;
    while (first + 1 < text.size() && text[first] == '0') ++first;
    return text.substr(0, digits) + text.substr(first);
}

// The mantissa of a "%.3e" text loses its trailing zero decimals, and its point with them.
std::string ShortMantissa(const std::string& text) {
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;
    std::string mant = text.substr(0, e);
    int removed = 0;
    while (removed < 3 && !mant.empty() && mant.back() == '0') {
        mant.pop_back();
        ++removed;
    }
    if (removed == 3 && !mant.empty() && mant.back() == '.') mant.pop_back();
    return mant + text.substr(e);
}

const char* FixedFormat(int precision) {
    static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f"};
    return precision >= 0 && precision <= 5 ? kFormats[precision] : "%.6f";
}

const char* ExponentFormat(int precision) {
    static const char* const kFormats[] = {"%.0e", "%.1e", "%.2e", "%.3e", "%.4e", "%.5e"};
    return precision >= 0 && precision <= 5 ? kFormats[precision] : "%.6e";
}

}  // namespace

std::string CEcView::FormatAuto(float x) {
    const float a = std::fabs(x);
    if (!std::isfinite(x)) {
        m_szNumber = Format("%g", double(x));
    } else if (a == 0) {
        m_szNumber = "0";
    } else if (a < 0.000999 || a > 1000.0001) {
        m_szNumber = ShortExponent(ShortMantissa(Format("%.3e", double(x))));
    } else {
        const int n = int(x);
        if (std::fabs(x - float(n)) < 0.0001) {
            m_szNumber = Format("%.0f", double(x));
        } else {
            const char* fmt = a < 0.009999    ? "%.6f"
                              : a < 0.09999   ? "%.5f"
                              : a < 0.9999    ? "%.4f"
                              : a < 9.9999    ? "%.3f"
                              : a < 99.9999   ? "%.2f"
                              : a < 999.9999 ? "%.1f"
                                              : "%.0f";
            m_szNumber = Format(fmt, double(x));
            // Trailing zeros go, never the first two characters nor the point itself.
            if (a < 999.9999)
                while (m_szNumber.size() > 2 && m_szNumber.back() == '0') m_szNumber.pop_back();
        }
    }
    return m_szNumber;
}

std::string CEcView::FormatFixed(float value, int precision) {
    m_szNumber = Format(FixedFormat(precision), double(value));
    return m_szNumber;
}

std::string CEcView::FormatExponent(float value, int precision) {
    std::string text = Format(ExponentFormat(precision), double(value));
    // No decimals: no point before the exponent either ("1e+5").
    if (precision == 0) {
        const size_t dot = text.find(".e");
        if (dot != std::string::npos) text.erase(dot, 1);
    }
    m_szNumber = ShortExponent(text);
    return m_szNumber;
}

void CEcView::ShowPlotMessage(int n) {
    MessageBeep(0);
    ShowMessage(ViewTexts::PlotMessage(n), ViewTexts::kErrorCaption, MB_OK | MB_ICONWARNING);
}

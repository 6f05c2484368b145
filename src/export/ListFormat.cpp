// The listing's three number formats. They count characters from the end of a printf text
// with a three-digit exponent, so a value that printf writes in another shape (inf, nan)
// never reaches the trims.
#include <cmath>
#include <cstdlib>

#include "export/ListData.h"
#include "platform/TextFormat.h"

namespace {

bool NonFinite(float x, std::string& text) {
    if (std::isnan(x)) text = "nan";
    else if (std::isinf(x)) text = x < 0 ? "-inf" : "inf";
    else return false;
    return true;
}

bool AppendNonFinite(std::string& line, float x) {
    if (std::isfinite(x)) return false;
    line += std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
    return true;
}

// The exponent's leading zero, and the next one with it: "e-004" -> "e-4".
void TrimExponent(std::string& s) {
    if (s.size() >= 3 && s[s.size() - 3] == '0') {
        s.erase(s.size() - 3, 1);
        if (s.size() >= 2 && s[s.size() - 2] == '0') s.erase(s.size() - 2, 1);
    }
}

bool ReadsAsZero(const std::string& s) { return std::strtod(s.c_str(), nullptr) == 0.0; }

}  // namespace

std::string CListData::FormatAuto(float x) {
    std::string s;
    if (NonFinite(x, s)) return s;
    const float a = std::fabs(x);
    if (a == 0) return "0";
    if (a < 0.001f || a > 1000.0f) {
        s = Format("%.3e", double(x));
        int removed = 0;
        while (removed < 3 && s.size() >= 6 && s[s.size() - 6] == '0') {
            s.erase(s.size() - 6, 1);
            ++removed;
        }
        if (removed == 3 && s.size() >= 6) s.erase(s.size() - 6, 1);  // the decimal point
        TrimExponent(s);
        return ReadsAsZero(s) ? "0" : s;
    }
    if (std::fabs(x - std::trunc(x)) < 0.001f) return Format("%.0f", double(x));
    const char* fmt = a < 0.01f ? "%.6f" : a < 0.1f ? "%.5f" : a < 1 ? "%.4f" : a < 10 ? "%.3f"
                    : a < 100 ? "%.1f" : "%.0f";
    s = Format(fmt, double(x));
    if (fmt[2] != '0')
        while (s.size() > 1 && s.back() == '0') s.pop_back();
    return ReadsAsZero(s) ? "0" : s;
}

std::string CListData::FormatFixed(float x, int n) {
    std::string s;
    AppendFixed(s, x, n);
    return s;
}

std::string CListData::FormatExp(float x, int n) {
    std::string s;
    AppendExp(s, x, n);
    return s;
}

void CListData::AppendFixed(std::string& line, float x, int n) {
    if (AppendNonFinite(line, x)) return;
    if (n < 0 || n > 5) n = 6;
    char text[kNumberTextMax];
    line.append(text, PrintFixed(text, double(x), n));
}

void CListData::AppendExp(std::string& line, float x, int n) {
    if (AppendNonFinite(line, x)) return;
    if (n < 0 || n > 8) n = 9;
    char text[kNumberTextMax];
    char* end = PrintExp(text, double(x), n);
    // The exponent without its leading zero: "e-04" -> "e-4", "e+00" -> "e+0".
    if (end[-2] == '0' && (end[-3] == '-' || end[-3] == '+')) {
        end[-2] = end[-1];
        --end;
    }
    line.append(text, end);
}

std::string CListData::SeparatorText(int type) {
    switch (type) {
    case 1: return "\t";
    case 2: return " ";
    case 3: return "\n";
    default: return ", ";
    }
}

bool CListData::IsAnsiSafe(const std::string& text) {
    return DecodeWindows1252(EncodeWindows1252(text)) == text;
}

void CListData::FreeBlock(std::vector<float>& block) { std::vector<float>().swap(block); }

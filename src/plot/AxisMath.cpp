/*
 * Turns axis ranges into tick decades, division counts, label steps and label texts, without any
 * drawing context. A value is first scaled into one decade by dividing or multiplying by ten, and
 * the decade found serves the tick, prefix and rounding functions. The text functions convert
 * through to_chars and then tidy the result, dropping trailing zeros, exponent zeros and the minus
 * sign of a number that rounds to zero. Nothing is kept between calls; results depend on the
 * arguments alone.
 */
#include "plot/AxisMath.h"

#include <charconv>
#include <cmath>

namespace axismath {
namespace {

// Brings |v| into (1, 10.000001] and returns the power of ten that took it there.
float NormaliseDecade(float& v) {
    // v is changed in place: 250 leaves v at 2.5 and returns 100. The caller must keep its own
    // copy if it still needs the original.
    float p = 1.0f;
    if (v == 0.0f || !std::isfinite(v)) return p;
    while (std::fabs(v) > 10.000001) {
        v = v / 10.0f;
        p = p * 10.0f;
    }
    // Exactly 1 is multiplied too, so 1 becomes 10 with p = 0.1. A power of ten thus belongs to
    // the decade below it.
    while (std::fabs(v) <= 1.0) {
        v = v * 10.0f;
        p = p / 10.0f;
        // Callers take log10 of the result, so a p that has underflowed must not leave here as
        // zero.
        if (p == 0.0f) return 1.0f;  // below the smallest float decade
    }
    return p;
}

// Locale-independent printf "%.nf" / "%.ne" (to_chars always writes a decimal point).
std::string Fixed(double v, int decimals) {
    // The longest double has 309 digits before the point, so with sign, point and seven decimals
    // it still fits.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::string Scientific(double v, int decimals) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// "2.50e+03" -> "2.50e+3": the exponent keeps its sign and one digit at least.
std::string TrimExponentZeros(const std::string& s) {
    size_t e = s.find('e');
    // Texts without an exponent, such as the "0" of a failed conversion, pass unchanged.
    if (e == std::string::npos || e + 1 >= s.size()) return s;
    size_t digits = e + 1;
    if (s[digits] == '+' || s[digits] == '-') ++digits;
    size_t first = digits;
    while (first + 1 < s.size() && s[first] == '0') ++first;
    return s.substr(0, digits) + s.substr(first);
}

// Looks at the mantissa alone and ignores the sign, so "-0.00" counts as zero and its minus sign
// can be dropped.
bool ReadsAsZero(const std::string& s) {
    for (char c : s) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

// Anything outside 0 to 6 becomes 7, negative counts included; it isn't moved to the nearer limit.
int ClampDecimals(int decimals) { return decimals >= 0 && decimals <= 6 ? decimals : 7; }

}  // namespace

float TickDecade(float v, int engineering) {
    float p = NormaliseDecade(v);
    if (engineering == 1) {
        double e = std::log10(double(p));
        if (e < 0) {
            // The 0.001 keeps a logarithm such as -2.9999999 from truncating to the wrong decade.
            // For v = 0.6, p = 0.1 gives k = 1, and p / 100 = 0.001.
            int k = -int(e - 0.001);
            if (k % 3 == 1) p = p / 100.0f;
            else if (k % 3 == 2) p = p / 10.0f;
        } else {
            int k = int(e + 0.001);
            // Lowers as well: p = 100 gives k = 2 and becomes 1.
            if (k % 3 == 1) p = p / 10.0f;
            else if (k % 3 == 2) p = p / 100.0f;
        }
    }
    return p;
}

std::string EngineeringPrefix(float a, float b, const std::string& previous) {
    float h = std::fmax(std::fabs(a), std::fabs(b));
    if (h == 0.0f || !std::isfinite(h)) return previous;
    double e = std::log10(double(NormaliseDecade(h)));
    if (e > -16 && e < 0) {
        static const char* const kSmall[] = {"", "m", "u", "n", "p", "f"};
        int k = -int(e - 0.001);
        // For 5e-6 the decade is 1e-6, so k = 6 and (6 - 1) / 3 + 1 = 2 picks "u".
        return k == 0 ? std::string() : std::string(kSmall[(k - 1) / 3 + 1]);
    }
    if (e >= 0 && e < 15) {
        static const char* const kLarge[] = {"", "k", "M", "G", "T"};
        return kLarge[int(e + 0.001) / 3];
    }
    return previous;
}

int MajorTickCount(float s, float& step) {
    struct Band {
        double bound;
        float step;
    };
    static const Band kBands[] = {
        {1, 0.1f},    {1.2, 0.2f},  {1.4, 0.2f},  {1.6, 0.2f},  {1.8, 0.2f},  {2.0, 0.2f},
        {2.1, 0.3f},  {2.4, 0.3f},  {2.7, 0.3f},  {3.0, 0.3f},  {3.2, 0.4f},  {3.5, 0.4f},
        {4.0, 0.5f},  {4.5, 0.5f},  {5.0, 0.5f},  {6, 1},       {7, 1},       {8, 1},
        {9, 1},       {10, 1},      {11, 1},      {12, 1},      {14, 2},      {16, 2},
        {18, 2},      {20, 2},      {21, 3},      {24, 3},      {27, 3},      {30, 3},
        {32, 4},      {35, 4},      {40, 5},      {45, 5},      {50, 5},      {60, 10},
        {70, 10},     {80, 10},     {90, 10},     {100, 10},    {110, 10},    {120, 10},
        {140, 20},    {160, 20},    {180, 20},    {200, 20},    {210, 30},    {240, 30},
        {270, 30},    {300, 30},    {320, 40},    {350, 40},    {400, 50},    {450, 50},
        {500, 50},    {600, 100},   {700, 100},   {800, 100},   {900, 100},   {1000, 100},
        {1100, 100},  {1200, 100},  {1400, 200},  {1600, 200},  {1800, 200},  {2000, 200},
    };
    for (const Band& b : kBands) {
        // The slack grows with the bound because the spacing of floats does.
        double tol = b.bound <= 20 ? 1e-8 : b.bound <= 200 ? 1e-7 : 1e-6;
        if (double(s) <= b.bound + tol) {
            // A bound of 3.5 with step 0.4 gives 8.75, and adding 0.5 before truncation makes it 9
            // divisions.
            step = b.step;
            // bound / step rounded up; the bounds are whole multiples of their step.
            return int(b.bound / double(b.step) + 0.5);
        }
    }
    // Reached above 2000 and for NaN, which fails each comparison; the axis then spans 7 * 300 =
    // 2100.
    step = 300.0f;
    return 7;
}

int StepCount(float a, float step) {
    float c = a / step;
    // The allowance keeps a quotient like 4.000005 at 4 divisions; 4.0001 still needs 5.
    double need = double(c) - 0.00001;
    if (!(need <= 1900.0)) return 2000;  // also NaN
    for (int n = 1; n <= 20; ++n)
        if (n >= need) return n;
    for (int n = 30; n <= 200; n += 10)
        if (n >= need) return n;
    for (int n = 300; n <= 2000; n += 100)
        if (n >= need) return n;
    return 2000;
}

float RoundUpNice(float v) {
    if (v == 0.0f || !std::isfinite(v)) return v;
    float a = NormaliseDecade(v);
    // Works in thousandths: 2.345 gives 2345, whose remainder 45 raises 23 tenths to 24. For 2.301
    // the remainder is 1, taken as rounding noise, and 23 stays.
    int b = int(double(v) * 1000 + 0.5);
    int c = b / 100 + (b % 100 >= 2 ? 1 : 0);
    return a * float(c) / 10.0f;
}

std::string FormatFixed(float v, int decimals) {
    if (v == 0.0f) return "0";
    std::string s = Fixed(v, ClampDecimals(decimals));
    return ReadsAsZero(s) ? std::string("0") : s;
}

std::string FormatExponent(float v, int decimals) {
    return TrimExponentZeros(Scientific(v, ClampDecimals(decimals)));
}

std::string FormatAxisNumber(float v) {
    if (v == 0.0f) return "0";
    float a = std::fabs(v);
    if (a < 0.001 || a > 1000) {
        std::string s = Scientific(v, 3);
        size_t e = s.find('e');
        std::string mant = s.substr(0, e), exp = s.substr(e);
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
        }
        s = TrimExponentZeros(mant + exp);
        return ReadsAsZero(s) ? std::string("0") : s;
    }
    std::string s;
    // Numbers less than 0.001 beyond a whole number print without decimals, so 7.0004 reads "7".
    if (std::fabs(double(v) - std::trunc(double(v))) < 0.001) s = Fixed(v, 0);
    else if (a < 0.01) s = Fixed(v, 6);
    else if (a < 0.1) s = Fixed(v, 5);
    else if (a < 1) s = Fixed(v, 4);
    else if (a < 10) s = Fixed(v, 3);
    else if (a < 100) s = Fixed(v, 1);
    else s = Fixed(v, 0);
    // Trailing zeros go only behind a decimal point, so "500" keeps its zeros.
    if (s.find('.') != std::string::npos)
        while (s.size() > 2 && s.back() == '0') s.pop_back();
    return ReadsAsZero(s) ? std::string("0") : s;
}

void TrimExponent(std::string& text) {
    for (size_t e = 0; e + 1 < text.size(); ++e) {
        if (text[e] != 'e' && text[e] != 'E') continue;
        size_t k = e + 1;
        const char sign = text[k];
        if (sign == '+' || sign == '-') ++k;
        // An e without digits behind it is a letter of some word, so the search goes on.
        if (k >= text.size() || text[k] < '0' || text[k] > '9') continue;
        size_t digitsEnd = k;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            ++digitsEnd;
        size_t firstDigit = k;
        while (firstDigit < digitsEnd && text[firstDigit] == '0') ++firstDigit;
        if (firstDigit == digitsEnd) {
            text.erase(e, digitsEnd - e);  // a zero exponent goes with its e
        } else {
            std::string exp = (sign == '-' ? "-" : "") + text.substr(firstDigit, digitsEnd - firstDigit);
            text.replace(e + 1, digitsEnd - e - 1, exp);
        }
        // Only the first exponent found is shortened.
        return;
    }
}

}  // namespace axismath

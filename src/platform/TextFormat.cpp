/*
 * Turns printf-style formats into strings with a '.' decimal point and exponents of at least three
 * digits, and converts text between UTF-8, UTF-16 and Windows-1252. FormatV walks a format one
 * conversion at a time and sends it either to std::to_chars (plain decimal integers, e and f of a
 * double) or, rebuilt as a small format string, through AppendF to vsnprintf. CLocaleScope puts
 * that second path in the "C" locale. The Windows-1252 functions go by way of UTF-16 and so build
 * on the two UTF converters. The only state that outlives a call is one shared locale object.
 */
#include "platform/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <locale.h>

namespace {

// The "C" locale for the duration of one formatting call, so the decimal point is '.'
// whatever the user's locale says. uselocale() is per thread, so other threads are unaffected.
class CLocaleScope {
public:
    CLocaleScope() {
        // Created once, on first use, and kept for the life of the process, so a formatting call
        // costs two uselocale() switches and no locale construction.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        // When newlocale() failed, m_prev stays zero, the thread's locale is left as it was and
        // the destructor has nothing to undo.
        m_prev = cLocale ? uselocale(cLocale) : locale_t(0);
    }
    ~CLocaleScope() {
        if (m_prev) uselocale(m_prev);
    }

private:
    // The thread's locale before the scope began, or zero when no switch took place.
    locale_t m_prev;
};

void AppendF(std::string& out, const char* conversion, ...) __attribute__((format(printf, 2, 3)));
// Appends the result of one conversion. The stack buffer serves results of up to 511 characters; a
// longer one is measured by the first pass and printed again into a string of the right size.
void AppendF(std::string& out, const char* conversion, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, conversion);
    int n = vsnprintf(buf, sizeof buf, conversion, ap);
    va_end(ap);
    // A negative count is a conversion error: nothing is appended.
    if (n < 0) return;
    if (size_t(n) < sizeof buf) {
        out.append(buf, size_t(n));
        return;
    }
    // One more than the text, because vsnprintf also writes a terminating NUL; the append below
    // leaves that NUL out.
    std::string big(size_t(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again before the
    // second pass.
    va_start(ap, conversion);
    vsnprintf(big.data(), big.size(), conversion, ap);
    va_end(ap);
    out.append(big.data(), size_t(n));
}

// Widens a two-digit exponent ("e-01") to three digits ("e-001").
void WidenExponent(std::string& s) {
    // Text without an exponent, such as "0.5" or "inf", has no 'e' and is left alone.
    size_t e = s.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= s.size()) return;
    size_t d = e + 1;
    if (s[d] == '+' || s[d] == '-') ++d;
    size_t digits = 0;
    while (d + digits < s.size() && s[d + digits] >= '0' && s[d + digits] <= '9') ++digits;
    // "1e-05" has two digits, so one '0' goes in after the sign: "1e-005". Three digits, as in
    // "1e+100", stay as they are.
    if (digits > 0 && digits < 3) s.insert(d, 3 - digits, '0');
}

// Pads a converted number to the field width the way printf would.
void PadToWidth(std::string& s, int width, bool left, bool zero) {
    // Width -1 stands for "none given". Text already as wide as the field is never cut.
    if (width <= 0 || s.size() >= size_t(width)) return;
    size_t pad = size_t(width) - s.size();
    if (left) {
        s.append(pad, ' ');
        return;
    }
    // Infinities and NaNs are recognised by their letters; like printf, they take spaces even
    // under the '0' flag.
    bool finite = s.find_first_of("0123456789") != std::string::npos &&
                  s.find_first_of("iInN") == std::string::npos;
    if (zero && finite) {
        // Zeros go between the sign and the digits: "-1.5" in a field of 8 becomes "-00001.5".
        size_t at = (!s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == ' ')) ? 1 : 0;
        s.insert(at, pad, '0');
    } else {
        s.insert(0, pad, ' ');
    }
}

// e, E, f and F through the exact printers: the digits of the magnitude, then the sign, the
// point of a '#' form, the exponent's third digit and the padding, as C adds them. False for
// a precision the printers do not take.
bool AppendFloat(std::string& out, char conv, const std::string& flags, int width, int precision,
                 double v) {
    // Returns before anything is appended, so the caller can print the same value another way.
    if (precision < 0 || precision > kNumberPrecisionMax) return false;
    const bool exp = conv == 'e' || conv == 'E';
    const bool finite = std::isfinite(v);
    // The largest double has 309 digits before the point; with the point and 40 decimals that is
    // 350 characters. The 8 extra places hold what is added here: a sign, a '#' point and a third
    // exponent digit.
    char text[kNumberTextMax + 8];
    char* body = text;
    // The sign comes from the sign bit, so -0.0 and a negative NaN keep theirs. The printers then
    // get the magnitude alone, and `body` marks where zero padding may begin. '+' wins over ' ' as
    // in C.
    if (std::signbit(v)) *body++ = '-';
    else if (flags.find('+') != std::string::npos) *body++ = '+';
    else if (flags.find(' ') != std::string::npos) *body++ = ' ';
    char* end = exp ? PrintExp(body, std::fabs(v), precision) : PrintFixed(body, std::fabs(v), precision);
    if (finite && precision == 0 && flags.find('#') != std::string::npos) {
        // With no decimals the point belongs after the single digit of an exponent form ("3e+00"
        // becomes "3.e+00") or at the very end of a fixed one ("3" becomes "3.").
        char* at = exp ? body + 1 : end;
        std::memmove(at + 1, at, size_t(end - at));
        *at = '.';
        ++end;
    }
    // A sign three places from the end means a two-digit exponent; with three digits that place
    // holds a digit, and nothing moves.
    if (exp && finite && (end[-3] == '+' || end[-3] == '-')) {  // "e+05" -> "e+005"
        end[0] = end[-1];
        end[-1] = end[-2];
        end[-2] = '0';
        ++end;
    }
    // The printers write lower case; this raises the exponent letter as well as "inf" and "nan".
    if (conv == 'E' || conv == 'F')
        for (char* c = body; c < end; ++c)
            if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    const size_t len = size_t(end - text);
    const size_t pad = width > 0 && size_t(width) > len ? size_t(width) - len : 0;
    if (pad == 0) {
        out.append(text, len);
    } else if (flags.find('-') != std::string::npos) {
        // '-' is tested before '0', since left alignment overrides zero padding in C.
        out.append(text, len);
        out.append(pad, ' ');
    } else if (finite && flags.find('0') != std::string::npos) {
        // The sign, if there is one, goes out first so that the zeros follow it.
        out.append(text, body);
        out.append(pad, '0');
        out.append(body, end);
    } else {
        out.append(pad, ' ');
        out.append(text, len);
    }
    return true;
}

// A plain decimal integer (no flags, width or precision).
template <typename T>
void AppendInteger(std::string& out, T v) {
    // A 64-bit value needs at most 20 characters, sign included. std::to_chars writes no NUL and
    // ignores the locale, so the returned pointer is what delimits the text.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

}  // namespace

// Writes no terminating NUL; the returned end pointer is the only mark of the text's length. A
// precision outside the range is clamped, so a negative one means 0 here and not printf's default
// of 6.
char* PrintExp(char* out, double v, int precision) {
    precision = std::clamp(precision, 0, kNumberPrecisionMax);
    // The shortest exact decimal expansion, rounded half to even on exact ties: what the C
    // library writes in its default rounding mode.
    return std::to_chars(out, out + kNumberTextMax, v, std::chars_format::scientific, precision).ptr;
}

// The clamp keeps even the largest double, 350 characters at 40 decimals plus a sign, within
// kNumberTextMax.
char* PrintFixed(char* out, double v, int precision) {
    precision = std::clamp(precision, 0, kNumberPrecisionMax);
    return std::to_chars(out, out + kNumberTextMax, v, std::chars_format::fixed, precision).ptr;
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

// Each conversion is formatted on its own so exponents can be widened inside the field;
// %n is not honoured (it writes through an argument).
std::string FormatV(const char* fmt, va_list args) {
    std::string out;
    // A null format gives an empty string, and no argument is read.
    if (!fmt) return out;
    out.reserve(std::strlen(fmt) + 32);
    // Covers the whole call, so the AppendF calls below all run under it; the caller's locale
    // returns when the function ends.
    CLocaleScope cLocale;
    va_list ap;
    // Arguments are taken from a copy, which leaves the caller's list where it was.
    va_copy(ap, args);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            size_t n = q ? size_t(q - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        // Remembers the '%' so that an unfinished or unknown conversion can be copied out as it
        // was written.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') flags += *p++;
        int width = -1;
        if (*p == '*') {
            width = va_arg(ap, int);
            // As in C, a negative '*' width means left alignment in a field of that size: -8 acts
            // like "%-8".
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            width = 0;
            while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        }
        int precision = -1;
        bool hasPrecision = false;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            if (*p == '*') {
                precision = va_arg(ap, int);
                ++p;
                // A negative '*' precision counts as none given, so the conversion's default
                // applies.
                if (precision < 0) hasPrecision = false;
            } else {
                // A point without digits means precision 0, so "%.e" and "%.0e" are the same.
                precision = 0;
                while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            }
        }
        std::string length;
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' ||
               *p == 't')
            length += *p++;
        char conv = *p;
        if (!conv) {  // a lone '%' at the end: keep it as text
            out.append(start);
            break;
        }
        ++p;

        // Rebuild one clean conversion with the resolved width and precision.
        auto conversion = [&](bool withWidth, const char* len, char c) {
            // The '*' values have already been read from the list, so the numbers are written into
            // the format and AppendF needs just the one value. `flags` is captured by reference: a
            // flag added after this point still shows up in the result.
            std::string s = "%" + flags;
            if (!withWidth) {
                std::string f;
                // Without a width, '-' and '0' go too; PadToWidth applies them later, once the
                // exponent has its final length.
                for (char ch : flags)
                    if (ch != '-' && ch != '0') f += ch;
                s = "%" + f;
            } else if (width >= 0) {
                s += std::to_string(width);
            }
            if (hasPrecision) s += "." + std::to_string(precision);
            s += len;
            s += c;
            return s;
        };

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            bool isSigned = conv == 'd' || conv == 'i';
            // The common %d, %i, %u and their 'l' forms skip printf altogether. Any flag, width or
            // precision sends the value through AppendF instead.
            const bool plain = flags.empty() && width < 0 && !hasPrecision;
            if (plain && (conv == 'd' || conv == 'i' || conv == 'u') && length.size() <= 1 &&
                (length.empty() || length == "l")) {
                if (length.empty()) {
                    if (isSigned) AppendInteger(out, va_arg(ap, int));
                    else AppendInteger(out, va_arg(ap, unsigned int));
                } else {
                    if (isSigned) AppendInteger(out, va_arg(ap, long));
                    else AppendInteger(out, va_arg(ap, unsigned long));
                }
                break;
            }
            // The length decides the type read from the list. It must match what the caller
            // passed, or this argument and those after it are misread.
            if (length == "ll" || length == "q" || length == "j") {
                if (isSigned) AppendF(out, conversion(true, "ll", conv).c_str(), (long long)va_arg(ap, long long));
                else AppendF(out, conversion(true, "ll", conv).c_str(), (unsigned long long)va_arg(ap, unsigned long long));
            } else if (length == "l" || length == "z" || length == "t") {
                if (isSigned) AppendF(out, conversion(true, "l", conv).c_str(), (long)va_arg(ap, long));
                else AppendF(out, conversion(true, "l", conv).c_str(), (unsigned long)va_arg(ap, unsigned long));
            } else {
                // Variadic calls promote char and short to int, so an int is read, and the length
                // is handed on for printf to narrow it: 300 under "%hhu" prints as 44.
                const char* len = length == "h" ? "h" : length == "hh" ? "hh" : "";
                if (isSigned) AppendF(out, conversion(true, len, conv).c_str(), va_arg(ap, int));
                else AppendF(out, conversion(true, len, conv).c_str(), va_arg(ap, unsigned int));
            }
            break;
        }
        case 'c':
            if (length == "l") AppendF(out, conversion(true, "l", 'c').c_str(), (wint_t)va_arg(ap, wint_t));
            else AppendF(out, conversion(true, "", 'c').c_str(), va_arg(ap, int));
            break;
        case 's':
            if (length == "l") {
                const wchar_t* w = va_arg(ap, const wchar_t*);
                AppendF(out, conversion(true, "l", 's').c_str(), w ? w : L"(null)");
            } else {
                const char* s = va_arg(ap, const char*);
                AppendF(out, conversion(true, "", 's').c_str(), s ? s : "(null)");
            }
            break;
        case 'p':
            AppendF(out, conversion(true, "", 'p').c_str(), va_arg(ap, void*));
            break;
        case 'f':
        case 'F':
        case 'a':
        case 'A':
            // The exact printers take a double, so a long double goes to printf with its 'L'.
            if (length == "L") {
                AppendF(out, conversion(true, "L", conv).c_str(), va_arg(ap, long double));
                break;
            }
            {
                const double v = va_arg(ap, double);
                // Hexadecimal forms must be sorted out first, because AppendFloat would print them
                // as fixed. It declines a precision above 40, and printf then does the work.
                if ((conv == 'a' || conv == 'A') ||
                    !AppendFloat(out, conv, flags, width, hasPrecision ? precision : 6, v))
                    AppendF(out, conversion(true, "", conv).c_str(), v);
            }
            break;
        case 'e':
        case 'E':
            if (length != "L") {
                const double v = va_arg(ap, double);
                // The program's texts keep the point of a zero-precision exponent: "1.e-001".
                std::string f = flags;
                // The '#' goes into a copy. The fallback below can do without it, since it is
                // reached only for a precision above 40, never for 0.
                if (hasPrecision && precision == 0) f += '#';
                if (!AppendFloat(out, conv, f, width, hasPrecision ? precision : 6, v)) {
                    std::string piece;
                    // Printed without its width, then widened, then padded: padding first would
                    // leave the field one character too wide after the third digit is added.
                    AppendF(piece, conversion(false, "", conv).c_str(), v);
                    WidenExponent(piece);
                    PadToWidth(piece, width, flags.find('-') != std::string::npos,
                               flags.find('0') != std::string::npos);
                    out += piece;
                }
                break;
            }
            [[fallthrough]];
        // Shared by g and G of both types and by a long double e or E, which falls through to
        // here. printf picks the form, and only a result with an exponent is changed: "1e-05"
        // becomes "1e-005", "0.5" stays.
        case 'g':
        case 'G': {
            // The program's texts keep the point of a zero-precision exponent: "1.e-001".
            if ((conv == 'e' || conv == 'E') && hasPrecision && precision == 0 &&
                flags.find('#') == std::string::npos)
                flags += '#';
            std::string piece;
            if (length == "L") AppendF(piece, conversion(false, "L", conv).c_str(), va_arg(ap, long double));
            else AppendF(piece, conversion(false, "", conv).c_str(), va_arg(ap, double));
            WidenExponent(piece);
            PadToWidth(piece, width, flags.find('-') != std::string::npos,
                       flags.find('0') != std::string::npos);
            out += piece;
            break;
        }
        case 'n':
            (void)va_arg(ap, void*);
            // The pointer has been taken from the list, so the conversions that follow still read
            // their own arguments.
            break;
        default:  // unknown conversion: copy it as text
            // The value's type is unknown, so none is read; only a '*' has already used up its
            // int.
            out.append(start, size_t(p - start));
            break;
        }
#pragma GCC diagnostic pop
    }
    va_end(ap);
    return out;
}

// One pass over the pattern, so inserted text is not searched again: an a1 of "%2" appears as
// "%2". "%%", "%3" and a final '%' are copied unchanged, and "%10" is a1 followed by "0".
std::string FormatMessage(const std::string& pattern, const std::string& a1,
                          const std::string& a2) {
    std::string out;
    out.reserve(pattern.size() + a1.size() + a2.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == '1') {
                out += a1;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '2') {
                out += a2;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Decodes one sequence at a time. A bad sequence uses up a single byte and decoding resumes at the
// next, so a truncated E2 82 gives two U+FFFD. The output never has more units than the input has
// bytes.
std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size(), i = 0;
    while (i < n) {
        unsigned c = s[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            size_t need = 0;
            uint32_t min = 0;
            // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so
            // they are no lead bytes. `min` is the smallest value that needs the given length.
            if (c >= 0xC2 && c <= 0xDF) need = 1, cp = c & 0x1F, min = 0x80;
            else if (c >= 0xE0 && c <= 0xEF) need = 2, cp = c & 0x0F, min = 0x800;
            else if (c >= 0xF0 && c <= 0xF4) need = 3, cp = c & 0x07, min = 0x10000;
            bool good = need > 0;
            for (size_t k = 1; good && k <= need; ++k) {
                // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
                // Running past the end counts as a bad sequence.
                if (i + k >= n || (s[i + k] & 0xC0) != 0x80) good = false;
                else cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            // Catches what the lead byte alone does not show: overlong forms such as E0 80 80,
            // encoded surrogates, and F4 sequences above U+10FFFF.
            if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
            if (good) len = need + 1;
            else cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

// Joins proper surrogate pairs and replaces a surrogate without its partner by U+FFFD, so the
// result is always valid UTF-8.
std::string Utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low half is then skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(utf16[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string ToCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output, so an existing CR LF stays single and
        // converting twice changes nothing more. A lone CR is kept.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string ToLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    // Empty or all-blank text ends here; past this point a last non-blank character must exist.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Only ASCII letters are folded: "É" and "é" differ. Equal lengths are needed first, as one index
// runs through both strings.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {
// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
const char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}  // namespace

std::string EncodeWindows1252(const std::string& utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        const char16_t c = u[i];
        // In these ranges the byte equals the code point. U+0080 to U+009F are absent, since the
        // code page puts other characters there.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        char byte = '?';
        // The position in the table gives the byte: U+20AC is entry 0, hence 0x80. U+FFFD is shut
        // out because it marks the unassigned entries and would otherwise match one of them
        // instead of giving "?".
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == c && c != 0xFFFD) byte = char(0x80 + k);
        // A character beyond the basic plane is one "?", not two.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) ++i;
        // Utf8ToUtf16 emits surrogates only in pairs, so the unit skipped above was the low half
        // of this same character.
        out += byte;
    }
    return out;
}

std::string DecodeWindows1252(const std::string& bytes) {
    std::u16string u;
    u.reserve(bytes.size());
    // The bytes are read as unsigned; a negative char would pass the first test and never reach
    // the table.
    for (unsigned char c : bytes) u += c < 0x80 ? char16_t(c) : c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c);
    return Utf16ToUtf8(u);
}

// Decides for the text as a whole: a single byte that does not fit makes all of it Windows-1252,
// including any sequences that would have passed as UTF-8.
std::string DecodeText8(const std::string& b) {
    // Valid UTF-8 stays; anything else is Windows-1252.
    size_t i = 0;
    bool utf8 = true;
    while (i < b.size() && utf8) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Catches a sequence cut off by the end of the text. In "caf" + E9, E9 announces two more
        // bytes and none follow, so the text is read as Windows-1252.
        if (extra < 0 || (extra && c < 0xC2) || i + size_t(extra) >= b.size() + (extra ? 0 : 1)) {
            utf8 = extra == 0;
            if (!utf8) break;
        }
        for (int k = 1; k <= extra && utf8; ++k)
            if (i + size_t(k) >= b.size() || (static_cast<unsigned char>(b[i + size_t(k)]) >> 6) != 2)
                utf8 = false;
        i += size_t(extra) + 1;
    }
    return utf8 ? b : DecodeWindows1252(b);
}


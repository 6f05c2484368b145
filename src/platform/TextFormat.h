#pragma once
#include <cstdarg>
#include <string>

// printf-style formatting with the conventions of the program's texts: a decimal point
// whatever the locale, exponents of at least three digits ("1.e-001" with "%.e"), %i and
// %2.2d as in C.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// One number as C's "%.*e" (an exponent of at least two digits, as C writes it) or "%.*f"
// writes it in the "C" locale, byte for byte (same rounding, "-0.000", "inf", "-nan"), at a
// fraction of its cost. The text goes to `out`, which has room for kNumberTextMax
// characters; the end of the text is returned. Precision 0 to kNumberPrecisionMax.
inline constexpr int kNumberPrecisionMax = 40;
inline constexpr size_t kNumberTextMax = 360;
char* PrintExp(char* out, double v, int precision);
char* PrintFixed(char* out, double v, int precision);

// Replaces %1, %2 ... with the arguments (the framework's message formatting).
std::string FormatMessage(const std::string& pattern, const std::string& a1,
                          const std::string& a2 = {});

// UTF-8 <-> UTF-16LE for stored strings; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// Text files the program writes end their lines with CR LF.
std::string ToCrLf(const std::string& text);

std::string ToLower(std::string s);
std::string Trim(const std::string& s);
bool EqualsNoCase(const std::string& a, const std::string& b);

// Windows-1252, the code page of the text files the program writes and of its peers' files.
// Encoding takes UTF-8; a character outside the code page becomes "?".
std::string EncodeWindows1252(const std::string& utf8);
// Every byte read as Windows-1252 (the five unassigned bytes become U+FFFD).
std::string DecodeWindows1252(const std::string& bytes);
// 8-bit text as UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
std::string DecodeText8(const std::string& bytes);

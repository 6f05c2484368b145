/*
 * Checks the formatter and the text converters in two ways: against texts written out in full,
 * and, for numbers, against the C library's own snprintf. The formatter differs from C on purpose
 * in its three-digit exponents and in the point of "%.0e", so comparisons with snprintf adjust the
 * expected text for both. Random values come from fixed seeds, which makes a failure repeatable.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

// Covers the third exponent digit together with widths and flags. In "%012.2e" the widened text
// has 10 characters, so two zeros follow the sign; "%.0E" of 250 is an exact tie and rounds to the
// even 2.
TEST(TextFormat, ExponentsHaveThreeDigits) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("%.e", 0.1), "1.e-001"},
        {Format("%e", 12345.678), "1.234568e+004"},
        {Format("%E", 1e-300), "1.000000E-300"},
        {Format("%.3e", 0.0), "0.000e+000"},
        {Format("%g", 1e-5), "1e-005"},
        {Format("%g", 0.5), "0.5"},
        {Format("%12.2e|", 1.5), "   1.50e+000|"},
        {Format("%-12.2e|", -1.5), "-1.50e+000  |"},
        {Format("%012.2e", -1.5), "-001.50e+000"},
        {Format("%+.1e", 2.0), "+2.0e+000"},
        {Format("%*.*e", 10, 1, 3.0), "  3.0e+000"},
        {Format("%.0E", 250.0), "2.E+002"},
        {Format("%8e", HUGE_VAL), "     inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextFormat, IntegersStringsAndMixedArguments) {
    // In "%2.2d" the zero comes from the precision, not from a '0' flag.
    EXPECT_EQ(Format("%2.2d:%i:%5s|%-3c|%%", 7, -12, "ab", 'x'), "07:-12:   ab|x  |%");
    // 4000000000 does not fit an int, so it shows that %u reads its argument as unsigned.
    EXPECT_EQ(Format("%ld %lld %u %x %05.1f", 1234567890123L, -5LL, 4000000000u, 255u, 2.25),
              "1234567890123 -5 4000000000 ff 002.2");
    EXPECT_EQ(Format("%s and %.2e then %d", "a", 1e10, 3), "a and 1.00e+010 then 3");
    EXPECT_EQ(Format("no conversions"), "no conversions");
    // Longer than AppendF's stack buffer of 512, so this takes its second pass.
    EXPECT_EQ(Format("%s", std::string(3000, 'z').c_str()).size(), 3000u);
}

// Under a locale with a decimal comma (the build generates one into its own tree), every
// float conversion keeps its point, those done by the C library's printf included, and the
// caller's locale is in force again afterwards.
TEST(TextFormat, DecimalPointWhateverTheLocale) {
    locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    if (!comma) comma = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", locale_t(0));
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma: the build generates de_DE.UTF-8 with "
                        "localedef from the locales package's sources, and found neither (see "
                        "the configure output)";
    // Changes the locale of this thread only.
    locale_t prev = uselocale(comma);
    char c[32];
    std::snprintf(c, sizeof c, "%.1f", 1.5);
    // Without this check the cases below could pass merely because the comma locale was not in
    // force.
    EXPECT_STREQ(c, "1,5");  // the C library follows the locale here
    const struct {
        std::string got, want;
    } cases[] = {
        {Format("%.2f %.1e", 1.5, 0.25), "1.50 2.5e-001"},
        {Format("%g|%G|%#g|%g", 0.5, 1e-5, 2.0, -1234.5678), "0.5|1E-005|2.00000|-1234.57"},
        {Format("%10.3g|%-9.2g|%+.4G", 0.0625, 1e20, -3.25e-7), "    0.0625|1e+020   |-3.25E-007"},
        {Format("%#.0f %#.0e %.0e", 3.0, 3.0, 0.1), "3. 3.e+000 1.e-001"},
        {Format("%012.4f %-8.1f|", -2.5, 1e-3), "-000002.5000 0.0     |"},
        {Format("%d %ld %s", 1234567, 12345678901L, "1,5"), "1234567 12345678901 1,5"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want);
    // A zero argument asks for the current locale without changing it; it must be the one set
    // above, not the "C" locale used inside Format.
    EXPECT_EQ(uselocale(locale_t(0)), comma);
    // The thread has to leave the locale before it is freed.
    uselocale(prev);
    freelocale(comma);
}

TEST(TextFormat, FormatMessageReplacesNumberedArguments) {
    // "1e-06" comes through with two exponent digits: arguments are inserted as text, not
    // formatted as numbers.
    EXPECT_EQ(FormatMessage("Enter a number between %1 and %2.", "0", "1e-06"),
              "Enter a number between 0 and 1e-06.");
    EXPECT_EQ(FormatMessage("%1: different type of experiment.", "a.bin"),
              "a.bin: different type of experiment.");
    // Nothing here is %1 or %2, so the pattern survives whole, "%%" and the final '%' included.
    EXPECT_EQ(FormatMessage("100%% %3 %", "x"), "100%% %3 %");
}

TEST(TextFormat, Utf16RoundTripAndInvalidInput) {
    // One character for each UTF-8 length from one to four bytes; the last also needs a surrogate
    // pair.
    std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
    std::u16string u = Utf8ToUtf16(text);
    EXPECT_EQ(u, (std::u16string{u'A', u'\u00E9', u'\u20AC', char16_t(0xD83D), char16_t(0xDE00)}));
    EXPECT_EQ(Utf16ToUtf8(u), text);

    // Truncated, overlong, surrogate and stray continuation bytes become U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), (std::u16string{u'a', u'\uFFFD', u'\uFFFD'}));
    // C0 is refused as a lead byte and AF is then a stray continuation byte, hence two
    // replacements and not one.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), (std::u16string{u'\uFFFD', u'\uFFFD'}));
    // Whatever replaces the encoded surrogate, decoding must pick up again at the 'x'.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80x").back(), u'x');
    EXPECT_EQ(Utf8ToUtf16("\x80"), std::u16string{u'\uFFFD'});
    // The literal is split because "\xBDb" would be read as one hexadecimal escape.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800), u'b'}), "\xEF\xBF\xBD" "b");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'c', char16_t(0xDC00)}), "c\xEF\xBF\xBD");
}

TEST(TextFormat, SmallStringHelpers) {
    EXPECT_EQ(ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    // A newline at the very start has no character before it to look at.
    EXPECT_EQ(ToCrLf("\n"), "\r\n");
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(ToLower("CEcApp"), "cecapp");
    EXPECT_TRUE(EqualsNoCase("InstrumentModel", "INSTRUMENTMODEL"));
    // A common prefix is not enough; the lengths must match too.
    EXPECT_FALSE(EqualsNoCase("InstrumentModel", "InstrumentModelExt"));
}

// Windows-1252 out of UTF-8, "?" for what the code page lacks, and back.
TEST(TextFormat, Windows1252RoundTrip) {
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xC2\xB5", "caf\xE9 \xB5"},
        {"\xE2\x82\xAC \xE2\x80\x94 \xC5\x93", "\x80 \x97 \x9C"},
        {"\xE6\xB0\xB4", "?"},
        {"\xF0\x9F\x98\x80!", "?!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeWindows1252(c.utf8), c.bytes) << c.utf8;
        // "?" stands for a character that was lost, so such a case cannot be decoded back to its
        // source.
        if (std::string(c.bytes).find('?') == std::string::npos) {
            EXPECT_EQ(DecodeWindows1252(c.bytes), c.utf8);
        }
    }
    // The decoder keeps valid UTF-8 and reads anything else as Windows-1252.
    EXPECT_EQ(DecodeText8("caf\xC3\xA9"), "caf\xC3\xA9");
    // E9 looks like the lead of a three-byte sequence, but the text ends there.
    EXPECT_EQ(DecodeText8("caf\xE9"), "caf\xC3\xA9");
    // 0x93 has the form of a continuation byte and cannot begin a sequence.
    EXPECT_EQ(DecodeText8("\x93quoted\x94"), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
}

// The fast printers against the C library, text for text: exact ties, carries into a new
// digit, subnormals, both zeros, the largest values, infinities and NaNs of both signs,
// then a million random doubles and floats at random precisions.
TEST(TextFormat, PrintExpAndPrintFixedMatchTheCLibrary) {
    // Returns one message for each printer, empty when the texts agree, so a failure shows both
    // the text obtained and the one wanted.
    auto check = [](double v, int precision) {
        char wantE[512], wantF[512], got[kNumberTextMax];
        std::snprintf(wantE, sizeof wantE, "%.*e", precision, v);
        // The printers write no NUL, so the string is built from the buffer and the returned end.
        const std::string e(got, PrintExp(got, v, precision));
        std::snprintf(wantF, sizeof wantF, "%.*f", std::min(precision, 20), v);
        const std::string f(got, PrintFixed(got, v, std::min(precision, 20)));
        return std::make_pair(e == wantE ? std::string() : e + " for " + wantE,
                              f == wantF ? std::string() : f + " for " + wantF);
    };
    const double edges[] = {
        0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.625, 1.0625, 1e-5, -1e-5,
        9.9995e-100, 9.9995, 9.9996, 99.995, 0.00049999999999999999, 5e-324, -5e-324,
        2.2250738585072009e-308, 2.2250738585072014e-308, 1.401298464324817e-45,
        1.1754942106924411e-38, 1.1754943508222875e-38, 3.4028234663852886e+38,
        1.7976931348623157e+308, -1.7976931348623157e+308, 1e22, 1e23, 123456789012345678.0,
        0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 1e-310, 4503599627370496.5, 9007199254740993.0,
        HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""), double(1.2345e-6f), double(-7.5e-3f)};
    // Values with few digits meet every precision from 0 to 17, so ties and carries fall at many
    // places: 2.5 at precision 0 must give "2", 9.9995 may need another digit before the point.
    for (double v : edges)
        for (int p = 0; p <= 17; ++p) {
            const auto [e, f] = check(v, p);
            EXPECT_EQ(e, "") << "precision " << p;
            EXPECT_EQ(f, "") << "precision " << p;
        }
    std::mt19937_64 rng(20261213);
    int bad = 0;
    // Stops after ten mismatches, so a broken printer does not flood the log.
    for (int i = 0; i < 1000000 && bad < 10; ++i) {
        const uint64_t bits = rng();
        double v;
        // Odd rounds take all 64 bits as a double, even ones the low 32 as a float widened to
        // double. Raw bit patterns spread the values over all exponents, with NaNs and subnormals
        // among them.
        if (i % 2) {
            std::memcpy(&v, &bits, 8);
        } else {
            float x;
            const uint32_t b32 = uint32_t(bits);
            std::memcpy(&x, &b32, 4);
            v = double(x);
        }
        // Precisions 0 to 9, from bits above those the float is made of.
        const int p = int((bits >> 40) % 10);
        const auto [e, f] = check(v, p);
        if (!e.empty() || !f.empty()) {
            ++bad;
            ADD_FAILURE() << e << " | " << f << " (precision " << p << ")";
        }
    }
}

// Format's e and f conversions against the C library's, flags and widths included (an
// exponent the C library writes with two digits gets its third).
TEST(TextFormat, FloatConversionsMatchTheCLibrary) {
    auto widened = [](std::string s) {
        const size_t e = s.find_first_of("eE");
        // Four characters from the 'e' to the end mean a two-digit exponent: "e+05" becomes
        // "e+005". This works only when the exponent ends the text.
        if (e != std::string::npos && s.size() - e == 4) s.insert(e + 2, 1, '0');
        return s;
    };
    const char* fixedForms[] = {"%f", "%.0f", "%#.0f", "%+.4f", "% .2f", "%08.3f", "%-9.1f|",
                                "%+010.2f", "%F", "%.6F", "%12f"};
    // No widths in this list: snprintf would pad for the shorter exponent, and widening its text
    // afterwards would not give the padding Format gives.
    const char* expForms[] = {"%e", "%.3e", "%+.3e", "% .1e", "%E", "%+.9E", "%#.2e"};
    std::mt19937_64 rng(7);
    std::vector<double> values = {0.0, -0.0, 0.5, 2.5, -2.5, 0.125, 9.9995e-100, 1e300,
                                  -1e-300, 5e-324, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
    for (int i = 0; i < 20000; ++i) {
        float x;
        const uint32_t b = uint32_t(rng());
        std::memcpy(&x, &b, 4);
        values.push_back(double(x));
    }
    char want[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    for (double v : values) {
        for (const char* f : fixedForms) {
            std::snprintf(want, sizeof want, f, v);
            // An assertion, not an expectation: the first mismatch ends the test instead of
            // repeating for thousands of values.
            ASSERT_EQ(Format(f, v), want) << f;
        }
        for (const char* f : expForms) {
            std::snprintf(want, sizeof want, f, v);
            ASSERT_EQ(Format(f, v), widened(want)) << f;
        }
        // Format keeps the point at precision 0, which the C library writes only with '#'.
        std::snprintf(want, sizeof want, "%#.0e", v);
        ASSERT_EQ(Format("%.0e", v), widened(want));
    }
#pragma GCC diagnostic pop
    // The int arguments are the long cut down in the same way on both sides. "%5d" has a width and
    // so goes through printf, while the other five take the direct integer path.
    for (long v : {0L, -1L, 7L, long(INT32_MIN), long(INT32_MAX), LONG_MIN, LONG_MAX}) {
        std::snprintf(want, sizeof want, "%d|%i|%u|%ld|%lu|%5d", int(v), int(v), unsigned(v), v,
                      (unsigned long)v, int(v));
        EXPECT_EQ(Format("%d|%i|%u|%ld|%lu|%5d", int(v), int(v), unsigned(v), v, (unsigned long)v,
                         int(v)),
                  want);
    }
}

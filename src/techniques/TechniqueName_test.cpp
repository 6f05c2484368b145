/*
 * Checks both directions of the technique vocabulary: id and flags to names with LoadNames, and
 * typed name to id and flags with ParseShortName. Fixed tables pin chosen cases, then a round trip
 * feeds each short name from LoadNames into the parser and compares the names it leads back to.
 */
#include "techniques/TechniqueName.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct LoadCase {
    int id, pol, strip;
    const char* shortName;
    const char* longName;
};

TEST(TechniqueName, LoadNamesPicksVariantByFlags) {
    // The flags count only where the row has variants. Technique 2 with both flags set gives the
    // polarographic name, technique 0 ignores the polarographic flag, and technique 3 ignores
    // both.
    const LoadCase cases[] = {
        {0, 0, 1, "CSV", "Cyclic Stripping Voltammetry"},
        {0, 1, 0, "CV", "Cyclic Voltammetry"},
        {2, 1, 1, "SCP", "Sampled Current Polarography"},
        {2, 0, 1, "SCSV", "Staircase Stripping Voltammetry"},
        {8, 1, 0, "SWV", "Square Wave Voltammetry"},
        {22, 1, 0, "DNPP", "Differential Normal Pulse Polarography"},
        {3, 1, 1, "TAFEL", "Tafel Plot"},
        {43, 0, 0, "CP", "Chronopotentiometry"},
        {46, 0, 0, "PITT", "Potentiostatic Intermittent Titration Technique"},
    };
    for (const auto& c : cases) {
        CTechniqueName n;
        n.m_nTechnique = c.id;
        n.m_bPolarographic = c.pol;
        n.m_bStripping = c.strip;
        n.LoadNames();
        EXPECT_EQ(n.m_strShortName, c.shortName) << c.id;
        EXPECT_EQ(n.m_strLongName, c.longName) << c.id;
    }
}

TEST(TechniqueName, LoadNamesOutOfRangeKeepsNames) {
    // 47 is the first id past the end, and 65537 would turn into the valid id 1 if it were cut to
    // 16 bits.
    for (int id : {47, -1, 65537}) {
        CTechniqueName n;
        n.m_nTechnique = id;
        n.LoadNames();
        EXPECT_EQ(n.m_strShortName, "");
        n.m_strShortName = "x";
        n.m_strLongName = "y";
        n.LoadNames();
        EXPECT_EQ(n.m_strShortName, "x");
        EXPECT_EQ(n.m_strLongName, "y");
    }
}

TEST(TechniqueName, ParseShortName) {
    struct Case {
        const char* name;
        int ok, id, pol, strip;
    };
    // Rows with ok 0 expect id 99, the value set before the call, because a failed parse keeps the
    // id but still clears both flags. "I-T" and "echrg" lead to the same id 11.
    const Case cases[] = {
        {"CV", 1, 0, 0, 0},     {"Cv", 1, 0, 0, 0},     {"cv", 1, 0, 0, 0},
        {"csv", 0, 99, 0, 0},   {"spc", 0, 99, 0, 0},   {"lvdt", 0, 99, 0, 0},
        {"cv ", 0, 99, 0, 0},   {"", 0, 99, 0, 0},      {"ichrg", 1, 43, 0, 0},
        {"cp", 1, 15, 0, 0},    {"echrg", 1, 11, 0, 0}, {"lssv", 1, 1, 0, 1},
        {"SHACP", 1, 10, 1, 0}, {"dnpsv", 1, 22, 0, 1}, {"ftacv", 1, 41, 0, 0},
        {"I-T", 1, 11, 0, 0},
    };
    for (const auto& c : cases) {
        CTechniqueName n;
        n.m_nTechnique = 99;
        n.m_bPolarographic = 1;
        n.m_bStripping = 1;
        n.m_strShortName = c.name;
        EXPECT_EQ(n.ParseShortName(), c.ok) << c.name;
        EXPECT_EQ(n.m_nTechnique, c.id) << c.name;
        EXPECT_EQ(n.m_bPolarographic, c.pol) << c.name;
        EXPECT_EQ(n.m_bStripping, c.strip) << c.name;
    }
    CTechniqueName n;
    // strcasecmp stops at the NUL and sees "cv", so only the length check, 4 against 2, rejects
    // this name.
    n.m_strShortName = std::string("cv\0x", 4);
    EXPECT_EQ(n.ParseShortName(), 0);
}

// Every name the catalogue produces (except the three it refuses) parses back to its own id
// and flags, which ties the two tables together.
TEST(TechniqueName, RoundTripThroughLoadNames) {
    std::set<std::string> refused = {"CSV", "SPC", "LVDT"};
    int parsed = 0;
    for (int id = 0; id < CTechniqueName::kCount; ++id) {
        // 0 sets no flag, 1 the polarographic one, 2 the stripping one; both together are not
        // tried here.
        for (int flags = 0; flags < 3; ++flags) {
            CTechniqueName n;
            n.m_nTechnique = id;
            n.m_bPolarographic = flags == 1;
            n.m_bStripping = flags == 2;
            n.LoadNames();
            CTechniqueName back;
            back.m_strShortName = n.m_strShortName;
            if (refused.count(n.m_strShortName)) {
                EXPECT_EQ(back.ParseShortName(), 0);
                continue;
            }
            ASSERT_EQ(back.ParseShortName(), 1) << n.m_strShortName;
            ++parsed;
            back.LoadNames();
            EXPECT_EQ(back.m_strShortName, n.m_strShortName);
            EXPECT_EQ(back.m_strLongName, n.m_strLongName);
            // Techniques 15 and 43 share the short name CP. The parser searches upward from 0, so
            // a name loaded for 43 comes back as 15, while the long names still agree.
            if (id != 15 && id != 43) {
                EXPECT_EQ(back.m_nTechnique, id);
            }
        }
    }
    // Fails if the loops never reached a successful parse, which would leave the checks above
    // unexercised.
    EXPECT_GT(parsed, 0);
}

}  // namespace

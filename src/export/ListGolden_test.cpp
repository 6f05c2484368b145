// Listings of every offered technique and of the variants, compared byte for byte with the
// texts under testdata/golden/export/ (CR LF, Windows-1252). QEL_UPDATE_GOLDEN=1 rewrites
// them; a rewritten text is read before it is committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "export/ListFixtures.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"
#include "testing/FileBytes.h"
#include "testing/GoldenText.h"

namespace {

std::string GoldenDir() { return std::string(QEL_SOURCE_DIR) + "/testdata/golden/export/"; }

struct Golden {
    const char* file;
    std::function<std::unique_ptr<CListData>()> make;
    bool screen = false;
    int separator = 0;
};

// The text a fixture gives: written to a file, or the screen listing.
std::string Listing(const Golden& g, const std::string& scratch) {
    std::unique_ptr<CListData> l = g.make();
    l->m_iSeparator = g.separator == 0 ? l->m_iSeparator : g.separator;
    if (g.screen) return l->BuildScreenListing();
    l->m_strTextFile = scratch;
    EXPECT_EQ(l->WriteTextFile(), 1);
    return FileText(scratch);
}

// The exact values of a fixture's data lines (x and y of every point), nine significant
// digits, one row per line, for the CSV reader's check.
void WriteValues(const CListData& l, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < l.m_nPoints; ++i)
        out << Format("%.9g %.9g\n", double(l.X(i)), double(l.Y(i)));
}

using namespace ListFixtures;

// clang-format off
const Golden kGoldens[] = {
    {"cv.txt",                  Cv3Segments},
    {"lsv.txt",                 Lsv},
    {"tafel.txt",               Tafel},
    {"ca.txt",                  Ca3Steps},
    {"cc.txt",                  Cc},
    {"be.txt",                  [] { return Be(0); }},
    {"be-preelectrolysis.txt",  [] { return Be(60); }},
    {"imp.txt",                 Imp},
    {"impt.txt",                Impt},
    {"ocpt.txt",                Ocpt},
    {"impe.txt",                Impe},
    {"cv-segments-2-3.txt",     CvSegments2To3},
    {"cv-fit-table.txt",        CvFitTable},
    {"cv-digisim.txt",          CvDigiSim},
    {"imp-3col.txt",            Imp3Col},
    {"imp-fit.txt",             ImpFit},
    {"spectrum-magnitude.txt",  SpectrumMagnitude},
    {"impe-mott-schottky.txt",  ImpeMottSchottky},
    {"cv-linefeed.txt",         CvLinefeed},
    {"cv.screen.txt",           Cv3Segments, true},
    {"imp-3col.screen.txt",     Imp3Col, true},
    {"cv.csv",                  Cv3Segments},
    {"ca-numeric.csv",          CaNumeric},
};
// clang-format on

class ListGolden : public ::testing::TestWithParam<Golden> {
protected:
    ScriptedUi ui;
};

TEST_P(ListGolden, MatchesTheGoldenText) {
    const Golden& g = GetParam();
    const std::string scratch = ::testing::TempDir() + "qel-golden-" + g.file;
    std::string text = Listing(g, scratch);
    // The screen listing is UTF-8 in the window; its golden is the same text as a file.
    if (g.screen) text = EncodeWindows1252(text);
    // A CSV golden has its values beside it, which the round-trip tests read back.
    const std::string name = g.file;
    if (UpdatingGoldens() && name.size() > 4 && name.substr(name.size() - 4) == ".csv")
        WriteValues(*g.make(), GoldenDir() + name.substr(0, name.size() - 4) + ".values");
    CompareWithGolden(GoldenDir() + g.file, text);
    EXPECT_TRUE(ui.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Export, ListGolden, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& i) {
                             std::string n = i.param.file;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace

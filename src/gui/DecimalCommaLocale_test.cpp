// The program under a user's locale with a decimal comma (de_DE.UTF-8, which the build
// generates; the test program's environment names it). Qt hands that locale to the C library
// as the program starts; the files the user saves, converts and reads back, and the settings,
// come out with decimal points and byte for byte as under the "C" locale.
#include <langinfo.h>
#include <locale.h>

#include <QLocale>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "datafile/DataFileFormat.h"
#include "gui/ProgramLocale.h"
#include "gui/testing/GuiTestBed.h"
#include "testing/FileBytes.h"

namespace {

namespace fs = std::filesystem;
using namespace AppIds;

// Whether the locale the environment names is one the C library has, with a decimal comma.
bool UserLocaleHasDecimalComma() {
    locale_t user = newlocale(LC_ALL_MASK, "", locale_t(0));
    if (!user) return false;
    const bool comma = std::strcmp(nl_langinfo_l(RADIXCHAR, user), ",") == 0;
    freelocale(user);
    return comma;
}

// The first "<digit>,<digit>" of a text (a decimal comma; the program's lists put a blank
// after their commas), or npos.
size_t DecimalComma(const std::string& text) {
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return i;
    return std::string::npos;
}

// The C library wholly in the "C" locale for a scope; then the user's again, as the program
// has it.
class WholeCLocale {
public:
    WholeCLocale() { std::setlocale(LC_ALL, "C"); }
    ~WholeCLocale() {
        std::setlocale(LC_ALL, "");
        UseDecimalPointForNumbers();
    }
    WholeCLocale(const WholeCLocale&) = delete;
    WholeCLocale& operator=(const WholeCLocale&) = delete;
};

// What a document holds: its stored values and every parameter of its data set.
struct DocState {
    long points = 0;
    std::vector<float> x, y;
    std::vector<std::pair<std::string, double>> params;
};

DocState StateOf(const CEcDoc& d) {
    DocState s;
    s.points = d.m_data.PointCount;
    const long n = StoredValuesPerArray(d.m_data);
    s.x.assign(d.AcqX(), d.AcqX() + n);
    s.y.assign(d.AcqY(), d.AcqY() + n);
    for (const ParamField& f : ParamFieldTable())
        if (f.inData) s.params.push_back({f.name, GetParamValue(d.m_data, f)});
    return s;
}

void ExpectSameState(const DocState& a, const DocState& b) {
    EXPECT_EQ(a.points, b.points);
    ASSERT_EQ(a.x.size(), b.x.size());
    ASSERT_EQ(a.y.size(), b.y.size());
    for (size_t i = 0; i < a.x.size(); ++i) {
        ASSERT_EQ(a.x[i], b.x[i]) << "x at " << i;
        ASSERT_EQ(a.y[i], b.y[i]) << "y at " << i;
    }
    ASSERT_EQ(a.params.size(), b.params.size());
    for (size_t k = 0; k < a.params.size(); ++k)
        EXPECT_EQ(a.params[k].second, b.params[k].second) << a.params[k].first;
}

// The same values to the figures a listing keeps (four; potentials to the millivolt).
void ExpectListedValues(const DocState& listed, const DocState& read) {
    ASSERT_EQ(listed.points, read.points);
    ASSERT_EQ(listed.x.size(), read.x.size());
    long wrong = 0, first = -1;
    for (size_t i = 0; i < listed.x.size(); ++i) {
        const float x = listed.x[i], y = listed.y[i];
        if (std::fabs(read.x[i] - x) > 1e-3 * std::fabs(x) + 6e-4 ||
            std::fabs(read.y[i] - y) > 1e-3 * std::fabs(y) + 1e-15)
            ++wrong, first = first < 0 ? long(i) : first;
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

// What one trip through the files leaves: the files written and the documents read.
struct Trip {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<DocState> docs;
};

class DecimalCommaLocale : public MainWindowBed {
protected:
    void SetUp() override {
        if (!UserLocaleHasDecimalComma())
            GTEST_SKIP() << "the environment names no locale with a decimal comma that the C "
                            "library has (LANG="
                         << (std::getenv("LANG") ? std::getenv("LANG") : "")
                         << "): the build generates de_DE.UTF-8 with localedef from the locales "
                            "package's sources, and could not (see the configure output)";
        MainWindowBed::SetUp();
    }
    void TearDown() override {
        if (!IsSkipped()) MainWindowBed::TearDown();
    }

    void Exit() {
        win->Dispatch(ID_APP_EXIT);
        Settle();
        Stop();
    }
    CEcDoc& Active() { return *win->ActiveDocument(); }
    // The document of the active window stands for file `name`; what the program said if not.
    void ExpectOpened(const std::string& name) {
        CEcDoc* d = win->ActiveDocument();
        ASSERT_TRUE(d && d->GetTitle() == name)
            << name << ": " << (ui->Texts().empty() ? "no window" : ui->Texts().back());
    }
    void Open(const std::string& path, int filter = 4) {
        ui->QueueFileOpen(FileAnswer{true, {path}, filter});
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_OPEN));
        Settle();
    }
    void SaveAs(const std::string& path, int filter) {
        ui->QueueFileSave(FileAnswer{true, {path}, filter});
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_SAVE_AS));
        Settle();
    }

    // A listing the program wrote (`golden`) opened with File/Open, saved as a data file and
    // as CSV; the data file converted to text (File/Convert to Text); the CSV opened again and
    // the text imported (File/Import Text File), and what was read saved as CSV once more.
    void TakeTrip(const std::string& golden, Trip& trip) {
        const std::string dir = home + "/trip";
        fs::create_directories(dir);
        const std::string listing = dir + "/listing.txt", stem = dir + "/run";
        fs::copy_file(std::string(QEL_SOURCE_DIR) + "/testdata/golden/export/" + golden, listing);
        Start();
        Open(listing);
        ASSERT_NO_FATAL_FAILURE(ExpectOpened("listing.txt"));
        trip.docs.push_back(StateOf(Active()));
        SaveAs(stem + ".bin", 1);
        SaveAs(stem + ".csv", 3);
        ui->QueueFileOpen(FileAnswer{true, {stem + ".bin"}, 1});
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_CONVERTTOTEXT));
        Settle();
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_CLOSE));  // its window stands for the CSV now
        Settle();
        Open(stem + ".csv");
        ASSERT_NO_FATAL_FAILURE(ExpectOpened("run.csv"));
        trip.docs.push_back(StateOf(Active()));
        ui->QueueFileOpen(FileAnswer{true, {stem + ".txt"}, 1});
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_IMPORTTEXTFILE));
        Settle();
        ASSERT_NO_FATAL_FAILURE(ExpectOpened("run.txt"));
        trip.docs.push_back(StateOf(Active()));
        SaveAs(dir + "/again.csv", 3);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
        ui->boxes.clear();
        for (const char* name : {"run.csv", "run.txt", "again.csv"})
            trip.files.push_back({name, FileText(dir + "/" + name)});
        Exit();
        fs::remove_all(dir);
    }
};

// The program's locale: the user's, but for numbers; Qt's own widgets keep the user's.
TEST_F(DecimalCommaLocale, TheUsersLocaleButForNumbers) {
    const std::string categories = std::setlocale(LC_ALL, nullptr);
    EXPECT_NE(categories.find("LC_CTYPE=de_DE.UTF-8"), std::string::npos) << categories;
    EXPECT_NE(categories.find("LC_NUMERIC=C"), std::string::npos) << categories;
    EXPECT_STREQ(localeconv()->decimal_point, ".");
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    char text[32];
    std::snprintf(text, sizeof text, "%g %.3f", 0.5, -1.25);
    EXPECT_STREQ(text, "0.5 -1.250");
    double v = 0;
    EXPECT_EQ(std::sscanf("1.5e-3", "%lf", &v), 1);
    EXPECT_EQ(v, 1.5e-3);
    EXPECT_EQ(std::strtod("-0.125", nullptr), -0.125);
}

// Listings of a sweep (currents from 1e-21 A), of steps in time and of an impedance spectrum
// (frequencies to 100 kHz) through the files and back: the same bytes and values as under
// "C", with decimal points, and the values the listing gave.
TEST_F(DecimalCommaLocale, ListingsSavedConvertedAndReadBackAsUnderC) {
    for (const char* golden : {"lsv.txt", "ca.txt", "imp.txt"}) {
        SCOPED_TRACE(golden);
        Trip user;
        TakeTrip(golden, user);
        if (HasFatalFailure()) return;
        Trip c;
        {
            WholeCLocale whole;
            TakeTrip(golden, c);
        }
        if (HasFatalFailure()) return;
        ASSERT_EQ(user.files.size(), c.files.size());
        for (size_t i = 0; i < user.files.size(); ++i) {
            SCOPED_TRACE(user.files[i].first);
            const std::string& text = user.files[i].second;
            EXPECT_NE(text.find("\r\n"), std::string::npos);
            const size_t comma = DecimalComma(text);
            EXPECT_EQ(comma, std::string::npos)
                << text.substr(comma == std::string::npos ? 0 : comma - 20, 40);
            EXPECT_TRUE(text == c.files[i].second) << "differs from the file written under C";
        }
        ASSERT_EQ(user.docs.size(), 3u);
        ASSERT_EQ(c.docs.size(), 3u);
        for (size_t k = 0; k < user.docs.size(); ++k) {
            SCOPED_TRACE("document " + std::to_string(k));
            ExpectSameState(user.docs[k], c.docs[k]);
        }
        ExpectListedValues(user.docs[0], user.docs[1]);
        ExpectListedValues(user.docs[0], user.docs[2]);
    }
}

// Settings with fractions and exponents survive File/Exit and a new start, and the files hold
// the same bytes as under "C".
TEST_F(DecimalCommaLocale, SettingsComeBackAsUnderC) {
    auto set = [this] {
        CEcDoc& d = Active();
        d.m_fSimTemperature = 21.85f, d.m_fSimResistance = 12.5f, d.m_fSimCapacitance = 2.5e-6f;
        Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = 0.0314f;
        d.m_fSimTableA[0] = 1.5e-30f, d.m_fSimTableB[13] = -2.5e20f, d.m_fSimTableC[1] = 0.45f;
        g_fImpCheckRef1 = 1000.5f, g_fImpCheckRef2 = 0.001f;
        g_nTextSigFigures = 6;
    };
    auto expectSet = [this] {
        CEcDoc& d = Active();
        EXPECT_EQ(d.m_fSimTemperature, 21.85f);
        EXPECT_EQ(d.m_fSimResistance, 12.5f);
        EXPECT_EQ(d.m_fSimCapacitance, 2.5e-6f);
        EXPECT_EQ(Disp::ElectrodeArea(d.m_setup), 0.0314f);
        EXPECT_EQ(d.m_fSimTableA[0], 1.5e-30f);
        EXPECT_EQ(d.m_fSimTableB[13], -2.5e20f);
        EXPECT_EQ(d.m_fSimTableC[1], 0.45f);
        EXPECT_EQ(g_fImpCheckRef1, 1000.5f);
        EXPECT_EQ(g_fImpCheckRef2, 0.001f);
        EXPECT_EQ(g_nTextSigFigures, 6);
    };
    auto files = [] {
        return std::make_pair(FileText(ConfigFilePath()), FileText(Profile::File()));
    };

    Start();
    set();
    Exit();
    const auto user = files();
    Start();
    expectSet();
    Exit();
    const auto again = files();
    EXPECT_TRUE(again.first == user.first) << "configuration file changed by a start and exit";
    EXPECT_EQ(again.second, user.second);

    // A first start again, as a new program would make it.
    fs::remove(ConfigFilePath());
    fs::remove(Profile::File());
    BarParameters() = ToolBarParameters{};
    WholeCLocale whole;
    Start();
    set();
    Exit();
    const auto c = files();
    EXPECT_TRUE(c.first == user.first) << "configuration file differs from the one written under C";
    EXPECT_EQ(c.second, user.second);
}

}  // namespace

// The four analysis settings files: checked-in bytes written from known dialog values, read
// back field by field; damaged copies refused with the dialog's own message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include "app/AppIds.h"
#include "testing/DocTestFixture.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "platform/BinaryFile.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "platform/TextFormat.h"
#include "testing/FileBytes.h"

using namespace AppIds;
using namespace AnalysisText;
using namespace ReportText;

namespace {

// The path lies in the source tree through a macro fixed at build time, so the tests run from any
// working directory and an update of the fixtures lands beside the sources.
std::string Golden(const std::string& name) {
    return std::string(QEL_SOURCE_DIR) + "/testdata/dataproc/analysis/" + name;
}

// 255 characters outside ASCII, one of them beyond the 16-bit plane (two code units):
// 126 x "Ωé" + "µ" + ... kept at 255 UTF-16 units.
std::string LongText(const char* tag) {
    // size() counts UTF-8 bytes, four for each "Ωé". "Header " is 7 bytes, so 49 rounds give 203
    // bytes, which are only 105 UTF-16 units; the next loop adds 148 more to reach 253.
    std::string s = tag;
    while (s.size() < 200) s += "Ωé";
    // Counting goes on in UTF-16 because the texts in the files are counted in 16-bit units, not
    // in bytes or characters.
    std::u16string u = Utf8ToUtf16(s);
    while (u.size() < 253) u += u'µ';
    return Utf16ToUtf8(u) + "\xF0\x9F\x99\x82";  // 253 + a surrogate pair = 255 units
}

// One row drives all the tests: what to type into a dialog, what it must show after a read, and
// where the counted texts begin in its file. A layout change must be carried into stringsStart and
// strings here and into the offsets of BadFields.
struct SettingsCase {
    const char* file;
    const char* caption;
    int command;
    int stringsStart;  // offset of the first counted text
    int strings;       // counted texts, reserved ones included
    const char* otherFile;  // another dialog's file: refused by type code
    const char* notFile;    // the dialog's message 7
    // The comparison after a read is on the exact text, so a number must be written as the dialog
    // prints it: "1e-05", not "0.00001".
    std::map<int, std::string> values;  // control id -> text typed and expected back
    // ExpectShown looks at the first button for index 0 and at the next id for anything else, so a
    // group can be checked here only for index 0 or 1.
    std::map<int, int> radios;          // first radio id -> index
    std::map<int, int> lists;           // list id -> index
};

std::vector<SettingsCase> Cases() {
    std::vector<SettingsCase> c;
    {
        // The initializer is positional, in the order of the struct's fields; the three empty maps
        // are filled below.
        SettingsCase k{"known.cal", kCalibration, ID_ANALYSIS_CALIBRATIONCURVE, 148, 11, "known.sa", kCalibNotFile, {}, {}, {}};
        const char* conc[6] = {"0.5", "1", "2", "4", "8", "16"};
        const char* height[6] = {"1.25e-06", "2.5e-06", "5e-06", "1e-05", "2e-05", "4e-05"};
        for (int i = 0; i < 6; ++i) k.values[kIdConc[i]] = conc[i], k.values[kIdHeight[i]] = height[i];
        k.values[kIdUnknownHeight] = "7.5e-06";
        k.values[kIdXTitle] = "Concentration", k.values[kIdXUnit] = "mM";
        k.values[kIdYTitle] = "Peak Current", k.values[kIdYUnit] = "A";
        k.values[kIdHeader] = LongText("Header "), k.values[kIdNote] = LongText("Note ");
        c.push_back(k);
    }
    {
        SettingsCase k{"known.sa", kStandardAddition, ID_ANALYSIS_STANDARDADDITION, 148, 11, "known.cal", kStdaddNotFile, {}, {}, {}};
        const char* conc[4] = {"1", "2", "3", "4"};
        const char* height[4] = {"4", "7", "10", "13"};
        for (int i = 0; i < 4; ++i) k.values[kIdConc[i]] = conc[i], k.values[kIdHeight[i]] = height[i];
        k.values[kIdUnknownHeight] = "1";
        k.values[kIdXTitle] = "Added", k.values[kIdXUnit] = "µM";
        k.values[kIdYTitle] = "Höhe", k.values[kIdYUnit] = "nA";
        k.values[kIdHeader] = LongText("Kopf "), k.values[kIdNote] = "Ständige Zugabe";
        c.push_back(k);
    }
    {
        SettingsCase k{"known.rep", kReportCaption, ID_ANALYSIS_DATAFILEREPORT, 128, 13, "known.td", kMessages[7], {}, {}, {}};
        const char* names[4] = {"Pb²⁺", "Cd²⁺", "Cu²⁺", "Zn²⁺ très long"};
        for (int i = 0; i < 4; ++i) {
            k.values[kIdSpecies[i]] = names[i];
            const char* from[4] = {"-0.6", "-0.4", "-0.2", "0.1"};
            const char* to[4] = {"-0.5", "-0.3", "-0.1", "0.2"};
            k.values[kIdEpFrom[i]] = from[i];
            k.values[kIdEpTo[i]] = to[i];
            // Gives "1e-06" to "4e-06", a different value for each species, so that swapped rows
            // or columns show up on reading.
            k.values[kIdSlopes[i]] = std::to_string(i + 1) + "e-06";
            k.values[kIdIntercepts[i]] = std::to_string(i + 1) + "e-08";
        }
        k.values[kIdNumSpecies] = "4", k.values[kIdConcUnit] = "µg/L", k.values[kIdReportName] = "Mündung";
        k.values[kIdHeader] = LongText("Bericht "), k.values[kIdNote] = LongText("Notiz ");
        k.radios[kIdConcRadio] = 1;
        k.lists[kIdPeakShape] = 1, k.lists[kIdDataType] = 2;
        c.push_back(k);
    }
    {
        SettingsCase k{"known.td", kTimeDepCaption, ID_ANALYSIS_TIMEDEPENDENCE, 76, 10, "known.rep", kTimeDepNotFile, {}, {}, {}};
        k.values[kIdEpFrom[0]] = "-0.35", k.values[kIdEpTo[0]] = "-0.15";
        k.values[kIdSlopes[0]] = "2.5e-06", k.values[kIdIntercepts[0]] = "-1e-08";
        k.values[kIdReportName] = "Zeitreihe", k.values[kIdYTitle] = "Konzentration", k.values[kIdYUnit] = "µM";
        k.values[kIdHeader] = LongText("Verlauf "), k.values[kIdNote] = LongText("Hinweis ");
        k.lists[kIdPeakShape] = 2, k.lists[kIdDataType] = 1;
        k.radios[kIdConcRadio] = 0;
        c.push_back(k);
    }
    return c;
}

// Besides giving the values to save, this sets the state that a refused read must leave alone, so
// it runs before the first Read of those tests.
void Fill(HeadlessDialogHost& h, const SettingsCase& c) {
    for (const auto& [id, text] : c.values) h.SetText(id, text);
    for (const auto& [id, index] : c.radios) h.SelectRadio(id, index);
    for (const auto& [id, index] : c.lists) h.Select(id, index);
}

// Only the controls the case names are compared. The checks are EXPECTs, so one wrong control does
// not hide the others; what tells which read a failure belongs to.
void ExpectShown(HeadlessDialogHost& h, const SettingsCase& c, const std::string& what) {
    Dialog& d = h.dialog();
    for (const auto& [id, text] : c.values) EXPECT_EQ(d.GetDlgItemText(id), text) << c.file << " " << what << " " << id;
    for (const auto& [id, index] : c.lists) EXPECT_EQ(d.GetCurSel(id), index) << c.file << " " << what;
    for (const auto& [id, index] : c.radios)
        EXPECT_EQ(d.IsDlgButtonChecked(index == 0 ? id : id + 1), 1) << c.file << " " << what;
}

// Offsets where a field ends: every word of the fixed part, every count and text after it.
std::vector<size_t> FieldEnds(const std::vector<uint8_t>& b, const SettingsCase& c) {
    std::vector<size_t> ends;
    // Starts at 4 because a field ends after its word. With stringsStart 148 this gives 37 ends,
    // and 11 texts add two each, 59 in all.
    for (size_t at = 4; at <= size_t(c.stringsStart); at += 4) ends.push_back(at);
    size_t at = size_t(c.stringsStart);
    // The bound keeps the copy of the count inside the bytes even if the case lists more texts
    // than the file holds.
    for (int s = 0; s < c.strings && at + 4 <= b.size(); ++s) {
        int32_t n;
        // Copied rather than read through a pointer: after a text with an odd number of units the
        // next count is not on a 4-byte boundary.
        std::memcpy(&n, b.data() + at, 4);
        at += 4;
        ends.push_back(at);
        // The count is in UTF-16 units of two bytes, so a text of 255 units takes 510 bytes.
        at += 2 * size_t(n);
        ends.push_back(at);
    }
    return ends;
}

class SettingsFileTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Clears the settings of all four dialogs, so that no test starts from values an earlier
        // one left there.
        CalibMemory() = {}, StdAddMemory() = {}, ReportSettings() = {}, TimeDepSettings() = {};
    }
};

TEST_F(SettingsFileTest, KnownValuesGiveTheCheckedInBytesAndComeBack) {
    for (const SettingsCase& c : Cases()) {
        const std::string made = Home() + "/" + c.file;
        // The script is only queued here and runs when Invoke opens the dialog with this caption,
        // so it has to be queued before the command.
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            Fill(h, c);
            // The chooser opens while Save is being pressed, so its answer must already be
            // waiting.
            ui->QueueFileSave(FileAnswer{true, {made}});
            h.Press(kIdSave);
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
        // With this variable set the checked-in file is replaced by the one just made, and the
        // comparison below then holds by construction. Only a run without it tests the format.
        if (getenv("QEL_UPDATE_FIXTURES")) {
            const std::vector<uint8_t> b = FileBytes(made);
            WriteFileAtomically(Golden(c.file), b.data(), b.size());
        }
        // Comparing whole files catches a layout change made alike in writing and reading, which a
        // round trip alone would pass.
        EXPECT_EQ(FileBytes(made), FileBytes(Golden(c.file))) << c.file;

        // A second dialog on a new document reads the checked-in file, not the one just saved, so
        // files already written stay readable.
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            ui->QueueFileOpen(FileAnswer{true, {Golden(c.file)}});
            h.Press(kIdRead);
            ExpectShown(h, c, "read");
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
        EXPECT_TRUE(ui->boxes.empty()) << c.file;
    }
}

TEST_F(SettingsFileTest, DamagedFilesLeaveTheDialogUnchanged) {
    for (const SettingsCase& c : Cases()) {
        const std::vector<uint8_t> good = FileBytes(Golden(c.file));
        // Stops here if the fixture is absent: the copies below write into the bytes at
        // stringsStart, which an empty vector does not have.
        ASSERT_FALSE(good.empty()) << c.file;
        std::vector<std::vector<uint8_t>> damaged;
        // An end equal to the file's size is left out, since that copy would be the whole, valid
        // file.
        for (size_t end : FieldEnds(good, c))
            if (end < good.size()) damaged.emplace_back(good.begin(), good.begin() + long(end));
        // 256 is one more than the 255 units LongText fills, which must be accepted; -1 tests the
        // sign.
        for (int32_t count : {256, -1}) {
            std::vector<uint8_t> b = good;
            std::memcpy(b.data() + c.stringsStart, &count, 4);
            damaged.push_back(b);
        }
        // The calibration and standard addition files have fixed parts of equal length and equally
        // many texts, so their shape alone does not tell them apart.
        damaged.push_back(FileBytes(Golden(c.otherFile)));
        const std::string ext = std::string(c.file).substr(std::string(c.file).find('.'));
        const std::string path = Home() + "/damaged" + ext;
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            // Filled once for all the copies: every refused read has to leave these same values in
            // place.
            Fill(h, c);
            for (const std::vector<uint8_t>& b : damaged) {
                WriteFileAtomically(path, b.data(), b.size());
                // Emptied before each read, so the count of one below belongs to this copy alone.
                ui->boxes.clear();
                ui->QueueFileOpen(FileAnswer{true, {path}});
                h.Press(kIdRead);
                // The ASSERT leaves only this script, not the test, and keeps boxes[0] from being
                // read when no message came.
                ASSERT_EQ(ui->boxes.size(), 1u) << c.file << " " << b.size();
                EXPECT_EQ(ui->boxes[0].text, c.notFile);
                ExpectShown(h, c, "damaged " + std::to_string(b.size()));
            }
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
    }
}

}  // namespace

namespace {

// A pipe, a device, a folder or an unreadable file in the Read chooser: the dialog answers at
// once with its own message and shows what it showed before.
TEST_F(SettingsFileTest, SpecialFilesAnswerAtOnceAndChangeNothing) {
    for (const SettingsCase& c : Cases()) {
        const std::string ext = std::string(c.file).substr(std::string(c.file).find('.') + 1);
        // The extension goes in without its dot here, and the filler is as long as the genuine
        // file, so its length gives no reason to refuse it.
        HostileFiles files(ext, std::string(FileBytes(Golden(c.file)).size(), 'x'));
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            Fill(h, c);
            for (const HostileFile& f : files.Files()) {
                ui->boxes.clear();
                // Only the chooser's answer and the press are inside the call, so the result
                // speaks for the read alone.
                const bool byItself = files.AnswersByItself([&] {
                    ui->QueueFileOpen(FileAnswer{true, {f.path}});
                    h.Press(kIdRead);
                });
                EXPECT_TRUE(byItself) << c.file << " " << f.what;
                ASSERT_EQ(ui->boxes.size(), 1u) << c.file << " " << f.what;
                // A file that cannot be read gets the one text shared by the four dialogs; the
                // other kinds get the dialog's own message.
                EXPECT_EQ(ui->boxes[0].text, f.what == "unreadable" ? kCannotRead : c.notFile) << f.what;
                ExpectShown(h, c, f.what);
            }
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
    }
}

// One field of a settings file set to a value its dialog never gives refuses the whole file.
struct BadField {
    size_t offset;
    bool isInt;
    // Doubles hold both kinds exactly enough: the integers up to 1e9 and the float values, NaN and
    // infinities included. isInt decides how they are written.
    std::vector<double> values;
};

std::vector<BadField> BadFields(const std::string& file) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    const std::vector<double> notNumbers = {nan, inf, -inf};
    // The potentials must also be refused when finite but out of range, while the other floats are
    // tried only with NaN and the infinities.
    const std::vector<double> window = {nan, inf, -inf, 1e30, -1e30, 10.5, -10.5};
    std::vector<BadField> out;
    // Adds one entry for each of count adjacent 4-byte floats: floats(48, 20, ...) covers offsets
    // 48 to 124.
    auto floats = [&](size_t first, int count, const std::vector<double>& values) {
        for (int k = 0; k < count; ++k) out.push_back({first + 4 * size_t(k), false, values});
    };
    auto index = [&](size_t at, int listSize) {
        // Valid indexes run from 0 to listSize - 1, so a list of 3 is tried with -1, 3 and 1e9.
        out.push_back({at, true, {-1, double(listSize), 1e9}});
    };
    if (file == "known.cal" || file == "known.sa") {
        floats(48, 20, notNumbers);  // the ten pairs
    } else if (file == "known.rep") {
        // The neighbours of the valid range 1 to 4, then a negative and a huge count.
        out.push_back({8, true, {0, -1, 5, 1e9}});  // number of species
        index(12, 3), index(16, 3), index(20, 2);   // peak shape, data type, report type
        floats(44, 8, notNumbers);                  // slopes, intercepts
        floats(76, 8, window);                      // Ep From, Ep To
        floats(124, 1, notNumbers);                 // the reserved value kept
    } else {
        // The same three indexes as in the report file, 4 bytes earlier because no species count
        // comes before them.
        index(8, 3), index(12, 3), index(16, 2);
        floats(40, 2, notNumbers);
        floats(48, 2, window);
        // The last word before the texts at 76, as 124 is before 128 in the report file.
        floats(72, 1, notNumbers);
    }
    return out;
}

TEST_F(SettingsFileTest, ValuesOutsideTheDialogsRefuseTheWholeFile) {
    for (const SettingsCase& c : Cases()) {
        const std::vector<uint8_t> good = FileBytes(Golden(c.file));
        ASSERT_FALSE(good.empty()) << c.file;
        const std::string ext = std::string(c.file).substr(std::string(c.file).find('.'));
        const std::string path = Home() + "/bad" + ext;
        ui->QueueDialog(c.caption, [&](HeadlessDialogHost& h) {
            Fill(h, c);
            for (const BadField& f : BadFields(c.file))
                for (double v : f.values) {
                    // Each value goes into a fresh copy, so the changed field is the only possible
                    // cause of the refusal.
                    std::vector<uint8_t> b = good;
                    if (f.isInt) {
                        // All integer values of BadFields fit in 32 bits; one beyond that range
                        // would make this conversion undefined.
                        const int32_t i = int32_t(v);
                        std::memcpy(b.data() + f.offset, &i, 4);
                    } else {
                        const float x = float(v);
                        std::memcpy(b.data() + f.offset, &x, 4);
                    }
                    WriteFileAtomically(path, b.data(), b.size());
                    ui->boxes.clear();
                    ui->QueueFileOpen(FileAnswer{true, {path}});
                    h.Press(kIdRead);
                    const std::string what = std::to_string(f.offset) + " = " + std::to_string(v);
                    ASSERT_EQ(ui->boxes.size(), 1u) << c.file << " " << what;
                    EXPECT_EQ(ui->boxes[0].text, c.notFile) << c.file << " " << what;
                    ExpectShown(h, c, what);
                }
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
    }
}

}  // namespace

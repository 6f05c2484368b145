// Graphics/X-Y Plot: the line parser, the ".xy" file, Read and Save, and the command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "datafile/DataFile.h"
#include "platform/BinaryFile.h"
#include "platform/HostileFiles.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "plot/interact/XyFile.h"
#include "plot/interact/XyPlotDialog.h"
#include "testing/FileBytes.h"

using namespace Graphics;
namespace fs = std::filesystem;

namespace {
// Compared byte for byte with a fresh save, and the base for the damaged copies further down.
const std::string kGolden = QEL_SOURCE_DIR "/testdata/golden/xy/three-points.xy";
}  // namespace

// Drives the dialog without a screen. File answers are queued in ui before the button press that
// asks for them, and message boxes collect in ui->boxes, so a test clears that list before it
// checks for new ones.
class XyTest : public InteractFixture {
protected:
    // Parses `text` as the editor holds it; the error box texts in ui->boxes.
    int Parse(CXYPlot& dlg, const std::string& text) {
        // ParseData reads m_strRest, not the editor control, so the parser can be tested without a
        // dialog host.
        dlg.m_strRest = text;
        return dlg.ParseData();
    }
    // Must give the same content as the golden file. The micro sign takes two bytes in UTF-8 and
    // one in Windows-1252, so the note also checks the conversion.
    void FillGoldenState(HeadlessDialogHost& h) {
        h.SetText(kIdXyEditor, "1,2\r\n3,4\r\n5,6");
        h.SetText(kIdXyXTitle, "Time");
        h.SetText(kIdXyXUnit, "s");
        h.SetText(kIdXyYTitle, "Current");
        h.SetText(kIdXyYUnit, "A");
        h.SetText(kIdXyHeader, "Header");
        h.SetText(kIdXyNote, "Note \u00b5A");
        h.SetCheck(kIdXyFit, 1);
    }
    void SaveAs(const std::string& path) {
        FileAnswer a;
        a.ok = true;
        a.paths = {path};
        ui->QueueFileSave(a);
    }
    void OpenAs(const std::string& path) {
        FileAnswer a;
        a.ok = true;
        a.paths = {path};
        ui->QueueFileOpen(a);
    }
};

// Runs the parser over accepted and refused lines. Each case has a new dialog, so neither points
// nor line numbers carry over.
TEST_F(XyTest, LinesGivePointsOrNameTheBadLine) {
    struct Case {
        std::string text;
        int ok;
        std::vector<float> x, y;
        std::string error;  // the box, when refused
    };
    const std::string both = "\nBoth X and Y data should appear in the line.";
    const std::string longToken = "1." + std::string(58, '0');  // longer than 53 characters
    for (const Case& c : {
             Case{"1,2\r\n3,4\r\n\r\n5,6", 1, {1, 3, 5}, {2, 4, 6}, ""},
             Case{"1,2\r\n3,4\r\n\r\n5", 0, {}, {}, "Error in line 4: 5" + both},
             Case{"x=1, y=2", 1, {1}, {2}, ""},
             Case{"1, 2 V", 1, {1}, {2}, ""},
             Case{"1\t2", 1, {1}, {2}, ""},
             Case{"1 2", 1, {1}, {2}, ""},
             Case{"1e-3, -2.5E+1", 1, {0.001f}, {-25}, ""},
             Case{"1;2", 0, {}, {}, "Error in line 1: 1;2" + both},
             Case{"1, 2, 3", 0, {}, {}, "Error in line 1: 1, 2, 3" + both},
             Case{",1", 0, {}, {}, "Error in line 1: ,1" + both},
             Case{longToken + ", 2", 1, {1}, {2}, ""},
         }) {
        ui->boxes.clear();
        CXYPlot dlg;
        EXPECT_EQ(Parse(dlg, c.text), c.ok) << c.text;
        // A refused text is checked by its box alone, which has to name the right line and quote
        // it without the carriage return.
        if (!c.ok) {
            ASSERT_EQ(ui->boxes.size(), 1u) << c.text;
            EXPECT_EQ(ui->boxes[0].text, c.error);
            EXPECT_EQ(ui->boxes[0].caption, kCaptionXyError);
            continue;
        }
        EXPECT_TRUE(ui->boxes.empty()) << c.text;
        ASSERT_EQ(dlg.m_nPoints, int(c.x.size())) << c.text;
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_FLOAT_EQ(dlg.m_x[i], c.x[i]) << c.text;
            EXPECT_FLOAT_EQ(dlg.m_y[i], c.y[i]) << c.text;
        }
    }
}

// Saves the golden state, compares the bytes, then reads the file into a second dialog, so a
// mistake shared by writer and reader still shows against the golden file.
TEST_F(XyTest, SavedFileMatchesTheLayoutAndReadsBack) {
    const std::string path = Home() + "/three-points.xy";
    {
        CXYPlot dlg;
        dlg.m_nTypeCode = 62080;
        HeadlessDialogHost h(dlg);
        h.Init();
        FillGoldenState(h);
        // Chosen without an extension, so the dialog has to add ".xy" for the file to turn up at
        // path.
        SaveAs(Home() + "/three-points");
        h.Press(kIdXySave);
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(dlg.m_strFileName, "three-points.xy");
        EXPECT_EQ(ui->fileChoices.back().filters, kXyDataFilter);
    }
    const std::vector<uint8_t> bytes = FileBytes(path);
    EXPECT_EQ(bytes, FileBytes(kGolden));
    // The seven texts in file order as Windows-1252 bytes: the editor's three lines of 3
    // characters and two CR LF pairs make 13, and the note makes 7. The sum is 39.
    const size_t textBytes = 13 + 4 + 1 + 7 + 1 + 6 + 7;
    // Type code and version, the count, three pairs, seven lengths with their texts, and a tail of
    // 92: the fit flag (2), five 2-byte words (10) and twenty 4-byte words (80). Together 191
    // bytes.
    EXPECT_EQ(bytes.size(), 4 + 4 + 8 * 3 + (7 * 4 + textBytes) + 92);

    CXYPlot back;
    back.m_nTypeCode = 62080;
    HeadlessDialogHost h(back);
    h.Init();
    OpenAs(path);
    h.Press(kIdXyRead);
    EXPECT_EQ(back.Ctl(kIdXyEditor).text, "1,2\r\n3,4\r\n5,6");
    EXPECT_EQ(back.Ctl(kIdXyYTitle).text, "Current");
    EXPECT_EQ(back.Ctl(kIdXyNote).text, "Note \u00b5A");
    EXPECT_EQ(back.Ctl(kIdXyFit).check, 1);
    // Read sets the count from the file; the editor text has not been parsed at this point.
    EXPECT_EQ(back.m_nPoints, 3);
    EXPECT_FLOAT_EQ(back.m_y[2], 6);
    // The data file's compact reader takes the same titles.
    CDataFile rec;
    // A second reader of the same format, so a change to the layout has to suit both.
    ASSERT_EQ(rec.ReadCompactXy(path), 1);
    EXPECT_EQ(rec.m_strXTitle, "Time");
    EXPECT_EQ(rec.m_strNote, "Note \u00b5A");
}

TEST_F(XyTest, OldVersionsAndBadFiles) {
    // Version 12: 2-byte counts and lengths.
    BinaryWriter w;
    // Below version 13 the count takes 2 bytes, so the header is 6 bytes long instead of 8.
    w.U16(62080), w.U16(12), w.U16(2);
    for (float v : {1.f, 2.f, 3.f, 5.f}) w.F32(v);
    const char* texts[7] = {"e", "X", "u", "Y", "v", "h", "n"};
    // The comma keeps the order: the 2-byte length first, then the single character.
    for (const char* t : texts) w.U16(1), w.Bytes(t, 1);
    // The fit flag ends the data, because the reader does not ask for the reserved words.
    w.U16(0);
    XyContent c;
    ASSERT_EQ(XyFile::Read(w.Data(), 62080, c), 1);
    EXPECT_EQ(c.x, (std::vector<float>{1, 3}));
    EXPECT_EQ(c.texts[3], "Y");

    std::vector<uint8_t> good = FileBytes(kGolden);
    // Overwrites four bytes, low byte first, in a copy of the golden file, so each damaged file
    // differs from a good one in a single place.
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        // Bounds checked, so an optimising compiler can see the writes stay inside.
        if (at + 4 > b.size()) ADD_FAILURE() << "patch beyond the golden file at " << at;
        else
            for (size_t k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k));
        return b;
    };
    // The editor text's length stands at byte 32, after type code and version (4), the count (4)
    // and three pairs (24).
    const size_t firstText = 4 + 4 + 24;
    // 1025 points and 4096 bytes are each one above the limit. 20 points need 160 of the 183 bytes
    // left, so the count passes, but the 23 bytes after them cannot hold seven 4-byte lengths. A
    // 200-byte text exceeds the 155 bytes left. The last patch changes the type code and keeps
    // version 100.
    for (const std::vector<uint8_t>& bad :
         {patched(4, 1025), patched(4, 20), patched(firstText, 4096), patched(firstText, 200),
          patched(0, 0x1234 | (100u << 16))}) {
        XyContent out;
        // A marker that would be lost if the reader wrote to its output before the whole file had
        // passed.
        out.texts[0] = "kept";
        EXPECT_EQ(XyFile::Read(bad, 62080, out), 0);
        EXPECT_EQ(out.texts[0], "kept");
    }
    // Through the dialog: error 7 and nothing changed.
    const std::string badPath = Home() + "/bad.xy";
    std::ofstream(badPath, std::ios::binary).write(reinterpret_cast<const char*>(patched(4, 1025).data()), long(good.size()));
    CXYPlot dlg;
    dlg.m_nTypeCode = 62080;
    // Text that a refused file must leave in the editor.
    dlg.m_strData = "7,8";
    HeadlessDialogHost h(dlg);
    h.Init();
    OpenAs(badPath);
    h.Press(kIdXyRead);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{kXyNotXyFile});
    EXPECT_EQ(dlg.Ctl(kIdXyEditor).text, "7,8");
}

// Read of a pipe, a device, a folder or an unreadable file: an answer at once, the dialog's
// message, the editor unchanged.
TEST_F(XyTest, SpecialFilesAnswerAtOnceAndChangeNothing) {
    // One dialog serves all the files, so a change made by any of them would also show in the
    // checks of the next.
    HostileFiles files("xy");
    CXYPlot dlg;
    dlg.m_nTypeCode = 62080;
    dlg.m_strData = "7,8";
    HeadlessDialogHost h(dlg);
    h.Init();
    for (const HostileFile& f : files.Files()) {
        ui->boxes.clear();
        // The answer is queued inside the timed call, just before the press that uses it.
        const bool byItself = files.AnswersByItself([&] {
            OpenAs(f.path);
            h.Press(kIdXyRead);
        });
        EXPECT_TRUE(byItself) << f.what;
        // Only a file that cannot be opened gets the read error; the other kinds are reported as
        // not being ".xy" files.
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{f.what == "unreadable" ? kCannotRead : kXyNotXyFile})
            << f.what;
        EXPECT_EQ(dlg.Ctl(kIdXyEditor).text, "7,8");
        EXPECT_EQ(dlg.m_nPoints, 0);
    }
}

// Checks how Save treats the chosen name, then that a write that cannot finish leaves the old file
// as it was.
TEST_F(XyTest, SaveNamesAndAFailedWriteKeepsTheOldFile) {
    CXYPlot dlg;
    dlg.m_nTypeCode = 62080;
    dlg.m_strData = "1,2\r\n3,4";
    HeadlessDialogHost h(dlg);
    h.Init();
    const std::string data = Home() + "/data";
    struct Case {
        std::string chosen;
        const char* box;  // nullptr: written
    };
    // The order matters: the first case creates data.xy, which makes the same name without
    // extension fail in the third, while the fourth names the file in full and replaces it.
    for (const Case& c : {Case{data, nullptr}, Case{data + ".txt", kXyNeedsExtension},
                          Case{data, kXyFileExists}, Case{data + ".xy", nullptr}}) {
        ui->boxes.clear();
        SaveAs(c.chosen);
        h.Press(kIdXySave);
        if (c.box)
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.box}) << c.chosen;
        else
            EXPECT_TRUE(ui->boxes.empty()) << c.chosen;
    }
    EXPECT_TRUE(fs::exists(data + ".xy"));
    EXPECT_FALSE(fs::exists(data + ".txt"));

    // A folder that takes no file: the message, the old file untouched.
    const std::string locked = Home() + "/locked";
    fs::create_directory(locked);
    fs::copy_file(data + ".xy", locked + "/old.xy");
    const auto before = FileBytes(locked + "/old.xy");
    // Without write permission on the folder no new file can be made beside the old one. The old
    // file itself stays writable, so writing over it in place would be noticed.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    h.SetText(kIdXyEditor, "9,9");
    ui->boxes.clear();
    SaveAs(locked + "/old.xy");
    h.Press(kIdXySave);
    // Given back before the checks, so that the folder can be cleared away whatever they find.
    fs::permissions(locked, fs::perms::owner_all);
    // Root is not held back by permission bits, so the save would succeed and there is no failure
    // to check.
    if (geteuid() != 0) {
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{kCannotWrite});
        EXPECT_EQ(FileBytes(locked + "/old.xy"), before);
    }

    ui->boxes.clear();
    // An empty editor parses without error but gives no points, so Save stops before asking for a
    // name and no file answer is queued.
    h.SetText(kIdXyEditor, "");
    h.Press(kIdXySave);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{kXyNoData});
}

// Runs the menu command several times on one document, each run starting from what the last one
// left: a refused field, a plot, equal X values, a cancelled overlay and an empty editor.
TEST_F(XyTest, PlotCommandStoresTheTextsAndDrawsThePoints) {
    CEcDoc& d = DocWith(0);
    d.m_strDataName = "cv data";
    Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        h.SetText(kIdXyEditor, "1,10\r\n2,20\r\n3,35");
        // Put straight into the control; 61 characters are one more than the title field takes.
        h.dialog().Ctl(kIdXyXTitle).text = std::string(61, 'x');  // pasted past the limit
        h.Press(kIdXyPlot);  // refused title: the dialog stays, no plot pending
        EXPECT_FALSE(h.Ended());
        h.SetText(kIdXyXTitle, "Conc");
        // The refused plot must not come back with this OK: the title is stored, but nothing is
        // drawn.
        h.Press(IDOK);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Enter no more than 60 characters."});
    EXPECT_EQ(d.m_strXYXTitle, "Conc");
    EXPECT_EQ(d.m_bXYPlot, 0);
    EXPECT_FALSE(Redrawn());

    ui->boxes.clear();
    Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        // The title and the three pairs come from the first run, so pressing Plot is enough.
        EXPECT_EQ(h.dialog().Ctl(kIdXyXTitle).text, "Conc");
        h.Press(kIdXyPlot);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
    EXPECT_EQ(d.m_bXYPlot, 1);
    EXPECT_EQ(d.m_data.PointCount, 3);
    EXPECT_FLOAT_EQ(d.m_pDataY[2], 35);
    EXPECT_EQ(d.m_strGraphCaption1, "Conc");
    // No file was read or saved in the dialog, so the command supplies the name for new data.
    EXPECT_EQ(d.m_strXYFileName, kNewXyName);
    EXPECT_EQ(d.m_strDataName, "cv data");  // the data keep their name
    EXPECT_TRUE(Redrawn());

    // Equal X values: error 14 after the dialog, the texts kept, no plot.
    Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        h.SetText(kIdXyEditor, "1,1\r\n1,2");
        h.Press(kIdXyPlot);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
    // The command makes this check after the dialog has closed, which is why the texts are already
    // stored.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Plot will not work if all the X points are equal."});
    EXPECT_EQ(d.m_strXYData, "1,1\r\n1,2");

    // Overlay with the file selection cancelled: the display as it was.
    ui->boxes.clear();
    // Still 3 from the plot above. The command zeroes the count before it asks for files, so this
    // catches a cancel that fails to restore it.
    const int count = d.m_data.PointCount;
    Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        h.SetText(kIdXyEditor, "1,1\r\n2,2");
        h.Press(kIdXyOverlay);
    });
    // A default answer stands for the cancelled selection.
    ui->QueueFileOpen(FileAnswer{});
    d.Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
    EXPECT_EQ(ui->fileChoices.back().filters, kXyFilesFilter);
    EXPECT_EQ(d.m_data.PointCount, count);
    EXPECT_EQ(d.m_nDisplayMode, 0);

    // An empty editor and no points: error 3, the dialog stays.
    Next(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        CXYPlot& x = static_cast<CXYPlot&>(h.dialog());
        h.SetText(kIdXyEditor, "");
        x.m_nPoints = 0;
        // Overlay parses even an empty editor, so the dialog finds no points and stays open until
        // it is cancelled.
        h.Press(kIdXyOverlay);
        EXPECT_FALSE(h.Ended());
        h.Press(IDCANCEL);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_XYPLOT);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{kXyNoPresentData});
}

/*
 * Uploads firmware files through the update dialog to an emulated instrument on port 1, then
 * checks the message boxes, the instrument's log and the sizes of the writes. A test hands a path
 * to Update, which fills the dialog and presses its button; the outcome is read back from ui and
 * bank. Recorded boxes pile up within a test, so the tests that upload several times clear them in
 * between. The last test leaves the dialog out and calls ValidateIntelHex directly.
 */
#include "link/Downld.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "link/IntelHex.h"
#include "link/LinkTexts.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "testing/link/LinkTestBed.h"

using emu::LogEntry;

namespace {

std::string Fixture(const std::string& name)
{
    // This file sits in <root>/src/link/.
    auto root = std::filesystem::path(QEL_SOURCE_DIR "/src/link/Downld_test.cpp").parent_path().parent_path().parent_path();
    return (root / "testdata" / "firmware" / name).string();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class Firmware : public LinkBed {
protected:
    void SetUp() override
    {
        LinkBed::SetUp();
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/qel_fw_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        bank->Place(1);
        g_nComPort = 1;
        // The opened line is global link state and not part of p, so it stays open for the dialog
        // after this local object is gone.
        CComPort p;
        ASSERT_TRUE(p.Open());
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
        LinkBed::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = dir + "/" + name;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the path is used.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs an upload of `path` through the dialog's Update button.
    void Update(const std::string& path)
    {
        dlg.m_nModel = 2304;  // the document's model, as File/Update Instrument Program gives it
        dlg.m_strPath = path;
        // False copies from the members to the controls, as in MFC; the path must be there before
        // the button is pressed.
        dlg.UpdateData(false);
        dlg.OnCommand(LinkText::kIdcUpdate);
    }
    std::vector<LogEntry> Of(LogEntry::Kind k)
    {
        std::vector<LogEntry> out;
        for (auto& e : bank->At(1).Log().Entries())
            if (e.kind == k) out.push_back(e);
        return out;
    }
    std::string dir;
    CDownld dlg;
};

}  // namespace

TEST_F(Firmware, ValidFileUploadsInTwentyOneBlocks)
{
    std::string text = ReadAll(Fixture("valid-1000.hex"));
    // 21 data lines of 47 characters and an end record of 13: 21 * 47 + 13 = 1000. A data line is
    // the colon, 8 header digits, 17 bytes as 34 digits, 2 checksum digits and CR LF. The offsets
    // and lengths used to damage the file further down rest on this layout.
    ASSERT_EQ(text.size(), 1000u);
    bank->writes.clear();
    Update(Fixture("valid-1000.hex"));
    ASSERT_EQ(ui->Texts(), std::vector<std::string>{"Upload successful."});
    EXPECT_EQ(ui->boxes[0].caption, "Information");
    auto up = Of(LogEntry::Kind::Upload);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].records, 22);
    EXPECT_EQ(up[0].dataBytes, 21 * 17);
    EXPECT_EQ(up[0].checksumErrors, 0);
    EXPECT_TRUE(up[0].endRecord);
    // The blocks are the last 21 write calls: 20 of 47 bytes, then 60.
    const auto& w = bank->writes[1];
    ASSERT_GE(w.size(), 21u);
    // Whatever was written before the file comes earlier in the list, so the blocks are taken from
    // its end. The end record travels with the last data line, 47 + 13 = 60, and 20 * 47 + 60
    // gives back the 1000 bytes.
    std::vector<size_t> blocks(w.end() - 21, w.end());
    EXPECT_EQ(std::count(blocks.begin(), blocks.end() - 1, size_t(47)), 20);
    EXPECT_EQ(blocks.back(), 60u);
    EXPECT_EQ(dlg.Ctl(LinkText::kIdcProgress).progress, 100);
    EXPECT_TRUE(dlg.Ctl(LinkText::kIdcUpdate).enabled);
    EXPECT_TRUE(Of(LogEntry::Kind::Speed).size() <= 1u);  // g_iBaud 0: the speed never changes
}

TEST_F(Firmware, FastLinkDropsTo115200ForTheExchange)
{
    g_iBaud = 1;
    CComPort p;
    ASSERT_TRUE(p.Open());
    // Drops the entry of the opening at 250000, so that the speeds collected below belong to the
    // upload alone: down for the exchange, then back.
    bank->At(1).Log().Clear();
    Update(Fixture("valid-1000.hex"));
    ASSERT_EQ(ui->Texts(), std::vector<std::string>{"Upload successful."});
    std::vector<int> speeds;
    for (auto& e : Of(LogEntry::Kind::Speed)) speeds.push_back(e.value);
    EXPECT_EQ(speeds, (std::vector<int>{115200, 250000}));
    EXPECT_EQ(Of(LogEntry::Kind::Upload).size(), 1u);

    bank->At(1).ApplyFault("refuse-speed");
    ui->boxes.clear();
    Update(Fixture("valid-1000.hex"));
    auto texts = ui->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Can not change baud rate to 115.2K. Upload terminated.");
}

TEST_F(Firmware, BadFilesAreRefusedBeforeTheInstrumentHearsOfThem)
{
    std::string good = ReadAll(Fixture("valid-1000.hex"));
    std::string badSum = good;
    badSum[44] = badSum[44] == '7' ? '8' : '7';  // checksum digit of the first line
    // Cuts exactly the 13 characters of the end record and leaves whole data lines.
    std::string noEnd = good.substr(0, good.size() - 13);
    std::string nonHex = good;
    nonHex[20] = 'G';
    // One whole line of 47 characters and two characters of the next.
    std::string shortFile = good.substr(0, 49);
    // Repeats the 987 characters of data lines until the limit is passed, then adds a single end
    // record, so the lines themselves are well formed and the size is what is tested.
    std::string huge;
    while (huge.size() <= CDownld::kMaxFileBytes) huge += good.substr(0, 987);
    huge += ":00000001FF\r\n";
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"badsum.hex", badSum, "This is not a proper file."},
        {"noend.hex", noEnd, "This is not a proper file."},
        {"nonhex.hex", nonHex, "This is not a proper file."},
        {"short.hex", shortFile, "This is not a proper file."},
        {"huge.hex", huge, "This is not a proper file."},
        {"upper.HEX", good, "File must have a .hex extension."},
    };
    for (const auto& c : cases) {
        ui->boxes.clear();
        Update(Write(c.name, c.text));
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.message}) << c.name;
        // The log is not cleared between cases, so a frame sent by one case would also fail those
        // after it.
        EXPECT_TRUE(bank->At(1).Log().Frames().empty()) << c.name;
    }
    ui->boxes.clear();
    Update(dir + "/missing.hex");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{LinkText::UpdateError(4)});
    EXPECT_EQ(std::string(LinkText::UpdateError(6)), "This is not a proper file.");
    // A pipe or a device is no file, a folder is not found, an unreadable file cannot be
    // opened: each answers at once, before the instrument hears of anything.
    HostileFiles files("hex", ReadAll(Fixture("valid-1000.hex")));
    for (const HostileFile& f : files.Files()) {
        ui->boxes.clear();
        // Opening a pipe for reading normally waits for a writer, so returning unaided is checked
        // apart from the message.
        const bool byItself = files.AnswersByItself([&] { Update(f.path); });
        EXPECT_TRUE(byItself) << f.what;
        const int code = f.what == "folder" ? 4 : f.what == "unreadable" ? 5 : 6;
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{LinkText::UpdateError(code)}) << f.what;
        EXPECT_TRUE(bank->At(1).Log().Frames().empty()) << f.what;
    }
}

TEST_F(Firmware, BootLoaderFailures)
{
    struct Case {
        const char* fault;
        std::vector<std::string> texts;
    } cases[] = {
        {"wrong-echo=2", {"Error 2.", "Failed to download."}},
        {"no-ready", {"Error 5.", "Failed to download."}},
        {"silence", {"Link Failed."}},
    };
    for (const auto& c : cases) {
        // A failed upload can leave the instrument halfway, so it is reset and its old fault
        // removed before the next fault is set.
        bank->At(1).Reset();
        bank->At(1).ClearFaults();
        bank->At(1).Log().Clear();
        bank->At(1).ApplyFault(c.fault);
        ui->boxes.clear();
        Update(Fixture("valid-1000.hex"));
        EXPECT_EQ(ui->Texts(), c.texts) << c.fault;
        EXPECT_TRUE(Of(LogEntry::Kind::Upload).empty());
    }
}

TEST_F(Firmware, BrowseAcceptsHexNamesOnly)
{
    FileAnswer pick;
    pick.ok = true;
    pick.paths = {"/data/firmware.bin"};
    ui->QueueFileOpen(pick);
    dlg.OnCommand(LinkText::kIdcBrowse);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Not a hex file."});
    EXPECT_TRUE(dlg.m_strPath.empty());
    ASSERT_EQ(ui->fileChoices.size(), 1u);
    EXPECT_EQ(ui->fileChoices[0].filters, "Data Files (*.hex) |*.hex||");
    // Browse takes the extension in capitals, while the Update button refuses upper.HEX above.
    pick.paths = {"/data/FIRMWARE.HEX"};
    ui->QueueFileOpen(pick);
    dlg.OnCommand(LinkText::kIdcBrowse);
    EXPECT_EQ(dlg.m_strPath, "/data/FIRMWARE.HEX");
    EXPECT_EQ(dlg.GetDlgItemText(LinkText::kIdcFilename), "/data/FIRMWARE.HEX");
}

TEST(IntelHex, Validation)
{
    // The checksum makes the bytes of a record add up to 0 modulo 256: 04+00+10+00+10+11+12+13 is
    // 5A, and 5A + A6 = 100. The record of type 06 adds up to 60 and carries A0, so its checksum
    // holds and the type alone is refused. Line ends may be CR LF or LF, and the last one may be
    // absent.
    struct Case {
        const char* text;
        int ok;
    } cases[] = {
        {":0400100010111213A6\r\n:00000001FF\r\n", 1},
        {":0400100010111213a6\n:00000001ff\n", 1},
        {":0400100010111213A6\n:00000001FF", 1},
        {":0400100010111213A7\n:00000001FF\n", 0},   // checksum
        {":0400100010111213A6\n", 0},                  // no end record
        {":00000001FF\n:00000001FF\n", 0},             // two end records
        {":0400100010111213A6\n\n:00000001FF\n", 0},   // empty line
        {":0300100010111213A6\n:00000001FF\n", 0},     // byte count
        {":0400100610111213A0\n:00000001FF\n", 0},     // record type 06
        {"0400100010111213A6\n:00000001FF\n", 0},      // no colon
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        EXPECT_EQ(ValidateIntelHex(reinterpret_cast<const uint8_t*>(t.data()), t.size()), c.ok) << c.text;
    }
}

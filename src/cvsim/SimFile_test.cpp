/*
 * Checks the ".sim" file from both ends: the bytes a save produces, and what a read accepts or
 * refuses. Files are made by saving a dialog with known values, then altered at fixed byte offsets
 * and read back through the Read button or directly. A refused file must give its message and
 * leave the dialog's members as they were. The offsets repeat the order of the field walk in the
 * dialog's ReadWrite, so a change of layout there has to be followed here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/BinaryFile.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "platform/ScriptedUi.h"

namespace {

// The process id keeps test processes that run at the same time from sharing a file.
std::string Scratch(const std::string& name) {
    return ::testing::TempDir() + "qel-sim-" + std::to_string(getpid()) + "-" + name;
}

FileAnswer Answer(const std::string& path) {
    FileAnswer a;
    a.ok = true;
    a.paths = {path};
    return a;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadWholeFile(path, b);
    return b;
}

// The temporary stream is closed at the end of the statement, so the file is complete when the
// caller opens it.
void Put(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A dialog whose every stored member differs from the defaults.
void Fill(CSimDlg& d) {
    d.m_bShowProfile = 1, d.m_bDimensionless = 1, d.m_mechanismIndex = 0, d.m_system = 1;
    d.m_sensIndex = 7;
    d.m_temperature = 37.5f, d.m_area = 0.07f, d.m_resistance = 12, d.m_capacitance = 3.5f;
    d.m_initE = 0.4f, d.m_highE = 0.6f, d.m_lowE = -0.35f, d.m_sweepSegments = 5;
    d.m_polarity = 1, d.m_scanRate = 2.5f, d.m_quietTime = 4, d.m_sensitivity = 1e-4f;
    d.m_sampleInterval = 0.002f;
    d.m_mechanism = "A + e = B\r\n";
    // Rates and potentials differ from slot to slot, so a read that is off by one slot shows up.
    // For k = 0 the potential is -0.0f, whose sign a bitwise comparison also checks.
    for (int k = 0; k < 14; ++k) d.m_kfKo[k] = 1.5f * k, d.m_kbEo[k] = -0.01f * k, d.m_alpha[k] = 0.3f;
    // The values stay inside the limits the reader applies: concentrations run from 0 to 9e-4 and
    // diffusion coefficients from 1e-6 to 1e-5.
    for (int p = 0; p < 10; ++p) d.m_conc[p] = 1e-4f * p, d.m_diffCoef[p] = 1e-6f * (p + 1);
}

// A file saved from a dialog holding Fill's values, with the couple A + e = B's letters and
// reaction line when `couple`.
void SaveFilled(const std::string& path, bool couple) {
    ScriptedUi ui;
    CSimDlg d;
    Fill(d);
    if (couple) {
        // Writing the file directly does not parse the text, so the letters and the reaction line
        // have to be put in by hand. Slot 0 of the letters is left alone because species count
        // from 1.
        d.m_speciesLetter[1] = 'A', d.m_speciesLetter[2] = 'B';
        const char line[] = "A+e=B";
        for (int c = 0; c < 5; ++c) d.m_reactionText[c] = line[c];
    }
    ASSERT_EQ(d.WriteSimFile(path, "A + e = B\r\n"), 1);
}

// The mechanism a fresh dialog reads from `path`; "(refused)" when it refuses the file.
std::string ReadMechanism(const std::string& path) {
    ScriptedUi ui;
    CSimDlg d;
    return d.ReadSimFile(path) == 1 ? d.m_mechanism : "(refused)";
}

// Read pressed on `path` in a fresh dialog: the file is refused as not a simulation file, and
// kept(d, untouched) checks what the dialog still holds against a fresh one.
void ExpectReadRefused(const std::string& path, const std::string& what,
                       const std::function<void(const CSimDlg& d, const CSimDlg& untouched)>& kept) {
    ScriptedUi ui;
    // The second dialog is never initialised and serves as the reference for the defaults. The
    // comparisons therefore have to use members that initialising the first dialog leaves alone.
    CSimDlg d, untouched;
    HeadlessDialogHost host(d);
    host.Init();
    // The answer has to be waiting before the button is pressed, because the press asks for the
    // file at once.
    ui.QueueFileOpen(Answer(path));
    host.Press(CvSimId::kRead);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not a simulation file."}) << what;
    kept(d, untouched);
}

}  // namespace

TEST(SimFile, SavedFileHasTheLayoutAndReadsBackBitForBit) {
    const std::string path = Scratch("round.sim");
    {
        ScriptedUi ui;
        CSimDlg d;
        Fill(d);
        HeadlessDialogHost host(d);
        host.Init();
        // Saving first takes the screen values into the members, so these edits need acceptable
        // numbers. The ranges are not part of the stored fields.
        host.SetText(CvSimId::kConcRange, "2");
        host.SetText(CvSimId::kDistRange, "0.5");
        host.SetText(CvSimId::kDelayLoop, "1000");
        ui.QueueFileSave(Answer(path));
        host.Press(CvSimId::kSave);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        EXPECT_EQ(ui.fileChoices.back().filters, "Data Files (*.sim) |*.sim||");
    }
    const std::vector<uint8_t> b = Bytes(path);
    // The text is nine characters plus the line end, hence 11.
    ASSERT_EQ(b.size(), 449u);  // 438 fixed bytes and the 11 of the text
    // In file order: show profile, dimensionless, preset 0, system 1, 2 species, 1 reaction,
    // sensitivity index 7. The species and reaction counts were not filled in by the test; they
    // come from the mechanism being parsed on saving.
    const uint16_t words[7] = {1, 1, 0, 1, 2, 1, 7};
    // Words are stored low byte first.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b[size_t(2 * i)] | (b[size_t(2 * i + 1)] << 8), words[i]) << i;
    // The length word sits right before the text, at 436 and 437.
    EXPECT_EQ(b[436], 11);
    EXPECT_EQ(std::string(b.begin() + 438, b.end()), "A + e = B\r\n");
    float t;
    // The temperature is the first float and follows the seven words, so it starts at 14, which is
    // not a multiple of four; copying the bytes avoids a misaligned read.
    std::memcpy(&t, &b[14], 4);
    EXPECT_EQ(t, 37.5f);

    ScriptedUi ui;
    CSimDlg reference, d;
    Fill(reference);
    HeadlessDialogHost host(d);
    host.Init();
    ui.QueueFileOpen(Answer(path));
    host.Press(CvSimId::kRead);
    EXPECT_TRUE(ui.boxes.empty());
    // The arrays are compared as bytes, which is stricter than comparing floats: 0.0 and -0.0
    // would be equal as numbers.
    EXPECT_EQ(std::memcmp(d.m_kfKo, reference.m_kfKo, sizeof d.m_kfKo), 0);
    EXPECT_EQ(std::memcmp(d.m_kbEo, reference.m_kbEo, sizeof d.m_kbEo), 0);
    EXPECT_EQ(std::memcmp(d.m_alpha, reference.m_alpha, sizeof d.m_alpha), 0);
    EXPECT_EQ(std::memcmp(d.m_conc, reference.m_conc, sizeof d.m_conc), 0);
    EXPECT_EQ(std::memcmp(d.m_diffCoef, reference.m_diffCoef, sizeof d.m_diffCoef), 0);
    for (auto [a, r] : {std::pair{d.m_temperature, reference.m_temperature}, {d.m_area, reference.m_area},
                        {d.m_resistance, reference.m_resistance}, {d.m_capacitance, reference.m_capacitance},
                        {d.m_initE, reference.m_initE}, {d.m_highE, reference.m_highE},
                        {d.m_lowE, reference.m_lowE}, {d.m_sweepSegments, reference.m_sweepSegments},
                        {d.m_polarity, reference.m_polarity}, {d.m_scanRate, reference.m_scanRate},
                        {d.m_quietTime, reference.m_quietTime}, {d.m_sensitivity, reference.m_sensitivity},
                        {d.m_sampleInterval, reference.m_sampleInterval}})
        EXPECT_EQ(a, r);
    EXPECT_EQ(d.m_sensIndex, 7);
    EXPECT_EQ(d.m_system, 1);
    EXPECT_EQ(d.GetCurSel(CvSimId::kSystemSelect), 1);
    // What was read shows: the check boxes and edits, not the stale screen.
    EXPECT_EQ(d.IsDlgButtonChecked(CvSimId::kShowProfile), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(CvSimId::kDimensionless), 1);
    EXPECT_EQ(d.GetDlgItemText(CvSimId::kMechanismEdit), "A + e = B\r\n");
    unlink(path.c_str());
}

TEST(SimFile, DamagedOrForeignFilesAreRefusedAndChangeNothing) {
    const std::string good = Scratch("good.sim");
    ASSERT_NO_FATAL_FAILURE(SaveFilled(good, false));
    const std::vector<uint8_t> base = Bytes(good);
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* name; };
    std::vector<Case> cases;
    // The length word still says 11 but only 10 bytes of text remain.
    cases.push_back({"truncated", std::vector<uint8_t>(base.begin(), base.end() - 1), "short.sim"});
    std::vector<uint8_t> b = base;
    // One more than the longest text allowed. All 199 bytes are present, so the limit itself has
    // to refuse the file, not a lack of data.
    b[436] = 199, b[437] = 0;
    b.resize(438 + 199, 'A');
    cases.push_back({"n = 199", b, "long.sim"});
    // Each word begins at an even offset and its high byte is already zero, so changing the low
    // byte sets the whole value: 6 is the system, 4 the preset and 8 the species count.
    b = base, b[6] = 2;
    cases.push_back({"system 2", b, "system.sim"});
    b = base, b[4] = 11;
    cases.push_back({"preset 11", b, "preset.sim"});
    b = base, b[8] = 10;
    cases.push_back({"ten species", b, "species.sim"});
    b = base;
    const float nan = NAN;
    // The rate constants start at 66 and repeat every 12 bytes, so 66 + 12 * 3 = 102 is the one of
    // reaction 3.
    std::memcpy(&b[102], &nan, 4);  // a rate constant
    cases.push_back({"NaN", b, "nan.sim"});
    // The bytes are a good file here; the name alone gets it refused.
    cases.push_back({"x.txt", base, "x.txt"});
    for (const Case& c : cases) {
        const std::string path = Scratch(c.name);
        Put(path, c.bytes);
        ExpectReadRefused(path, c.what, [&](const CSimDlg& d, const CSimDlg& untouched) {
            EXPECT_EQ(std::memcmp(d.m_kfKo, untouched.m_kfKo, sizeof d.m_kfKo), 0) << c.what;
            EXPECT_EQ(d.m_temperature, untouched.m_temperature) << c.what;
            EXPECT_EQ(d.m_system, 0) << c.what;
        });
        unlink(path.c_str());
    }
    {  // a file that cannot be opened
        ScriptedUi ui;
        CSimDlg d;
        EXPECT_EQ(d.ReadSimFile(Scratch("missing.sim")), 0);
    }
    {  // trailing bytes after the text are ignored
        std::vector<uint8_t> longer = base;
        // The reader takes the text's length from the file and does not ask that the file end
        // there.
        longer.push_back(0x55);
        const std::string path = Scratch("trailing.sim");
        Put(path, longer);
        EXPECT_EQ(ReadMechanism(path), "A + e = B\r\n");
        unlink(path.c_str());
    }
    unlink(good.c_str());
}

TEST(SimFile, SaveNamesAndTextEncoding) {
    const std::string existing = Scratch("there.sim");
    Put(existing, {1, 2, 3});
    struct Case { std::string chosen; std::string message; };
    const Case cases[] = {
        {Scratch("there"), "File exists, please select from list directory."},
        {Scratch("x.SIM"), "File must have a .sim extension."},
        {Scratch("x.txt"), "File must have a .sim extension."},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        CSimDlg d;
        HeadlessDialogHost host(d);
        host.Init();
        ui.QueueFileSave(Answer(c.chosen));
        host.Press(CvSimId::kSave);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.chosen;
    }
    EXPECT_EQ(Bytes(existing).size(), 3u);  // untouched

    const std::string path = Scratch("text.sim");
    {
        ScriptedUi ui;
        CSimDlg d;
        // This goes straight to the writer, so the text need not be a mechanism that parses.
        ASSERT_EQ(d.WriteSimFile(path, "A + e = B \xC3\xA9 \xE2\x86\x92\r\n"), 1);  // e-acute, arrow
    }
    const std::vector<uint8_t> b = Bytes(path);
    ASSERT_GT(b.size(), 438u);
    // Windows-1252 holds the accented letter in the single byte E9 but has no arrow, which turns
    // into a question mark. That loss is permanent, as the text read back shows.
    EXPECT_EQ(std::string(b.begin() + 438, b.end()), "A + e = B \xE9 ?\r\n");
    EXPECT_EQ(ReadMechanism(path), "A + e = B \xC3\xA9 ?\r\n");
    unlink(path.c_str());
    unlink(existing.c_str());
}

// Each field set to a value no dialog gives (or the document never holds) refuses the file,
// and the dialog keeps what it had.
TEST(SimFile, ValuesOutsideTheDialogsAreRefused) {
    const std::string good = Scratch("ranges.sim");
    ASSERT_NO_FATAL_FAILURE(SaveFilled(good, true));
    const std::vector<uint8_t> base = Bytes(good);
    {
        ScriptedUi ui;
        CSimDlg d;
        // The base file must be acceptable, or the refusals below would prove nothing about the
        // changed field.
        ASSERT_EQ(d.ReadSimFile(good), 1);  // the unchanged file is taken
    }
    const double nan = NAN, inf = INFINITY;
    struct Field {
        const char* what;
        size_t offset;
        bool word;  // 16-bit word, else float
        // Doubles can hold both kinds of value exactly enough; they are narrowed to a word or a
        // float when written into the bytes.
        std::vector<double> values;
    };
    const std::vector<double> notNumbers = {nan, inf, -inf};
    // 10.5 lies just outside the limits of -10 and 10 that the dialogs set for a potential.
    const std::vector<double> potential = {nan, inf, -inf, 1e30, -1e30, 10.5, -10.5};
    // The offsets follow the layout: reaction k has its three floats at 66, 70 and 74 + 12 * k,
    // species p its two at 234 and 238 + 8 * p, then come the letters from 314 and the reaction
    // characters from 324, two bytes apiece. Thus "alpha 13" is at 74 + 156 = 230, the last float
    // before the concentrations.
    const Field fields[] = {
        {"show profile", 0, true, {2, 0xFFFF}},
        {"dimensionless", 2, true, {2, 0xFFFF}},
        {"mechanism", 4, true, {11}},
        {"system", 6, true, {2}},
        {"species", 8, true, {10}},
        {"reactions", 10, true, {14}},
        {"sensitivity index", 12, true, {16, 0xFFFF}},
        {"temperature", 14, false, {nan, inf, -inf, -274, 1001}},
        {"area", 18, false, {nan, inf, -inf, 0, -0.07}},
        {"resistance", 22, false, notNumbers},
        {"capacitance", 26, false, notNumbers},
        {"init E", 30, false, potential},
        {"high E", 34, false, potential},
        {"low E", 38, false, potential},
        {"segments", 42, false, {nan, inf, 0, -2, 1e9, 1000001}},
        {"polarity", 46, false, {nan, inf, 0.5, 2, -1}},
        {"scan rate", 50, false, {nan, inf, -inf, 0, -0.1, 1e8}},
        {"quiet time", 54, false, {nan, inf, -1, 100001}},
        {"sensitivity", 58, false, {nan, inf, -1e-6, 2}},
        {"sample interval", 62, false, {nan, inf, 0, -0.001, 30000}},
        {"ko 0", 66, false, notNumbers},
        {"Eo 5", 70 + 12 * 5, false, notNumbers},
        {"alpha 0", 74, false, notNumbers},
        {"alpha 1", 74 + 12, false, {nan, inf, -0.1, 1.1}},
        {"alpha 13", 74 + 12 * 13, false, {nan, -0.1, 1.1}},
        {"conc 1", 234 + 8, false, {nan, inf, -1, 11, 1e30}},
        {"D 9", 238 + 8 * 9, false, {nan, inf, -1e-6, 0.002}},
        {"letter 1", 314 + 2, true, {'e', 'E', '1', '+', 0x7FFF}},
        {"letter 0", 314, true, {'#'}},
        {"line 1", 324 + 2, true, {'#', ' ', 0x100, 0xFFFF}},
    };
    const std::string path = Scratch("bad.sim");
    for (const Field& f : fields)
        for (double v : f.values) {
            // A fresh copy for every value keeps one field wrong at a time.
            std::vector<uint8_t> b = base;
            if (f.word) {
                const uint16_t w = uint16_t(v);
                // The bytes are copied in the machine's own order, which agrees with the file on a
                // little-endian machine.
                std::memcpy(&b[f.offset], &w, 2);
            } else {
                const float x = float(v);
                std::memcpy(&b[f.offset], &x, 4);
            }
            Put(path, b);
            ExpectReadRefused(path, std::string(f.what) + " " + std::to_string(v),
                              [&](const CSimDlg& d, const CSimDlg& untouched) {
                EXPECT_EQ(std::memcmp(d.m_alpha, untouched.m_alpha, sizeof d.m_alpha), 0) << f.what;
                EXPECT_EQ(d.m_scanRate, untouched.m_scanRate) << f.what;
                EXPECT_EQ(d.m_sweepSegments, untouched.m_sweepSegments) << f.what;
                EXPECT_EQ(d.m_sensIndex, untouched.m_sensIndex) << f.what;
            });
        }
    unlink(path.c_str());
    unlink(good.c_str());
}

TEST(SimFile, SpecialFilesAnswerAtOnceAndChangeNothing) {
    HostileFiles files("sim");
    for (const HostileFile& f : files.Files()) {
        ScriptedUi ui;
        CSimDlg d, untouched;
        HeadlessDialogHost host(d);
        host.Init();
        // Taken after initialising, so it is the text on the screen; a refused file must not
        // refresh it.
        const std::string shown = d.GetDlgItemText(CvSimId::kMechanismEdit);
        // The queued answer and the press both belong inside the measured call, which covers the
        // whole way from choosing the file to the message.
        const bool byItself = files.AnswersByItself([&] {
            ui.QueueFileOpen(Answer(f.path));
            host.Press(CvSimId::kRead);
        });
        EXPECT_TRUE(byItself) << f.what;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not a simulation file."}) << f.what;
        EXPECT_EQ(d.m_scanRate, untouched.m_scanRate) << f.what;
        EXPECT_EQ(d.GetDlgItemText(CvSimId::kMechanismEdit), shown) << f.what;
    }
}

/*
 * Checks the run log from engine to file and back. The first two tests compare captured headers
 * with slot values written out by hand; the others cover when a log is opened, what happens when
 * it cannot be, and how the reader treats odd file sizes. A test captures the header, opens the
 * log, logs values and closes it, in that order, because the file receives the captured header.
 * The tests share the process-wide g_bSaveRetrieve, so those that depend on it set it themselves.
 */
#include "run/RunLog.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "testing/run/RunTestFixture.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    // Binary mode keeps bytes untranslated. A file that cannot be opened yields an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds the expected header without using RunLogHeader, so a layout mistake there cannot cancel
// itself out. The size is 169 slots of four bytes, and a slot not set stays 0.
struct Expect {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(676, 0);
    void Int(int n, int32_t v) { Put(n, uint32_t(v)); }
    void Real(int n, float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Put(n, u);
    }
    void Put(int n, uint32_t u)
    {
        // Slots count from 1 and are stored low byte first: slot 44 starts at byte 172, so the
        // value 77 puts 77 there and zeros in the next three bytes.
        for (int k = 0; k < 4; ++k) bytes[size_t(4 * (n - 1) + k)] = uint8_t(u >> (8 * k));
    }
};

}  // namespace

TEST_F(RunFixture, HeaderMatchesAHandBuiltFixture)
{
    g_bSaveRetrieve = 1;
    // The header carries the local time, so the clock is pinned to get predictable values in slots
    // 2 to 7.
    clock.SetNow({2027, 3, 14, 15, 9, 26});
    auto r = NewEngine();
    r->TechniqueId = 4;
    r->Polarographic = 1;
    r->DepositionEOn = 1;
    r->PrecondOn = 1;
    r->AutoSensitivity = 1;
    r->SecondElectrodeOn = 1;
    r->SecondCurrentOn = 1;
    r->Electrode2Scan = 1;
    r->Electrode2DiffScan = 1;
    r->SetupFlagA = 2;
    r->SetupFlagB = 3;
    r->AuxInputOn = 1;
    r->FullCycle = 1;
    r->FinalEOn = 1;
    r->InitEAtCenter = 1;
    r->QuietEOn = 1;
    r->SensitivityIndex = 6;
    r->Filter1 = 1, r->Filter2 = 2, r->Filter3 = 3, r->Filter4 = 4, r->Filter5 = 5;
    r->PointCount = 77;  // only the header's own moment counts
    r->SensitivityIndex2 = 8;
    r->CurrentSwitchingPolarity = 1;
    r->RunCountWord = 9;
    r->ChannelDisplay = 2;
    r->LongMove = 1;
    r->ControlMode = 3;
    r->HeaderWord2 = 4;
    r->ScanDirection = 1;
    r->PointsPerDecade1 = 11, r->PointsPerDecade0_1 = 12, r->PointsPerDecade0_01 = 13;
    r->PointsPerDecade0_001 = 14, r->PointsPerDecade0_0001 = 15;
    r->ImpMode = 2;
    r->InitE = 0.5f, r->FinalE = -0.5f, r->ScanRate = 0.05f, r->QuietTime = 3;
    // Indexes 0 and 1 have slots of their own (120 and 115), while 2 and 5 are the two ends of the
    // block 121 to 124.
    r->StepE[0] = 0.1f, r->StepE[1] = 0.2f, r->StepE[2] = 0.3f, r->StepE[5] = 0.6f;
    r->StepTime[0] = 1, r->StepTime[1] = 2, r->StepTime[5] = 6;
    // One value in each segment block, at different indexes: they should land in slots 140, 151
    // and 154.
    r->SegInitE[0] = 0.7f, r->SegFinalE[5] = 0.8f, r->SegScanRate[2] = 0.9f;
    r->ProbeWord1 = 5;
    r->BeCharge = 0;
    // Freezes the header. The changes below must not reach the file, so slots 44, 14 and 45 are
    // still expected to hold 77, 1 and 8.
    r->CaptureRunLogHeader();
    r->PointCount = 0;
    r->SecondElectrodeOn = 0;  // Run clears these later; the header keeps them as given
    r->SensitivityIndex2 = 0;
    r->OpenRunLog();
    EXPECT_EQ(r->LogOpen, 1);
    float x = 1.5f, y = -2.5e-6f;
    // Both forms of LogValue, by pointer and by value, have to append one four-byte float.
    r->LogValue(&x);
    r->LogValue(y);
    r->CloseRunLog();

    Expect e;
    // A literal, so a change of RunLogHeader::kVersion fails here.
    e.Int(1, 105);
    e.Int(2, 2027), e.Int(3, 3), e.Int(4, 14), e.Int(5, 15), e.Int(6, 9), e.Int(7, 26);
    e.Int(8, 4), e.Int(9, 1), e.Int(10, 1), e.Int(11, 1), e.Int(12, 1);
    e.Int(14, 1), e.Int(15, 1), e.Int(17, 1), e.Int(18, 1), e.Int(19, 2), e.Int(20, 3), e.Int(21, 1);
    e.Int(22, 1), e.Int(23, 1), e.Int(26, 1), e.Int(27, 1);
    e.Int(38, 6), e.Int(39, 1), e.Int(40, 2), e.Int(41, 3), e.Int(42, 4), e.Int(43, 5);
    e.Int(44, 77), e.Int(45, 8), e.Int(46, 1), e.Int(47, 9), e.Int(48, 2), e.Int(49, 1), e.Int(50, 3);
    e.Int(51, 4), e.Int(52, 1);
    e.Int(54, 11), e.Int(55, 12), e.Int(56, 13), e.Int(57, 14), e.Int(62, 15), e.Int(63, 2);
    // Reals: the engine's defaults unless set above.
    e.Real(68, 0.5f), e.Real(71, -0.5f), e.Real(74, 0.05f), e.Real(75, 0.004f), e.Real(77, 2);
    e.Real(78, 0.001f), e.Real(79, 0.001f), e.Real(80, 1e-6f), e.Real(81, 3), e.Real(82, 0.25f);
    e.Real(83, 0.0167f), e.Real(84, 400), e.Real(85, 0.2f), e.Real(86, 0.025f), e.Real(87, 100);
    e.Real(90, 15), e.Real(91, 1), e.Real(92, 100000), e.Real(93, 10), e.Real(94, 1);
    for (int n = 95; n <= 99; ++n) e.Real(n, 1);
    e.Real(113, 2);
    e.Real(115, 0.2f), e.Real(116, 1e-6f), e.Real(117, 1), e.Real(118, 2), e.Real(120, 0.1f);
    e.Real(121, 0.3f), e.Real(124, 0.6f), e.Real(128, 6);
    e.Real(129, 0.25f), e.Real(136, 0.5f), e.Real(137, 5), e.Real(139, 0.01f);
    e.Real(140, 0.7f), e.Real(151, 0.8f), e.Real(154, 0.9f);

    std::vector<uint8_t> file = FileBytes(RunLogFile());
    // The header plus two floats of four bytes each.
    ASSERT_EQ(file.size(), 676u + 8u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 676), e.bytes);

    RunLogContents c;
    ASSERT_EQ(ReadRunLog(RunLogFile(), &c), 1);
    EXPECT_EQ(c.header.Int(1), 105);
    EXPECT_FLOAT_EQ(c.header.Real(139), 0.01f);
    EXPECT_EQ(c.values, (std::vector<float>{1.5f, -2.5e-6f}));
    EXPECT_FALSE(c.truncated);
}

TEST_F(RunFixture, FreshHeaderHasZeroCountsAndNoOpenCircuitPotential)
{
    auto r = NewEngine();
    r->CaptureRunLogHeader();
    EXPECT_EQ(r->CapturedHeader.Int(44), 0);
    EXPECT_EQ(r->CapturedHeader.Real(112), 0.0f);
    EXPECT_EQ(r->CapturedHeader.Real(158), 0.0f);
    // Slots that MakeRunLogHeader does not write; they must read 0 rather than leftover memory.
    for (int n : {13, 24, 25, 28, 37, 53, 58, 61, 64, 67}) EXPECT_EQ(r->CapturedHeader.Int(n), 0) << n;
    for (int n : {138, 159, 160, 169}) EXPECT_EQ(r->CapturedHeader.Real(n), 0.0f) << n;
}

TEST_F(RunFixture, NoLogWithoutTheSettingAndNoneBeforeTheRunOpensIt)
{
    {
        // An engine built and destroyed without a run never touches the log.
        g_bSaveRetrieve = 1;
        auto r = NewEngine();
        float v = 1;
        // Logging without OpenRunLog must not create the file.
        r->LogValue(&v);
    }
    EXPECT_FALSE(std::filesystem::exists(RunLogFile()));

    {
        // Stands for an earlier run's log, which a run with the setting off must leave untouched.
        std::ofstream old(RunLogFile(), std::ios::binary);
        old << "previous run";
    }
    g_bSaveRetrieve = 0;
    auto r = NewEngine();
    r->CaptureRunLogHeader();
    r->OpenRunLog();
    EXPECT_EQ(r->LogOpen, 0);
    float v = 2;
    r->LogValue(&v);
    // Destroys the engine before the file is read, so the check covers its destructor as well.
    r.reset();
    std::vector<uint8_t> left = FileBytes(RunLogFile());
    EXPECT_EQ(std::string(left.begin(), left.end()), "previous run");
}

// The run goes on without a log it cannot open, and says so once: a folder, a pipe or a
// link at the log's name (a link would have the run write over what it points at).
TEST_F(RunFixture, UnwritableLogIsSaidOnceAndNothingPlantedIsFollowed)
{
    g_bSaveRetrieve = 1;
    const std::string victim = home + "/victim.dat";
    {
        std::ofstream(victim, std::ios::binary) << "precious";
    }
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* why;
    } cases[] = {
        {"folder", [&] { std::filesystem::create_directory(RunLogFile()); }, "a folder stands at its name"},
        {"pipe", [&] { mkfifo(RunLogFile().c_str(), 0644); }, "something other than a file stands at its name"},
        {"link", [&] { std::filesystem::create_symlink(victim, RunLogFile()); }, "a link stands at its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case planted. For a link this removes the link itself, not the
        // file it points at.
        std::filesystem::remove_all(RunLogFile());
        c.plant();
        // Makes the warning unsaid again, so each case starts afresh.
        ResetWarningsOnceForTests();
        ui->boxes.clear();
        // Two runs but one expected box: the second run must stay silent.
        for (int run = 0; run < 2; ++run) {
            auto r = NewEngine();
            r->OpenRunLog();
            EXPECT_EQ(r->LogOpen, 0);
            r->LogValue(1.0f);
            r->CloseRunLog();
        }
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The run log " + RunLogFile() +
                                                        " cannot be written (" + c.why +
                                                        "). Runs go on, but a run that is cut short "
                                                        "cannot be retrieved."});
    }
    // The link case comes last in the table, so its link is still in place for these checks.
    std::vector<uint8_t> left = FileBytes(victim);
    EXPECT_EQ(std::string(left.begin(), left.end()), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(RunLogFile()));
}

TEST_F(RunFixture, TheReaderRefusesShortFilesAndReadsOnlyWhatItIsAskedFor)
{
    {
        std::ofstream shortFile(RunLogFile(), std::ios::binary);
        // One byte short of a full header, which the reader must refuse.
        shortFile << std::string(675, '\0');
    }
    RunLogContents c;
    EXPECT_EQ(ReadRunLog(RunLogFile(), &c), 0);
    {
        std::ofstream f(RunLogFile(), std::ios::binary);
        // Six bytes after the header make one whole float and two stray bytes: one value is read
        // and the file counts as truncated.
        f << std::string(676 + 6, '\0');
    }
    ASSERT_EQ(ReadRunLog(RunLogFile(), &c), 1);
    EXPECT_EQ(c.values.size(), 1u);
    EXPECT_EQ(c.valuesInFile, 1u);
    EXPECT_TRUE(c.truncated);

    // The header decides how much is read: nothing for a log of another version, the first
    // values for one larger than the reader can use.
    {
        std::ofstream f(RunLogFile(), std::ios::binary);
        // Filling with 1-bytes makes every header integer 0x01010101, which the callback below
        // recognises.
        f << std::string(676 + 4 * 1000, '\1');
    }
    int asked = 0;
    // The callback sees the header and returns how many values to read. With 10 out of 1000,
    // valuesInFile still reports 1000, and the shorter read does not count as truncation.
    ASSERT_EQ(ReadRunLog(RunLogFile(), &c, [&](const RunLogHeader& h) {
                  ++asked;
                  return h.Int(1) == 0x01010101 ? 10 : 0;
              }),
              1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c.valuesInFile, 1000u);
    EXPECT_EQ(c.values.size(), 10u);
    EXPECT_FALSE(c.truncated);
}

// The engine's sine table exchange against the instrument: the table arrives whole in its
// slot, the amplitude query answers what the table frame announced, and an acknowledgement
// that never comes ends the wait within its limit instead of hanging the run.
#include <vector>

#include "platform/Clock.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

class SineTableTest : public VoltammetryLoopFixture {};

TEST_F(SineTableTest, TableArrivesWholeAndTheQueryAnswersItsAmplitude)
{
    Attach(ClosedFormCell());
    auto r = Engine(9);
    std::vector<uint16_t> codes;
    for (int i = 0; i < 600; ++i) codes.push_back(uint16_t(32768 + (i * 37) % 2000 - 1000));
    r->SineWord = 50;
    ASSERT_EQ(r->DownloadSineTable(dc, codes.data(), codes.size(), 0), 1);
    EXPECT_EQ(inst->SineTable(0), codes);
    const std::vector<uint16_t> w = LastFrame(23);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], 600);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], 50);
    EXPECT_EQ(r->QuerySineAmplitude(dc), 50);
}

TEST_F(SineTableTest, MissingAcknowledgementEndsTheWaitWithinItsLimit)
{
    Attach(ClosedFormCell());
    auto r = Engine(9);
    ASSERT_EQ(r->QuerySineAmplitude(dc), 0);  // the link works; no table yet
    inst->Faults().replyDelayUs = 60'000'000;
    const std::vector<uint16_t> codes(5130, 0x8000);
    const uint32_t start = GetTickCount();
    EXPECT_EQ(r->DownloadSineTable(dc, codes.data(), codes.size(), 0), 0);
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadTimedOut);
    // 10260 bytes need about 0.9 s at 115200 baud; the wait gives them a second more.
    EXPECT_LT(GetTickCount() - start, 3000u);
    EXPECT_EQ(r->QuerySineAmplitude(dc), -1);
}

}  // namespace

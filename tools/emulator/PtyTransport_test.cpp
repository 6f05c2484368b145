#include "PtyTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/TermiosSerialPort.h"

using emu::Instrument;
using emu::PtyTransport;
using Bytes = std::vector<uint8_t>;

namespace {

// Waits (real time) until `n` bytes are queued; returns what was read. The default limit only
// guards against a hang.
Bytes ReadN(SerialPort& port, size_t n, int timeoutMs = 30000)
{
    Bytes out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        int b = port.ReadByte();
        if (b >= 0) out.push_back(uint8_t(b));
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return out;
}

int Handshake(SerialPort& port)
{
    const uint8_t sync = 0x55, code = 0x23;
    if (!port.Write(&sync, 1) || ReadN(port, 1) != Bytes{0x55}) return 0;
    if (!port.Write(&code, 1) || ReadN(port, 1) != Bytes{0xAA}) return 0;
    return 1;
}

class Pty : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        inst = std::make_shared<Instrument>();
        pty = std::make_unique<PtyTransport>(inst);
        ASSERT_TRUE(pty->Start());
    }
    std::shared_ptr<Instrument> inst;
    std::unique_ptr<PtyTransport> pty;
};

}  // namespace

TEST_F(Pty, ReopenAfterCloseAndPurgeDropQueuedBytes)
{
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 115200));
    EXPECT_EQ(port.OpenError(), 0);
    ASSERT_TRUE(Handshake(port));
    port.Close();
    // Exclusivity is released on close, and the pair outlives the host's close.
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 250000));
    ASSERT_TRUE(Handshake(port));
    const uint8_t ident[] = {62, 0, 0, 0};
    ASSERT_TRUE(port.Write(ident, sizeof ident));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (port.BytesQueued() < 26 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(port.BytesQueued(), 26u);
    port.Purge();
    EXPECT_EQ(port.BytesQueued(), 0u);
    EXPECT_EQ(port.ReadByte(), -1);
    EXPECT_TRUE(Handshake(port));
    EXPECT_TRUE(inst->Log().WaitFor([](const auto& es) {
        for (auto& e : es)
            if (e.kind == emu::LogEntry::Kind::Speed && e.value == 250000) return true;
        return false;
    }, 30000));
}

TEST_F(Pty, SecondOpenIsRefusedWhileTheFirstHoldsThePort)
{
    // The line's lock binds the superuser too.
    TermiosSerialPort a, b;
    ASSERT_TRUE(a.OpenPath(pty->SlavePath(), 115200));
    EXPECT_FALSE(b.OpenPath(pty->SlavePath(), 115200));
    EXPECT_EQ(b.OpenError(), kPortInUse);
}

TEST_F(Pty, NotATerminalAndMissingDevice)
{
    TermiosSerialPort port;
    EXPECT_FALSE(port.OpenPath("/dev/null", 115200));
    EXPECT_EQ(port.OpenError(), 6);
    EXPECT_FALSE(port.OpenPath("/nonexistent/qel-port", 115200));
    EXPECT_EQ(port.OpenError(), 5);
}

// A megabyte, and more than the first ring holds (a stream while a menu or a modal box holds
// the run's loop), comes whole while the core reads nothing.
TEST_F(Pty, MegabyteBurstArrivesWhileTheCoreIsBusy)
{
    for (const size_t burst : {TermiosSerialPort::kRingSize, 3 * TermiosSerialPort::kRingSize + 12345}) {
        SCOPED_TRACE(burst);
        inst->RegisterHandler(200, [burst](Instrument& i, const Instrument::Frame&) {
            Bytes data(burst);
            for (size_t k = 0; k < burst; ++k) data[k] = uint8_t(k * 7 + (k >> 12));
            i.Reply(std::move(data));
        });
        TermiosSerialPort port;
        ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 250000));
        ASSERT_TRUE(Handshake(port));
        const uint8_t cmd[] = {200, 0};
        ASSERT_TRUE(port.Write(cmd, 2));
        std::this_thread::sleep_for(std::chrono::seconds(2));  // a long redraw
        // What the line still carries arrives meanwhile; none of it is lost.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port.BytesQueued() < burst && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(port.BytesQueued(), burst);
        size_t bad = 0;
        for (size_t k = 0; k < burst; ++k)
            if (port.ReadByte() != uint8_t(k * 7 + (k >> 12))) ++bad;
        EXPECT_EQ(bad, 0u);
        EXPECT_EQ(port.BytesQueued(), 0u);
    }
}

TEST_F(Pty, HangupMarksThePortLost)
{
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 115200));
    ASSERT_TRUE(Handshake(port));
    pty->Hangup();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!port.IsLost() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(port.IsLost());
    EXPECT_FALSE(port.IsOpen());
    const uint8_t sync = 0x55;
    EXPECT_FALSE(port.Write(&sync, 1));
    EXPECT_EQ(port.BytesQueued(), 0u);
    // A restarted instrument on a new pair is reached by opening afresh.
    PtyTransport again(inst);
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(port.OpenPath(again.SlavePath(), 115200));
    EXPECT_TRUE(Handshake(port));
}

TEST_F(Pty, FaultAfterFramesHangsUpTheLine)
{
    inst->ApplyFault("hangup-after=1");
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 115200));
    ASSERT_TRUE(Handshake(port));
    const uint8_t cmd[] = {31, 0, 0, 0};
    ASSERT_TRUE(port.Write(cmd, sizeof cmd));
    // The port sees the line drop as the master closes, a moment before the instrument's
    // thread records the hang-up: wait for both.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(port.IsLost() && pty->HungUp()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(port.IsLost());
    EXPECT_TRUE(pty->HungUp());
}

// A line hung up comes back as a serial adapter plugged in again: its device name (the link)
// is gone while it is down and then names a new line, on which the instrument answers again as
// the hang-up left it; the hang-up, spent, does not come again. Without line-returns the line
// stays down.
TEST_F(Pty, ALineHungUpComesBackAtItsNameWhenItReturns)
{
    for (const bool returns : {true, false}) {
        SCOPED_TRACE(returns ? "line-returns=100" : "no return");
        pty.reset();
        inst = std::make_shared<Instrument>();
        pty = std::make_unique<PtyTransport>(inst);
        const std::string link = ::testing::TempDir() + "qel-emu-line-" + std::to_string(getpid());
        pty->SetLinkPath(link);
        ASSERT_TRUE(pty->Start());
        EXPECT_EQ(pty->LinePath(), link);
        inst->ApplyFault("hangup-after=1");
        if (returns) inst->ApplyFault("line-returns=100");
        TermiosSerialPort port;
        ASSERT_TRUE(port.OpenPath(link, 115200));
        ASSERT_TRUE(Handshake(port));
        const uint8_t cmd[] = {31, 0, 0, 0};
        ASSERT_TRUE(port.Write(cmd, sizeof cmd));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(port.IsLost() && pty->HungUp()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(port.IsLost());
        port.Close();
        if (!returns) {
            // Down for good: the name is gone.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(pty->LineReturns(), 0);
            EXPECT_FALSE(port.OpenPath(link, 115200));
            continue;
        }
        end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pty->LineReturns() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(pty->LineReturns(), 1);
        ASSERT_TRUE(port.OpenPath(link, 115200));
        EXPECT_TRUE(Handshake(port));
        // A frame again: the line stays.
        ASSERT_TRUE(port.Write(cmd, sizeof cmd));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(port.IsLost());
        EXPECT_EQ(pty->LineReturns(), 1);
        port.Close();
    }
}

TEST_F(Pty, SmallerInputBufferIsReportedAndThePortStillWorks)
{
    TermiosSerialPort::FailNextRingAllocation();
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 115200));
    EXPECT_EQ(port.OpenError(), 7);
    EXPECT_TRUE(Handshake(port));
    port.Close();
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 115200));
    EXPECT_EQ(port.OpenError(), 0);
}

namespace {

// A stream whose points take longer to compute than the time between them, as a finely
// resolved cell does in a slow build: 2 ms apart, 8 ms of work each.
class SlowStream : public emu::Activity {
public:
    const char* Name() const override { return "slow-stream"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_next = nowUs;
        Tick(inst, nowUs);
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && nowUs >= m_next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
            m_next += 2000;
            inst.ReplyAt(Bytes{uint8_t(m_count)}, m_next);
            if (++m_count == kPoints) Finish();
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_next; }
    static constexpr int kPoints = 100;

private:
    uint64_t m_next = 0;
    int m_count = 0;
};

}  // namespace

TEST_F(Pty, PointsComputedSlowerThanRealTimeGoOutOneByOne)
{
    // Computing all points due at once before sending any would leave the line silent for a
    // backlog that grows fivefold each round: 8 ms, 40 ms, 200 ms, 600 ms.
    inst->RegisterHandler(201, [](Instrument& i, const Instrument::Frame&) {
        i.StartActivity(std::make_unique<SlowStream>());
    });
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty->SlavePath(), 250000));
    ASSERT_TRUE(Handshake(port));
    const uint8_t cmd[] = {201, 0};
    ASSERT_TRUE(port.Write(cmd, 2));
    using Ms = std::chrono::milliseconds;
    auto last = std::chrono::steady_clock::now();
    Ms longest{0};
    for (int k = 0; k < SlowStream::kPoints; ++k) {
        const Bytes b = ReadN(port, 1);
        ASSERT_EQ(b, Bytes{uint8_t(k)});
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration_cast<Ms>(now - last));
        last = now;
    }
    EXPECT_LT(longest.count(), 300);
}

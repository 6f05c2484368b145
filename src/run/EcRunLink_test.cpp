// The setters, the open-circuit measurement and the link-failure paths end to end against the
// software instrument.
#include <chrono>
#include <cmath>
#include <thread>

#include "AnalogFrontEnd.h"
#include "PtyTransport.h"
#include "RunActivity.h"
#include "platform/TermiosSerialPort.h"
#include "testing/run/RunTestFixture.h"

using emu::LogEntry;

namespace {

// Keeps only the Frame entries, copied in log order, so the log's other kinds of entry never count
// as commands that reached the instrument.
std::vector<LogEntry> FramesOf(emu::Instrument& inst)
{
    std::vector<LogEntry> out;
    for (auto& e : inst.Log().Entries())
        if (e.kind == LogEntry::Kind::Frame) out.push_back(e);
    return out;
}

int CountFrames(emu::Instrument& inst, int command)
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a command that never arrived gives 0.
    for (auto& f : FramesOf(inst)) n += f.command == command;
    return n;
}

}  // namespace

TEST_F(RunFixture, SettersLeaveTheInstrumentAtThePhysicalValues)
{
    auto inst = AttachEmulator();
    auto fe = emu::AnalogFrontEnd::Attach(*inst);
    auto r = NewEngine();
    r->AutoCalibrate();  // the engine's codes and the instrument's DAC gain agree from here
    ASSERT_EQ(r->LinkOK, 1);
    r->OutputScale = g_fDacGain * 1.02564f;
    // The tolerance is one code of an output that spans 10 V over 32767 codes, scaled like
    // OutputScale: with a gain of 1 it is 10.2564 / 32767, about 0.31 mV.
    const double dacStep = 10.0 * double(g_fDacGain * 1.02564f) / 32767;

    // Range 1 goes with the 0.0001 V resolution and range 0 with 0.0002 V, the pairing
    // ApplyFirstPotentials uses, hence the different tolerances on mainVolts.
    r->SetOutputRange(1);
    r->SetPotentials(0.1f, -0.5f);
    auto p = fe->Decode();
    EXPECT_NEAR(p.mainVolts, 0.1, 0.0001);
    EXPECT_NEAR(p.secondVolts, -0.5, dacStep);
    r->SetOutputRange(0);
    r->SetInitialPotential(-1.2345f);
    EXPECT_NEAR(fe->Decode().mainVolts, -1.2345, 0.0002);
    r->SetBiasPositive(0.3f);
    EXPECT_NEAR(fe->Decode().biasVolts, 0.3, dacStep);
    // The argument stays positive; the setter applies the sign, so 0.3 has to arrive as -0.3 V.
    r->SetBiasNegative(0.3f);
    EXPECT_NEAR(fe->Decode().biasVolts, -0.3, dacStep);
    r->SetPotential11(-0.2f);
    EXPECT_NEAR(fe->Decode().volts11, -0.2, dacStep);
    r->SetSensitivity(6);
    EXPECT_DOUBLE_EQ(fe->Decode().sensitivity, 1e-6);
    r->SetPotentialRange(0, 1);
    EXPECT_EQ(fe->Decode().adcRange[0], 0);
    EXPECT_EQ(fe->Decode().adcRange[1], 1);
    r->CellOn();
    EXPECT_TRUE(fe->Decode().cellOn);
    r->CellOff();
    EXPECT_FALSE(fe->Decode().cellOn);
    r->StirLineLevel = 1;
    r->StirOff();
    r->StirOn();
    EXPECT_TRUE(fe->Decode().stirOn);
    EXPECT_EQ(fe->Decode().stirLevel, 1);
    r->RdeRate = 2500;
    r->RotatorOn();
    EXPECT_NEAR(fe->Decode().rotatorRpm, 2500, 1.0);
    r->RotatorOff();
    EXPECT_FALSE(fe->Decode().rotating);

    r->SetSwitches6(3, 4, 5);
    r->SetPositioner126(6, 7);
    r->SetMode120(3, 1, 0, 1);
    r->SetRelay91(1);
    r->SetRelay95(1);
    r->SetSwitch86(1);
    r->SetRange8Temp(1, 1, 1);
    r->SetRange122(0, 1, 0);
    r->SetRange123(1, 0, 1);
    r->SetRange121(4);
    r->SetCode57(2.5f);
    // SetCode57 only prepares the code, and this command carries it. 2.5 is a quarter of the 10
    // that PrepareIrComp allows at most, and the expected 16383 is a quarter of 65535, rounded
    // down.
    r->SendCommand(57);
    auto w = fe->Raw();
    EXPECT_EQ(w.switch6[0], 3);
    EXPECT_EQ(w.switch6[2], 5);
    EXPECT_EQ(w.cmd126[1], 7);
    // The arguments 3, 1, 0, 1 are packed into one word: 3, plus 16 for the second, nothing for
    // the third and 64 for the fourth, 83 in all.
    EXPECT_EQ(w.mode120, 3 + 16 + 64);
    EXPECT_EQ(w.relay[0], 1);
    EXPECT_EQ(w.relay[4], 1);
    EXPECT_EQ(w.switch86, 1);
    EXPECT_EQ(w.range8[1], 1);
    EXPECT_EQ(r->Range8Words[1], 0);  // put back after the send
    EXPECT_EQ(w.range122[1], 1);
    EXPECT_EQ(w.range123[2], 1);
    EXPECT_EQ(w.range121, 4);
    EXPECT_EQ(w.irCode, 16383);

    inst->Log().Clear();
    // Set by hand so that the first PurgeOff has something to switch off; the second finds it off
    // already and must send no frame.
    r->PurgeIsOn = 1;
    r->PurgeOff();
    r->PurgeOff();
    EXPECT_EQ(CountFrames(*inst, 32), 1);
    EXPECT_FALSE(fe->Decode().purgeOn);
}

TEST_F(RunFixture, OpenCircuitMeasurementLoadsTheCalibrationOnce)
{
    auto inst = AttachEmulator();
    auto fe = emu::AnalogFrontEnd::Attach(*inst);
    fe->openCircuitVolts = 0.2345;
    auto r = NewEngine();
    float e = r->MeasureOpenCircuit();
    EXPECT_NEAR(e, 0.2345, 0.0002);
    EXPECT_EQ(r->LinkOK, 1);
    EXPECT_EQ(CountFrames(*inst, 112), 3);  // DAC gain, the block probe, the block
    EXPECT_NE(g_fAdcOff1, 0.0f);
    EXPECT_EQ(r->AccessoryCode, 0);
    auto w = fe->Raw();
    EXPECT_EQ(w.openCircuitBrackets, 1);
    EXPECT_EQ(w.relay[0], 0);
    EXPECT_EQ(w.relay[1], 0);
    EXPECT_FLOAT_EQ(r->AdcGain, -g_fAdcFs1);

    inst->Log().Clear();
    fe->openCircuitVolts = -0.61;
    // The calibration lives in globals, so a second engine finds it loaded and must measure
    // correctly without another command 112.
    auto again = NewEngine();
    EXPECT_NEAR(again->MeasureOpenCircuit(), -0.61, 0.0002);
    EXPECT_EQ(CountFrames(*inst, 112), 0);
}

TEST_F(RunFixture, OpenCircuitOnASilentLineReturnsZeroWithoutSendingAWord)
{
    auto inst = AttachEmulator();
    inst->ApplyFault("silence");
    auto r = NewEngine();
    uint32_t t0 = clock.TickCount();
    EXPECT_EQ(r->MeasureOpenCircuit(), 0.0f);
    EXPECT_EQ(r->LinkOK, 0);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_TRUE(FramesOf(*inst).empty());
    // Eleven attempts of 110 ms with ten pauses of 200 ms between them come to 3210 ms, the least
    // time a full round of handshakes takes.
    EXPECT_GE(clock.TickCount() - t0, 11 * 110u + 10 * 200u);
    EXPECT_EQ(g_fAdcOff1, 0.0f);

    // A reply cut short: the converter sum times out and the result is 0.
    auto cut = AttachEmulator();
    cut->ApplyFault("truncate=2");
    emu::AnalogFrontEnd::Attach(*cut);
    // A non-zero offset marks the calibration as loaded, so the measurement skips that step and
    // the short reply hits the converter sum instead.
    g_fAdcOff1 = 0.001f;  // loaded already
    auto r2 = NewEngine();
    EXPECT_EQ(r2->MeasureOpenCircuit(), 0.0f);
    EXPECT_EQ(r2->LinkOK, 0);
}

TEST_F(RunFixture, HandshakeRetriesAndTheLostLineShortcut)
{
    auto inst = AttachEmulator();
    // Eleven refusals use up every attempt, so the command word never leaves. The three refusals
    // further down leave attempts over, and the command gets through.
    inst->ApplyFault("refuse-next=11");
    auto r = NewEngine();
    r->Cmd3Word = 40000;
    r->SendCommand(3);
    EXPECT_EQ(r->LinkOK, 0);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_TRUE(FramesOf(*inst).empty());

    auto ok = AttachEmulator();
    ok->ApplyFault("refuse-next=3");
    auto r2 = NewEngine();
    r2->Cmd3Word = 40000;
    r2->SendCommand(3);
    EXPECT_EQ(r2->LinkOK, 1);
    auto frames = FramesOf(*ok);
    // Exactly one frame: the retries repeat the handshake and must not deliver the command more
    // than once.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].words, (std::vector<uint16_t>{40000}));

    // Once lost, a command on a dead line costs one attempt.
    auto dead = AttachEmulator();
    dead->ApplyFault("silence");
    uint32_t t0 = clock.TickCount();
    // This must be the first engine, whose LinkLost is still set from the refusals above; a new
    // one would go through all its attempts. 120 ms leaves room for a single 110 ms attempt.
    r->SendCommand(1);
    EXPECT_LE(clock.TickCount() - t0, 120u);
}

TEST_F(RunFixture, ValueCutShortTimesOutAsALostLink)
{
    auto inst = AttachEmulator();
    emu::StreamScript s;
    // Two of the four bytes of a 32-bit value arrive after 1000 ms and the rest never does; the
    // 1100 ms limit below leaves 100 ms for giving up on them.
    s.items = {{1000, {1, 2}}};
    emu::PlayStreamOnRunCommands(*inst, s, {13});
    auto r = NewEngine();
    r->SendCommand(13);
    uint32_t t0 = clock.TickCount();
    EXPECT_EQ(r->ReadUInt32Wait(dc), 0.0f);
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadTimedOut);
    EXPECT_EQ(r->LinkOK, 0);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_LE(clock.TickCount() - t0, 1100u);
    // The reader reports the failure through its status and link flags; showing a message is left
    // to its caller.
    EXPECT_TRUE(ui->boxes.empty());

    // A silence limit set by a loop ends the wait for a first byte as well.
    auto quiet = NewEngine();
    quiet->ReadSilenceLimitMs = 300;
    t0 = clock.TickCount();
    EXPECT_EQ(quiet->ReadUInt32Wait(dc), 0.0f);
    EXPECT_EQ(quiet->ReadStatus, CEcRun::ReadTimedOut);
    EXPECT_LE(clock.TickCount() - t0, 310u);
}

TEST_F(RunFixture, HungUpTerminalEndsTheReaderAtOnce)
{
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    SetClock(nullptr);  // real time on a real line
    auto inst = std::make_shared<emu::Instrument>();
    emu::PtyTransport pty(inst);
    ASSERT_EQ(pty.Start(), 1);
    // The path and the factory must be in place before the port is replaced and opened, or port 1
    // would not lead to the pseudo-terminal.
    setenv("QEL_COM1", pty.SlavePath().c_str(), 1);
    SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    emu::StreamScript s;
    s.items = {{20000, {1, 2}}};
    emu::PlayStreamOnRunCommands(*inst, s, {13});

    auto r = NewEngine();
    r->SendCommand(13);
    ASSERT_EQ(r->LinkOK, 1);
    auto start = std::chrono::steady_clock::now();
    bool hung = false;
    // The hook runs while the reader waits, which is the only chance to hang up in the middle of a
    // read. It holds references to locals of this test, so it has to be cleared before they go.
    SetPumpHook([&] {
        const auto since = std::chrono::steady_clock::now() - start;
        if (!hung && since > std::chrono::milliseconds(200)) {
            hung = true;
            pty.Hangup();
        }
        // Unnoticed, the hang-up would hold the reader for good (the value is 20 s away and
        // then never comes); a minute only guards the test against that hang.
        if (since > std::chrono::seconds(60)) g_bStopRun = 1;
    });
    EXPECT_EQ(r->ReadUInt32Wait(dc), 0.0f);
    EXPECT_TRUE(hung);
    // A hang-up has its own status, distinct from the ReadTimedOut of a line that merely stays
    // silent.
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadLinkLost);
    EXPECT_EQ(r->LinkOK, 0);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_TRUE(ui->boxes.empty());
    SetPumpHook({});
    CloseLinkPort();
    pty.Stop();
    unsetenv("QEL_COM1");
}

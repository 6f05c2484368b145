/*
 * Runs the document's link functions against a bank of emulated instruments and checks the frames
 * they receive, the ports opened, the link globals and the message boxes. Creating a document
 * already tries to open the chosen port, so instruments are placed before NewDoc, and logs or
 * boxes are cleared after it where its own traffic would disturb a check. Setting g_bLinkOK to 0
 * is how a test makes the next opening or detection do its work, since both leave a working link
 * alone or start from a dropped one. Time comes from the fixture's clock, which makes waits exact.
 */
#include <cstdio>
#include <fstream>

#include "link/EcDocLink.h"
#include "testing/DocTestFixture.h"
#include "link/LinkTexts.h"
#include "testing/link/LinkTestBed.h"
#include "platform/Profile.h"

using emu::LogEntry;

namespace {

class DocLink : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        bank = std::make_unique<EmuBank>();
    }
    void TearDown() override
    {
        ResetLinkGlobals();
        bank.reset();
        DocFixture::TearDown();
    }
    std::vector<std::string> Texts() const { return ui->Texts(); }
    std::unique_ptr<EmuBank> bank;
};

// Document error 1 with the port and its device named.
std::string Error1(int com)
{
    // Ports without an instrument resolve to paths that do not exist, numbered like the port:
    // Error1(7) names /nonexistent/qel-test-com7.
    return "Cannot open COM" + std::to_string(com) + " (/nonexistent/qel-test-com" + std::to_string(com) +
           ").\n\nMake sure the instrument is connected and powered on.";
}

}  // namespace

TEST_F(DocLink, DeviceCommandsByteExactAndReplies)
{
    bank->Place(1);
    CEcDoc& doc = NewDoc();
    ASSERT_EQ(g_bLinkOK, 1);
    bank->At(1).Log().Clear();
    doc.m_bMuxRelay = 1;
    doc.m_nMuxChannelWord = 9;
    doc.m_nDigitalLineCommand = 3;
    doc.m_nDigitalLineValue = 4;
    g_nDeviceOptionByte = 1;
    SendDeviceCommand(doc, 108);
    EXPECT_EQ(doc.m_nMuxReply, 1);
    SendDeviceCommand(doc, 109);
    // 77 is a marker that no reply here produces, so finding it again shows that 114 left the
    // field alone.
    doc.m_nMuxReply = 77;
    SendDeviceCommand(doc, 114);
    EXPECT_EQ(doc.m_nMuxReply, 77);  // 114's reply is read and dropped
    SendDeviceCommand(doc, 145);
    EXPECT_EQ(doc.m_bLinkStatus, 1);
    auto f = bank->At(1).Log().Frames();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].command, 108);
    // The frame's words leave out the count sent ahead of them: 108 sends 108, 1 and the relay
    // value, and the last of these is what is listed.
    EXPECT_EQ(f[0].words, (std::vector<uint16_t>{1}));
    EXPECT_EQ(f[1].words, (std::vector<uint16_t>{9}));
    EXPECT_EQ(f[2].words, (std::vector<uint16_t>{3, 4}));
    EXPECT_EQ(f[3].command, 145);
    EXPECT_EQ(f[3].words, (std::vector<uint16_t>{1}));
    uint32_t t0 = GetTickCount();
    EXPECT_EQ(m_clock.TickCount() - t0, 0u);

    // Here a reply byte does arrive and is 0, so the link stays good; the missing reply below also
    // gives 0 but fails the link.
    bank->At(1).ApplyFault("no-mux");
    SendDeviceCommand(doc, 108);
    EXPECT_EQ(doc.m_nMuxReply, 0);
    EXPECT_EQ(doc.m_bLinkStatus, 1);

    // A missing reply fails the link after the time limit instead of hanging.
    bank->At(1).ApplyFault("truncate=0");
    // A value other than 0, so that the reset to 0 after the timeout can be seen.
    doc.m_nMuxReply = 5;
    t0 = GetTickCount();
    SendDeviceCommand(doc, 109);
    EXPECT_EQ(GetTickCount() - t0, 1000u);
    EXPECT_EQ(doc.m_bLinkStatus, 0);
    EXPECT_EQ(doc.m_nMuxReply, 0);

    bank->At(1).ClearFaults();
    bank->At(1).ApplyFault("silence");
    bank->At(1).Log().Clear();
    SendDeviceCommand(doc, 108);
    EXPECT_EQ(doc.m_bLinkStatus, 0);
    EXPECT_EQ(g_bLinkOK, 0);
    // The handshake fails first, and SendDeviceCommand then returns before it writes the command
    // number.
    EXPECT_TRUE(bank->At(1).Log().Frames().empty());
}

TEST_F(DocLink, OpenRoutines)
{
    bank->Place(1);
    bank->Place(3);
    CEcDoc& doc = NewDoc();
    EXPECT_EQ(bank->opens[1], 1);
    // The return value 1 means newly opened; 0 covers failure, a skipped opening and, as here, a
    // link that is already up.
    EXPECT_EQ(OpenComPort(doc), 0);  // already open: not reopened
    EXPECT_EQ(bank->opens[1], 1);

    // The line is open on COM 1, the chosen port, so the skip is honoured. It is used up by that
    // call and leaves g_bLinkOK at 0, which is why the next call really opens.
    g_bSkipNextPortOpen = 1;
    g_bLinkOK = 0;
    EXPECT_EQ(OpenComPort(doc), 0);
    EXPECT_EQ(bank->opens[1], 1);
    EXPECT_EQ(g_bSkipNextPortOpen, 0);
    EXPECT_EQ(OpenComPort(doc), 1);
    EXPECT_EQ(bank->opens[1], 2);

    g_iBaud = 1;
    g_nComPort = 3;
    g_bLinkOK = 0;
    EXPECT_EQ(OpenComPort(doc), 1);
    EXPECT_EQ(bank->bauds[3], 250000);
    EXPECT_EQ(g_hComPort, 3);
    EXPECT_TRUE(ui->boxes.empty());

    // A skip finding the line on another port than the chosen one opens the chosen one.
    g_bSkipNextPortOpen = 1;
    g_nComPort = 1;
    g_bLinkOK = 0;
    EXPECT_EQ(OpenComPort(doc), 1);
    EXPECT_EQ(g_hComPort, 1);
    EXPECT_EQ(g_bSkipNextPortOpen, 0);

    // An absent device: document error 1.
    g_nComPort = 7;
    g_bLinkOK = 0;
    EXPECT_EQ(OpenComPort(doc), 0);
    // One box, not two: the successful openings above have already cleared g_bFirstPortFailure, so
    // the start-up message is not added.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], Error1(7));
    EXPECT_EQ(g_bLinkOK, 0);
}

TEST_F(DocLink, FirstFailureWithTheScanDisabledAlsoSaysSo)
{
    // With the start-up scan off, nothing else will look for the instrument, so the first failure
    // adds a second box to the port error.
    host.autoscan = 0;
    NewDoc();  // nothing placed: COM 1 is absent
    auto boxes = ui->boxes;
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Error1(1));
    EXPECT_EQ(boxes[1].text, "Can not open COM1 (/nonexistent/qel-test-com1).");
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_EQ(g_bFirstPortFailure, 0);
}

// The chosen port held by another program: the scan does not move to the other instrument;
// the opening says that the port is in use, and names it.
TEST_F(DocLink, DetectionKeepsAChosenPortThatIsInUse)
{
    bank->Place(1);
    bank->Place(4);
    bank->inUse.insert(1);
    CEcDoc& doc = NewDoc();
    g_nComPort = 1;
    g_bLinkOK = 0;
    // NewDoc has met the held port too and may have said so; only what detection says counts
    // below.
    ui->boxes.clear();
    DetectInstrumentPort(doc);
    EXPECT_EQ(g_nComPort, 1);
    // COM 4 answered but was not adopted, so the scan does not count as done and a later unforced
    // redetection may still run.
    EXPECT_EQ(g_bPortScanDone, 0);
    EXPECT_EQ(g_bLinkOK, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Cannot open COM1 (/dev/null): it is in use by another program.");
    // Free again: the next detection finds it.
    bank->inUse.clear();
    ui->boxes.clear();
    DetectInstrumentPort(doc);
    EXPECT_EQ(g_nComPort, 1);
    EXPECT_EQ(g_bLinkOK, 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DocLink, Detection)
{
    // The configured port wins if it answered, otherwise the lowest one found: 3 and 5 with 1
    // configured gives 3. The message needs both several instruments and a changed port, so 4
    // alone is taken silently. With none found the configured number is put back after the scan
    // has run through the others.
    struct Case {
        std::vector<int> present;
        int configured;
        int chosen;
        bool message;
        bool found;
    } cases[] = {
        {{3, 5}, 5, 5, false, true},
        {{3, 5}, 1, 3, true, true},
        {{4}, 1, 4, false, true},
        {{5, 12}, 1, 5, true, true},
        {{}, 2, 2, false, false},
    };
    for (const auto& c : cases) {
        // Assignment alone would build the new bank while the old one still exists; the reset
        // first keeps them from overlapping.
        bank.reset();
        bank = std::make_unique<EmuBank>();
        for (int n : c.present) bank->Place(n);
        ResetLinkGlobals();
        CEcDoc& doc = NewDoc();
        g_nComPort = c.configured;
        ui->boxes.clear();
        g_bLinkOK = 0;
        // Silences the port errors, but not the detection message, which does not depend on this
        // flag.
        doc.m_bShowErrors = 0;
        DetectInstrumentPort(doc);
        EXPECT_EQ(g_nComPort, c.chosen);
        EXPECT_EQ(g_bPortScanDone, c.found ? 1 : 0);
        int messages = 0;
        for (const auto& b : ui->boxes)
            if (b.text.find("Instrument detected on COM") == 0) {
                ++messages;
                char want[160];
                std::snprintf(want, sizeof want, LinkText::kInstrumentDetected, c.chosen);
                EXPECT_EQ(b.text, want);
            }
        EXPECT_EQ(messages, c.message ? 1 : 0) << c.configured;
        if (!c.found) continue;
        EXPECT_EQ(doc.m_bLinkStatus, 1);
        // The next command goes to the chosen port, not to the last one scanned.
        for (auto& [n, inst] : bank->insts) inst->Log().Clear();
        SendDeviceCommand(doc, 145);
        for (int n : c.present)
            EXPECT_EQ(bank->At(n).Log().Frames().size(), n == c.chosen ? 1u : 0u) << "COM " << n;
    }
    // The scan shows its progress window and closes it.
    bool shown = false, closed = false;
    // The events have gathered over the cases above, so this shows that the window was opened and
    // closed at least once.
    for (const auto& e : ui->events) {
        if (e == std::string("modeless:") + LinkText::kConnecting) shown = true;
        if (e == std::string("closemodeless:") + LinkText::kConnecting) closed = true;
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
}

TEST_F(DocLink, RedetectOnlyWhenNeededAndWithTheScanMarkedOff)
{
    ASSERT_TRUE(Profile::SetFile(Home() + "/qel.ini"));
    bank->Place(4);
    g_nComPort = 4;
    CEcDoc& doc = NewDoc();
    ASSERT_EQ(g_bLinkOK, 1);
    host.autoscan = 1;
    EXPECT_EQ(RedetectInstrument(doc, 0, 0), 0);  // working link: nothing
    EXPECT_EQ(bank->opens[4], 1);

    int seenDisabled = -1;
    // The handshake happens in the middle of the scan, the one moment when the key can be seen as
    // 1; afterwards it reads 0 again.
    bank->At(4).onHandshake = [&](int, bool) {
        seenDisabled = Profile::GetProfileInt(LinkText::kProfileSection, LinkText::kKeyAutoscanDisabled, -1);
    };
    g_bLinkOK = 0;
    EXPECT_EQ(RedetectInstrument(doc, 1, 0), 1);
    EXPECT_EQ(seenDisabled, 1);
    EXPECT_EQ(Profile::GetProfileInt(LinkText::kProfileSection, LinkText::kKeyAutoscanDisabled, -1), 0);
    EXPECT_EQ(g_bLinkOK, 1);
    // Errors were switched off for the call by its last argument, and the document's own setting
    // is back afterwards.
    EXPECT_EQ(doc.m_bShowErrors, 1);
    g_bLinkOK = 0;
    // Even a forced redetection does nothing when the start-up scan is off.
    host.autoscan = 0;
    EXPECT_EQ(RedetectInstrument(doc, 1, 0), 0);
}

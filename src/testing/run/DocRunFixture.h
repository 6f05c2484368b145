#pragma once
// A document with a view on an off-screen surface, so Run Experiment takes the road of the
// program (command, queued render pass, the view's run branch, the run procedure), and a
// stand-in engine run that fills the buffers with a known curve.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/DocTestFixture.h"
#include "platform/RecordingDrawContext.h"
#include "run/testing/RealTicksFixedDate.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"
#include "link/LinkGlobals.h"
#include "platform/SerialPort.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/FileBytes.h"

class CEcRun;

// The non-empty lines after the column header line `header` of a text listing, CR removed.
inline std::vector<std::string> ListingDataLines(const std::string& path, const std::string& header) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == header)
            data = true;
        else if (data && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

// A text file's CR LF lines; `end` is where the last CR LF ended (the text's size when
// nothing follows it).
struct CrLfLines {
    std::string text;
    std::vector<std::string> lines;
    size_t end = 0;
};
inline CrLfLines ReadCrLfLines(const std::string& path) {
    CrLfLines out;
    out.text = FileText(path);
    for (size_t at; (at = out.text.find("\r\n", out.end)) != std::string::npos; out.end = at + 2)
        out.lines.push_back(out.text.substr(out.end, at - out.end));
    return out;
}

// A parameter dialog's answer: the fields typed (control id, text), then OK.
inline std::function<void(HeadlessDialogHost&)> TypeThenOk(std::vector<std::pair<int, const char*>> fields) {
    return [fields = std::move(fields)](HeadlessDialogHost& h) {
        for (const auto& [id, text] : fields) h.SetText(id, text);
        h.Press(IDOK);
    };
}

// The A.C. impedance dialog's answer: Init E 0, 5 mV, no quiet time, 100 kHz down to `lowHz`,
// `perBand` points in each of the twelve bands and one cycle each.
inline std::function<void(HeadlessDialogHost&)> ImpedanceScanAnswer(const char* lowHz, const char* perBand) {
    return [lowHz, perBand](HeadlessDialogHost& h) {
        h.SetText(134, "0");      // Init E
        h.SetText(159, "1e5");    // High Freq
        h.SetText(469, lowHz);    // Low Freq
        h.SetText(154, "0.005");  // Amplitude
        h.SetText(139, "0");      // Quiet Time
        for (int id : {1430, 1419, 1420, 1421, 1422, 1423, 1424, 1425, 1426, 1427, 1428, 1429}) h.SetText(id, perBand);
        for (int id : {284, 283, 279, 280, 281, 282, 1409, 466, 467, 468, 470, 471}) h.SetText(id, "1");  // cycles
        h.Press(IDOK);
    };
}

class DocRunFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetRunFlags();
        doc = &NewDoc();
        view = std::make_unique<CEcView>(*doc);
        view->Attach(surface);
        RunProcedure::SetEngineRun([this](CEcRun& e, DrawContext&) { return FakeRun(e); });
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        SetPumpHook({});
        view.reset();
        ResetRunFlags();
        DocFixture::TearDown();
    }

    // A batch that Stop ended in its second run: the batch over with a beep last, the first
    // run's file kept and no other numbered file.
    void ExpectBatchEndedInSecondRun(const std::string& base) {
        EXPECT_EQ(doc->m_bBatchRun, 0);
        ASSERT_FALSE(ui->events.empty());
        EXPECT_EQ(ui->events.back(), "beep");
        EXPECT_TRUE(std::filesystem::exists(base + "1.bin"));
        EXPECT_FALSE(std::filesystem::exists(base + "2.bin"));
        EXPECT_FALSE(std::filesystem::exists(base + "0.bin"));
    }

    // The stand-in loop: `points` points, X = (i + 1) * 0.001, Y = yScale * (i + 1) (run-dependent
    // through `runs`), or a failure when `failNext` is set.
    int FakeRun(CEcRun& e);  // (DocRunFixture.cpp)

    // Command 32793 as the menu invokes it, then the event loop until it is empty.
    void RunCommand() {
        doc->Commands().Invoke(32793);
        PumpMessages();
    }

    // A port that answers every handshake (0x55 answered by 0x55, the next byte by 0xAA) and
    // records the frames: the command word as two single bytes, then the parameter bytes
    // until the next handshake. The multiplexer commands 108 and 109 get `muxReply`.
    void AttachAnsweringPort() {
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
        auto* port = static_cast<FakeSerialPort*>(ReplaceLinkPort());
        ASSERT_TRUE(port && port->Open(1, 115200));
        port->onWrite = [this](FakeSerialPort& p, const uint8_t* d, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                const uint8_t b = d[i];
                if ((step == 0 || step == 4) && b == 0x55) {
                    p.Feed({0x55});
                    step = 1;
                } else if (step == 1) {
                    p.Feed({0xAA});
                    step = 2;
                } else if (step == 2) {
                    low = b;
                    step = 3;
                } else if (step == 3) {
                    words.push_back(low | (b << 8));
                    params.emplace_back();
                    step = 4;
                } else {
                    if (params.empty()) params.emplace_back();
                    params.back().push_back(b);
                    if ((words.back() == 108 || words.back() == 109) && params.back().size() == 4)
                        p.Feed({uint8_t(muxReply)});
                }
            }
        };
        g_bLinkOK = 1;
    }
    bool Sent(int command) const {
        for (int w : words)
            if (w == command) return true;
        return false;
    }
    std::vector<int> words;                   // command words in order
    std::vector<std::vector<uint8_t>> params;  // the bytes after each command word
    int step = 0, low = 0, muxReply = 1;

    struct CapturedInputs {
        float InitE = 0, ProbeE = 0, InitE2 = 0, StepE2 = 0, PositiveFeedbackR = 0;
        int IrCompMode = 0;
    };
    CEcDoc* doc = nullptr;
    OffscreenViewSurface surface;
    std::unique_ptr<CEcView> view;
    int runs = 0, points = 100, failNext = 0;
    float yScale = 1e-6f;
    std::unique_ptr<CapturedInputs> captured;
    std::function<void(CEcRun&)> onRun;
};

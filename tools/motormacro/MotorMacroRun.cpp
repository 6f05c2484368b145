// qel-motormacro FILE.mcr|FILE.txt [--silent-motor]: checks and runs a motor macro against the
// in-process instrument's stage on virtual time, printing each motion line's frames, where
// the three axes really stand afterwards, the loop count, and every box the run shows.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "positioners/Motmacro.h"
#include "probe/ProbeGlobals.h"

namespace {

// Starts at 5000 ticks, and g_start has to hold the same number so that the printed times begin at
// zero: a tick count of 6250 prints as 1.250 s.
VirtualClock g_clock{5000};
uint32_t g_start = 5000;
size_t g_framesShown = 0;  // every line has a stage of its own; the log is the run's

double Seconds() { return double(g_clock.TickCount() - g_start) / 1000.0; }

// Boxes printed with the virtual time; questions answer OK, as a user going along would.
class TraceUi : public ConsoleUi {
public:
    // Line breaks become spaces so that a box with several lines still takes one line of the
    // trace. The answer is IDOK whatever buttons the type asks for, so no box can hold up the run.
    int MessageBox(const std::string& text, const std::string& caption, int type) override {
        std::string flat = text;
        for (char& c : flat)
            if (c == '\n' || c == '\r') c = ' ';
        std::printf("%9.3f s  box \"%s\": %s\n", Seconds(), caption.c_str(), flat.c_str());
        (void)type;
        return IDOK;
    }
};

const char* const kAxes = "XYZ";

// Each motion line through the panels' stage controller, traced.
class TraceStage : public MacroStage {
public:
    // Owns only the inner stage; the instrument, the probe stage and the dialog are references and
    // must outlive this object.
    TraceStage(std::unique_ptr<MacroStage> inner, emu::Instrument& inst, emu::ProbeStage& stage, CMotmacro& dlg)
        : m_inner(std::move(inner)), m_inst(inst), m_stage(stage), m_dlg(dlg) {}
    // Axes count from 1 here, so axis 3 picks 'Z' from kAxes. The inner move is an argument of
    // Report and has finished before Report's body runs, so the time, frames and positions printed
    // are those after the move.
    bool MoveRelative(int axis, double um, float speed) override {
        return Report(Format("move %c by %g um at %g um/s", kAxes[axis - 1], um, double(speed)),
                      m_inner->MoveRelative(axis, um, speed));
    }
    // The read is a statement of its own because it fills um; inside the Report call the text
    // could be formatted first, as the order of arguments is not fixed.
    bool ReadPosition(int axis, double& um) override {
        const bool ok = m_inner->ReadPosition(axis, um);
        return Report(Format("read %c: %.3f um", kAxes[axis - 1], um), ok);
    }
    bool MoveToLimit(int axis) override {
        return Report(Format("home %c", kAxes[axis - 1]), m_inner->MoveToLimit(axis));
    }
    bool ResetStage(int axis) override {
        return Report(Format("reset %c", kAxes[axis - 1]), m_inner->ResetStage(axis));
    }

private:
    // Hands ok back unchanged, so the macro sees the inner stage's own result and tracing does not
    // alter its course.
    bool Report(const std::string& what, bool ok) {
        std::printf("%9.3f s  line %d  %s  %s  loop left %s\n", Seconds(), m_dlg.m_nLine, what.c_str(),
                    ok ? "ok" : "FAILED", m_dlg.m_strLoopLeft.empty() ? "-" : m_dlg.m_strLoopLeft.c_str());
        // The log covers the whole run, so printing resumes where the last report stopped: with 3
        // frames shown and 5 logged, entries 3 and 4 are printed.
        const auto frames = m_inst.Log().Frames();
        for (size_t k = g_framesShown; k < frames.size(); ++k) {
            std::string s = Format("           frame %d:", frames[k].command);
            for (size_t w = 0; w < frames[k].words.size(); ++w) s += Format("%s%d", w ? "," : "", frames[k].words[w]);
            std::printf("%s\n", s.c_str());
        }
        g_framesShown = frames.size();
        // StepperUm counts axes from 0, unlike the stage methods above.
        std::printf("           stage X %.3f  Y %.3f  Z %.3f um\n", m_stage.StepperUm(0), m_stage.StepperUm(1),
                    m_stage.StepperUm(2));
        return ok;
    }
    std::unique_ptr<MacroStage> m_inner;
    emu::Instrument& m_inst;
    emu::ProbeStage& m_stage;
    CMotmacro& m_dlg;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: qel-motormacro FILE.mcr|FILE.txt [--silent-motor]\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string path;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--silent-motor") == 0)
            silent = true;
        else
            path = argv[i];
    }
    // The text after the last dot decides, in either case: "a.b.MCR" gives "MCR" and is accepted,
    // while a name without a dot gives an empty extension and ends in the usage text.
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (path.empty() || (!EqualsNoCase(ext, "mcr") && !EqualsNoCase(ext, "txt"))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    SetClock(&g_clock);
    TraceUi ui;
    SetUi(&ui);
    ResetLinkGlobals();
    ResetProbeGlobalsForTests();
    emu::Config config;
    config.modelCodes = {0x26};
    auto inst = std::make_shared<emu::Instrument>(config);
    auto stage = emu::ProbeStage::Attach(*inst);
    inst->Faults().stepperSilent = silent;
    // The lambda holds its own shared pointer, so the instrument lives at least as long as this
    // factory is installed.
    SetSerialPortFactory([inst] { return std::make_unique<emu::EmulatorPort>(inst); });
    SerialPort* port = ReplaceLinkPort();
    if (!port || !port->Open(1, 115200)) {
        std::fprintf(stderr, "the instrument could not be attached\n");
        return 1;
    }
    // Becomes 1 only when the macro cannot be read; a motion line that fails shows as FAILED in
    // the trace and leaves the exit status at 0.
    int status = 0;
    {
        // Declared before it is filled because the lambda below captures it by reference. The
        // lambda dereferences dlg, which stays null until the constructor has returned, so a stage
        // may be made only after that.
        std::unique_ptr<CMotmacro> dlg;
        const MacroStageFactory controller = StageControllerStages();
        dlg = std::make_unique<CMotmacro>([&](int model) -> std::unique_ptr<MacroStage> {
            return std::make_unique<TraceStage>(controller(model), *inst, *stage, *dlg);
        });
        dlg->OnInitDialog();
        if (!dlg->ReadMacroFile(path, ext)) {
            status = 1;
        } else {
            std::printf("%9.3f s  start: stage X %.3f  Y %.3f  Z %.3f um\n", Seconds(), stage->StepperUm(0),
                        stage->StepperUm(1), stage->StepperUm(2));
            dlg->OnRunMacro();
        }
    }
    // The inner block has already destroyed the dialog and its stages, while the port, clock and
    // box handler they ran on were still installed. The handler is a local of main, so its pointer
    // is cleared before it goes.
    ResetLinkGlobals();
    SetSerialPortFactory({});
    SetUi(nullptr);
    SetClock(nullptr);
    return status;
}

// qel-emu: the software instrument on a pseudo-terminal. Prints the terminal's path as its
// first line, then serves until SIGINT or SIGTERM. A line console on standard input takes
// "trigger", "fault NAME[=ARG]", "clear", "reset" (which also pours a fresh cell) and "quit".
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "CellText.h"
#include "DcStreams.h"
#include "Multiplexer.h"
#include "PositionerCloseLoop.h"
#include "PositionerInchworm.h"
#include "ProbeStage.h"
#include "PtyTransport.h"
#include "SeriesDacs.h"

namespace {

// Set by the signal handler and by the console's "quit", and tested by the serving loop in main. A
// volatile sig_atomic_t is the kind of object the language lets a handler write, so the handler
// does nothing more and the shutdown work stays in main.
volatile sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }

// Rejected arguments print this on stderr, which leaves stdout to the terminal's path. Help passes
// stdout because there the text is the requested result.
void Usage(FILE* out = stderr)
{
    std::fprintf(out,
                 "usage: qel-emu [--log FILE] [--link PATH] [--model-code HEX]... [--speed FACTOR]\n"
                 "               (--link: a symbolic link to the line while it is up)\n"
                 "               [--cal default|ideal|erased] [--serial TEXT] [--rom HEX]\n"
                 "               [--options N] [--no-mux] [--auto-trigger] [--fault NAME[=ARG]]...\n"
                 "               [--positioner] (the probe positioner fitted: stepper stage,\n"
                 "                closed-loop piezo controller and inchworm drive as their service\n"
                 "                panels drive them)\n"
                 "               [--true NAME=VALUE]... (the instrument's real errors: adcoff1..4,\n"
                 "                adcfs1..4, sens1, cccap, dacscale1..4, dacgain, ftgain1..12, ftphase1..12,\n"
                 "                range1..9: reading factor of the 1e-k A/V current range,\n"
                 "                dac8gain1..8, dac8off1..8: the eight-output DAC board)\n"
                 "               [--cell randles:Rs=OHM,Rct=OHM,Cdl=F[,sigma=OHM/S^0.5][,a=F^-2/V,Efb=V]]\n"
                 "               [--cell diffusion:[C=MM][,D=CM2/S][,E0=V][,n=N][,k0=CM/S[,alpha=A]]\n"
                 "                               [,A=CM2][,Ru=OHM][,Cdl=F/CM2]]\n"
                 "               [--help]\n");
}

void Help()
{
    Usage(stdout);
    std::fprintf(stdout,
                 "faults (--fault, or \"fault NAME[=ARG]\" on the console; \"clear\" lifts them):\n"
                 "  silence               no echo, no reply, nothing at all\n"
                 "  refuse-code=HEX|all   refuse these model codes in the handshake\n"
                 "  refuse-next=N         refuse the next N handshakes, then accept\n"
                 "  delay-echo=MS         the handshake echo comes MS late\n"
                 "  delay-ack=MS          the handshake acknowledgement comes MS late\n"
                 "  delay-reply=MS        every reply and data byte comes MS late\n"
                 "  stale-byte[=N]        a stray byte ahead of every echo\n"
                 "  garble-reply=N        the N-th reply byte inverted\n"
                 "  garble-input=N        the N-th received byte inverted\n"
                 "  truncate=K            every reply cut after K bytes\n"
                 "  drop-after=N          silent after N frames\n"
                 "  hangup-after=N        the line closed after N frames\n"
                 "  line-returns=MS       a line hung up comes back after MS (at the --link path)\n"
                 "  stall-after=N         a run's stream stops after N readings (one per point in\n"
                 "                        most modes); the line stays open and commands are answered\n"
                 "  wrong-echo=K          the boot loader answers step K (1..4) wrongly\n"
                 "  no-ready              the boot loader never says ready\n"
                 "  no-mux                no multiplexer present\n"
                 "  refuse-speed          the line refuses a speed change (in process only)\n"
                 "  electrode-disconnected  the connection check reads 0.5 V off\n"
                 "cells (--cell; the diffusion cell with its defaults when none is given):\n"
                 "  randles:...           the equivalent circuit Rs + (Cdl || (Rct + Warburg))\n"
                 "  diffusion:...         one couple O + ne = R, only O in the bulk, semi-infinite\n"
                 "                        diffusion; every value optional:\n"
                 "    C      bulk concentration of O, mM (default 1; 0 for a blank)\n"
                 "    D      diffusion coefficient of O and R, cm^2/s (default 1e-5)\n"
                 "    E0     formal potential, V (default 0)\n"
                 "    n      electrons, 1 to 10 (default 1)\n"
                 "    k0     standard rate constant, cm/s (default: reversible)\n"
                 "    alpha  transfer coefficient, between 0 and 1 (default 0.5; with k0)\n"
                 "    A      electrode area, cm^2 (default 0.0707)\n"
                 "    Ru     uncompensated solution resistance, ohm (default 10)\n"
                 "    Cdl    double-layer capacitance, F/cm^2 (default 1e-5)\n"
                 "  example: --cell diffusion:C=2,D=7.6e-6,E0=0.2,k0=0.01,alpha=0.5\n"
                 "  the cell keeps each run's diffusion layer for the next, as an unstirred one does\n"
                 "console (one command a line on standard input):\n"
                 "  trigger               the external trigger\n"
                 "  fault NAME[=ARG]      adds a fault; clear lifts them all\n"
                 "  reset                 ends the run, drops pending replies, pours a fresh cell\n"
                 "  quit                  stops serving\n");
}

// Strips blanks at both ends, including the '\r' of a line ended with "\r\n". For "  fault
// silence\r" a is 2 and b is 14, so 13 characters remain. A line of blanks alone gives an empty
// string, which the console ignores.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

// Parses the arguments, assembles the instrument, then opens the terminal and serves. Returns 0
// after the help text or an orderly stop, 1 when the log file or the terminal cannot be opened,
// and 2 for rejected arguments or faults.
int main(int argc, char** argv)
{
    emu::Config cfg;
    std::string logPath;
    std::string linkPath;
    std::vector<std::string> faults;
    bool positioner = false;
    bool codesGiven = false;
    emu::CellChoice cell;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and steps i past it. When none is left, i
        // stays put and the && in the caller fails, so a trailing "--log" falls through the chain
        // to the last else and prints the usage.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--log" && value(&v)) logPath = v;
        else if (a == "--link" && value(&v)) linkPath = v;
        else if (a == "--model-code" && value(&v)) {
            // The first --model-code drops the configuration's preset codes, and later ones add to
            // the set, so the options given replace the presets as a whole.
            if (!codesGiven) cfg.modelCodes.clear();
            codesGiven = true;
            // Read as hexadecimal and cut to the low byte: "1A3" becomes 0xA3.
            cfg.modelCodes.insert(int(std::strtol(v.c_str(), nullptr, 16) & 0xFF));
        } else if (a == "--speed" && value(&v)) {
            // atof gives 0 for text that is not a number, so such text, zero and negative factors
            // all end up as 1.0.
            double f = std::atof(v.c_str());
            cfg.speedFactor = f > 0 ? f : 1.0;
        } else if (a == "--cal" && value(&v)) {
            // The comma makes both assignments part of the if. "ideal" also replaces the whole set
            // of real errors, so a --true takes effect only when it comes after it; the other two
            // choices leave those errors alone.
            if (v == "ideal") cfg.cal = emu::Config::Cal::Ideal, cfg.truth = emu::TrueConstants::Ideal();
            else if (v == "erased") cfg.cal = emu::Config::Cal::Erased;
            else if (v == "default") cfg.cal = emu::Config::Cal::Default;
            else { Usage(); return 2; }
        } else if (a == "--true" && value(&v)) {
            if (!cfg.truth.Set(v)) { Usage(); return 2; }
        } else if (a == "--serial" && value(&v)) cfg.identity = v;
        else if (a == "--rom" && value(&v)) cfg.romVersion = int(std::strtol(v.c_str(), nullptr, 16) & 0xFFFF);
        else if (a == "--options" && value(&v)) cfg.optionByte = std::atoi(v.c_str()) & 0xFF;
        else if (a == "--no-mux") cfg.muxPresent = false;
        else if (a == "--auto-trigger") cfg.autoTrigger = true;
        else if (a == "--positioner") positioner = true;
        else if (a == "--fault" && value(&v)) faults.push_back(v);
        else if (a == "--help" || a == "-h") {
            Help();
            return 0;
        } else if (a == "--cell" && value(&v)) {
            // The diffusion cell is the default; "randles:" puts the equivalent circuit in,
            // "diffusion:" sets the couple and the electrode.
            std::string err;
            if (!emu::ApplyCellText(v, &cell, &err)) {
                // The parser may fail without a message; the usage is printed either way.
                if (!err.empty()) std::fprintf(stderr, "qel-emu: %s\n", err.c_str());
                Usage();
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }

    // Everything is attached before the terminal opens further down, so a host never talks to a
    // half-assembled instrument.
    auto inst = std::make_shared<emu::Instrument>(cfg);
    // The physical cell behind the converters, so the run commands stream points.
    auto frontEnd = emu::AnalogFrontEnd::Attach(*inst);
    auto cellSignals = emu::AttachCellSignals(*inst, frontEnd);
    const emu::CellParams& diffusion = cell.diffusion;
    // This pointer has to live as long as the instrument serves: handlers registered through
    // StartOnCommand hold the cell weakly and start nothing once it is gone.
    auto emulated = emu::EmulatedCell::Attach(*inst, frontEnd, diffusion);
    // The circuit is added to the diffusion cell and does not remove it, as the DC streams go on
    // using the latter.
    if (cell.randles) emulated->UseRandles(*cell.randles);
    // Behind the multiplexer every channel is a cell of its own: 10 ohm more solution
    // resistance per channel, so the files of a multiplexer batch show their channel.
    auto mux = emu::Multiplexer::Attach(*inst, emulated, [diffusion](int channel) {
        // Works on a copy, so the increments do not build up from call to call. With the default
        // 10 ohm, channel 3 gets 10 + 30 = 40 ohm.
        emu::CellParams p = diffusion;
        p.resistance += 10.0 * channel;
        return p;
    });
    // The other series' eight-output DAC board: command 5 with eight codes only.
    auto seriesDacs = emu::SeriesDacs::Attach(*inst);
    // Declared outside the if so that the attached devices outlive that block; they stay null
    // without --positioner.
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ClosedLoopPanelController> closedLoop;
    if (positioner) {
        stage = emu::ProbeStage::Attach(*inst);
        closedLoop = emu::ClosedLoopPanelController::Attach(*inst);
    }
    // Last, so its frames are looked at before the older meanings of the same numbers.
    std::shared_ptr<emu::InchwormDrive> inchworm;
    if (positioner) inchworm = emu::InchwormDrive::Attach(*inst);
    for (const auto& f : faults) {
        std::string err;
        // Applied once all the devices are attached; the first one refused ends the program before
        // a terminal exists.
        if (!inst->ApplyFault(f, &err)) {
            // The temporary string behind c_str() lives until the end of the full expression, so
            // it is still valid while fprintf reads it.
            std::fprintf(stderr, "qel-emu: %s\n", err.empty() ? ("bad fault " + f).c_str() : err.c_str());
            return 2;
        }
    }
    FILE* log = nullptr;
    if (!logPath.empty()) {
        // Mode "w" empties a log left by an earlier run.
        log = std::fopen(logPath.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "qel-emu: cannot write %s\n", logPath.c_str());
            return 1;
        }
        inst->Log().SetSink(log);
    }

    // The braces zero the flags and the mask. A signal that arrives during poll makes it return
    // -1, and the loop then sees g_quit.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a pipe whose reader has gone then fails with an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    emu::PtyTransport pty(inst);
    // Set before Start, which brings the line up.
    if (!linkPath.empty()) pty.SetLinkPath(linkPath);
    if (!pty.Start()) {
        std::fprintf(stderr, "qel-emu: no pseudo-terminal available\n");
        return 1;
    }
    std::printf("%s\n", pty.LinePath().c_str());
    // A piped stdout is buffered in full, so without the flush a program waiting for the path
    // would not receive it.
    std::fflush(stdout);

    bool console = true;
    std::string line;
    while (!g_quit) {
        pollfd p{0, POLLIN, 0};
        // With the console closed no descriptor is watched and the call is just a 200 ms pause;
        // watching an ended input would return at once and spin. The timeout also bounds the delay
        // when a signal lands between the test of g_quit and the poll.
        int r = poll(&p, console ? 1 : 0, 200);
        // Covers the timeout and an interrupted call. POLLHUP is accepted too because a closed
        // pipe may report it without POLLIN; the read then returns 0 and turns the console off.
        if (r <= 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
        char buf[256];
        ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            console = false;  // input closed: keep serving until a signal
            continue;
        }
        // A read may end in mid-line or hold several lines. After "trig" and then "ger\nres",
        // "trigger" runs and "res" waits for its newline.
        line.append(buf, size_t(n));
        size_t nl;
        while ((nl = line.find('\n')) != std::string::npos) {
            std::string cmd = Trim(line.substr(0, nl));
            // Taken out before the command runs, so the next search starts at the following line.
            // Lines already buffered behind a "quit" are still carried out, since g_quit is tested
            // only by the outer loop.
            line.erase(0, nl + 1);
            if (cmd == "trigger") inst->Trigger();
            else if (cmd == "clear") inst->ClearFaults();
            else if (cmd == "reset") inst->Reset();
            else if (cmd == "quit") g_quit = 1;
            else if (cmd.rfind("fault ", 0) == 0) {
                std::string err;
                // The 6 is the length of "fault " with its blank. A bare "fault" has lost that
                // blank in Trim, misses the prefix test and gets the list of commands.
                if (!inst->ApplyFault(Trim(cmd.substr(6)), &err)) std::fprintf(stderr, "qel-emu: %s\n", err.c_str());
            } else if (!cmd.empty()) {
                std::fprintf(stderr, "qel-emu: commands: trigger, fault NAME[=ARG], clear, reset, quit\n");
            }
        }
    }
    // The order matters: the transport stops first, then the log lets go of the file, and only
    // then is the file closed, so nothing is written to a closed stream.
    pty.Stop();
    inst->Log().SetSink(nullptr);
    if (log) std::fclose(log);
    return 0;
}

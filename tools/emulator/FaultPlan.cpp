/*
 * Turns a textual fault request into a setting of the plan. Apply splits the text at the first
 * equals sign, matches the name along one chain of branches and parses the argument where the
 * fault takes one. Each successful call changes one setting and leaves the others alone, so faults
 * add up over several calls until Clear resets them.
 */
#include "FaultPlan.h"

#include <cstdlib>

namespace emu {

namespace {
// Accepts zero and positive numbers that fill the whole text, so "12ms", "-1" and an empty
// argument are refused. *out is written only on success.
bool ParseInt(const std::string& s, long* out, int base = 10)
{
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, base);
    if (!end || *end != '\0' || v < 0) return false;
    *out = v;
    return true;
}
}  // namespace

int FaultPlan::Apply(const std::string& fault, std::string* error)
{
    std::string name = fault, arg;
    size_t eq = fault.find('=');
    if (eq != std::string::npos) {
        name = fault.substr(0, eq);
        arg = fault.substr(eq + 1);
    }
    long v = 0;
    // Parses the argument into v, which the branches below read only after this returns true. A
    // missing argument fails here as well, with the message naming the fault.
    auto need = [&](int base = 10) {
        if (ParseInt(arg, &v, base)) return true;
        if (error) *error = "fault " + name + " needs a number";
        return false;
    };
    if (name == "no-table-ack") noTableAck = true;
    else if (name == "silence") silent = true;
    else if (name == "refuse-code") {
        // The word "all" has to be tested before the hex parse, which would refuse it. Codes are
        // read in base 16, so "23" stores 0x23 (35), and repeated requests collect in the set.
        if (arg == "all" || arg.empty()) refuseAllCodes = true;
        else if (need(16)) refusedCodes.insert(int(v));
        else return 0;
    } else if (name == "delay-echo") { if (!need()) return 0; echoDelayUs = uint32_t(v * 1000); }
    else if (name == "delay-ack") { if (!need()) return 0; ackDelayUs = uint32_t(v * 1000); }
    else if (name == "delay-reply") { if (!need()) return 0; replyDelayUs = uint32_t(v * 1000); }
    else if (name == "stale-byte") {
        // Without an argument the byte is 0x3C; a given one is decimal and must be below 256 to
        // fit one byte.
        if (arg.empty()) staleByte = 0x3C;
        else if (need() && v < 256) staleByte = int(v);
        else return 0;
    } else if (name == "garble-reply") { if (!need()) return 0; garbleReplyByte = int(v); }
    else if (name == "garble-input") { if (!need()) return 0; garbleIncomingByte = int(v); }
    else if (name == "truncate") { if (!need()) return 0; truncateReplyAfter = int(v); }
    else if (name == "drop-after") { if (!need()) return 0; dropAfterFrames = int(v); }
    else if (name == "hangup-after") { if (!need()) return 0; hangupAfterFrames = int(v); }
    else if (name == "line-returns") { if (!need()) return 0; lineReturnsAfterMs = int(v); }
    else if (name == "wrong-echo") {
        // Zero is refused because it means "off" in this field, and the steps run from 1 to 4.
        if (!need() || v < 1 || v > 4) return 0;
        wrongEchoAtStep = int(v);
    } else if (name == "no-ready") noReadyByte = true;
    else if (name == "no-mux") noMux = true;
    else if (name == "refuse-speed") refuseSpeedChange = true;
    else if (name == "refuse-next") { if (!need()) return 0; refuseNextHandshakes = int(v); }
    else if (name == "electrode-disconnected") electrodeDisconnected = true;
    else if (name == "stall-after") { if (!need()) return 0; stallAfterReadings = int(v); }
    else if (name == "stepper-busy") { if (!need()) return 0; stepperBusyReplies = int(v); }
    else if (name == "stepper-no-data") stepperNoData = true;
    else if (name == "stepper-limit") {
        if (!need() || v < 1 || v > 2) return 0;
        stepperLimitByte = int(v);
    } else if (name == "stepper-failure") stepperFailure = true;
    else if (name == "stepper-silent") stepperSilent = true;
    else if (name == "controller-absent") controllerAbsent = true;
    else if (name == "controller-late") { if (!need()) return 0; controllerDelayUs = uint32_t(v * 1000); }
    else if (name == "calibration-erased") calibrationErased = true;
    else if (name == "piezo-off") { if (!need()) return 0; piezoOffFraction = double(v) / 100.0; }
    else {
        if (error) *error = "unknown fault " + name;
        return 0;
    }
    return 1;
}

}  // namespace emu

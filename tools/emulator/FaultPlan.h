#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace emu {

// Faults the instrument injects on request. Counts are 1-based; 0 or -1 mean "off".
struct FaultPlan {
    bool silent = false;                 // no echo, nothing at all
    bool refuseAllCodes = false;         // every model code refused
    std::set<int> refusedCodes;          // these model codes refused
    uint32_t echoDelayUs = 0;            // 0x55 echo late
    uint32_t ackDelayUs = 0;             // 0xAA late
    uint32_t replyDelayUs = 0;           // command replies late
    int staleByte = -1;                  // sent ahead of every echo
    int garbleReplyByte = 0;             // the n-th reply byte is inverted
    int garbleIncomingByte = 0;          // the n-th received byte is inverted
    int truncateReplyAfter = -1;         // every reply cut after k bytes
    int dropAfterFrames = -1;            // silent after n frames
    int hangupAfterFrames = -1;          // line closed after n frames (pty)
    int lineReturnsAfterMs = -1;         // a line hung up comes back after ms (pty)
    int wrongEchoAtStep = 0;             // boot-loader step 1..4 answers wrongly
    bool noReadyByte = false;            // boot loader never says ready
    bool noMux = false;                  // no multiplexer present
    bool refuseSpeedChange = false;      // in-process port refuses SetBaud
    int refuseNextHandshakes = 0;        // the next n handshakes refused, then accepted
    bool electrodeDisconnected = false;  // the connection reading lies 0.5 V off
    int stallAfterReadings = -1;         // a run's stream stops after n readings, the line stays
    // The probe positioner.
    int stepperBusyReplies = 0;          // the next n position replies say busy (65534)
    bool stepperNoData = false;          // position replies say no data (65535)
    int stepperLimitByte = 0;            // a move ends on a limit switch: 1 forward, 2 reverse
    bool stepperFailure = false;         // a move ends with the failure byte 33
    bool stepperSilent = false;          // a move never ends and nothing answers
    bool controllerAbsent = false;       // the closed-loop controller does not answer
    uint32_t controllerDelayUs = 0;      // its presence reply late
    bool calibrationErased = false;      // the piezo calibration store reads FF
    double piezoOffFraction = 0;         // the piezo sensors read this fraction of span off
    bool noTableAck = false;             // a table written after 43 is never acknowledged

    // A run stream that has sent `readings` stops here (stall-after).
    bool StallsAt(int readings) const { return stallAfterReadings >= 0 && readings >= stallAfterReadings; }

    // "NAME[=ARG]": silence, refuse-code=HEX|all, delay-echo=MS, delay-ack=MS, delay-reply=MS,
    // stale-byte[=N], garble-reply=N, garble-input=N, truncate=K, drop-after=N,
    // hangup-after=N, line-returns=MS, wrong-echo=K, no-ready, no-mux, refuse-speed, refuse-next=N,
    // electrode-disconnected, stall-after=N, stepper-busy=N, stepper-no-data,
    // stepper-limit=1|2, stepper-failure, stepper-silent, controller-absent,
    // controller-late=MS, calibration-erased, piezo-off=PERCENT, no-table-ack. Returns 0 on a bad fault
    // description.
    int Apply(const std::string& fault, std::string* error = nullptr);
    void Clear() { *this = FaultPlan(); }
};

}  // namespace emu

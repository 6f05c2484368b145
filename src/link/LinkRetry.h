#pragma once
#include "link/ComPort.h"
#include "platform/Clock.h"

// A handshake retried as the run and the direct commands retry it, so a busy line is not
// taken for a missing instrument. Each try drops what an earlier one left queued, and no
// command byte goes out before one succeeds, so a retry never repeats a command.
inline int HandshakeWithRetries(CComPort& port, int retries = 5) {
    int ok = port.Handshake();
    for (int i = 0; i < retries && !ok; ++i) {
        PumpMessages();
        Sleep(100);
        ok = port.Handshake();
    }
    return ok;
}

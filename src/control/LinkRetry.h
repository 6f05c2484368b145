#pragma once
#include "link/ComPort.h"
#include "platform/Clock.h"

// The handshake of the service dialogs' own links, retried as the direct-command object
// retries it, so a busy line is not taken for a missing instrument.
inline int HandshakeWithRetries(CComPort& port, int retries = 5) {
    int ok = port.Handshake();
    for (int i = 0; i < retries && !ok; ++i) {
        PumpMessages();
        Sleep(100);
        ok = port.Handshake();
    }
    return ok;
}

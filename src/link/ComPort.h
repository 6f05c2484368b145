#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/SerialPort.h"

// Byte-level access to the instrument's serial line. There is one open port for the whole
// process (LinkPort()); any number of CComPort objects read and write it, each carrying its
// own error-display choice, time-out flag and the model its handshake announces. The
// destructor never closes the port.
class CComPort {
public:
    CComPort() = default;
    ~CComPort() = default;

    // Every read the program makes that the instrument must answer at once waits at most
    // this long; it then reports a time-out like the timed reads.
    static constexpr uint32_t kBlockingReadLimitMs = 1000;
    static constexpr uint32_t kWriteRetryMs = 110;
    static constexpr uint32_t kHandshakeWindowMs = 110;

    int Open();
    int BytesAvailable();
    int WaitForBytes();
    int ReadByteNoWait();
    int ReadByte();
    int ReadByteTimed(uint32_t timeoutMs);
    float ReadUInt16() { return ReadBlocking(2); }
    float ReadUInt24() { return ReadBlocking(3); }
    float ReadUInt32() { return ReadBlocking(4); }
    float ReadUInt40() { return ReadBlocking(5); }
    float ReadUInt48() { return ReadBlocking(6); }
    float ReadUInt16Timed(uint32_t ms) { return ReadTimed(2, ms); }
    float ReadUInt24Timed(uint32_t ms) { return ReadTimed(3, ms); }
    float ReadUInt32Timed(uint32_t ms) { return ReadTimed(4, ms); }
    float ReadUInt40Timed(uint32_t ms) { return ReadTimed(5, ms); }
    float ReadUInt48Timed(uint32_t ms) { return ReadTimed(6, ms); }
    // 1 when the byte went out within the retry window; a failure is also remembered in
    // m_bWriteFailed until the caller clears it.
    int WriteByte(int b);
    int WriteTwoBytes(int b0, int b1);
    int WriteBlock(const uint8_t* data, size_t n);  // one write call
    void ReadPending(uint8_t* buffer, int* count, int capacity);
    // Says what the last open of g_nComPort met (nothing while m_bShowErrors is 0).
    void ShowPortError(PortOpenError code);
    // 0x55 echoed, the model code acknowledged, then the rest commands a failed end left; a
    // line that may carry a stray run is taken back first (StrayStream.h).
    int Handshake();
    // A line that hung up and came back at its name (an adapter plugged in again) carries the
    // instrument as before: it is opened again, to be taken back as a line a run was lost on.
    // True when it was.
    static bool TakeReturnedLine();

    int m_bShowErrors = 1;
    int m_bTimedOut = 0;
    int m_nModel = 2360;
    uint8_t m_ioBuf[3] = {0, 0, 0};
    int m_bWriteFailed = 0;
    PortOpenError m_nOpenError = kPortOpened;  // what the last Open met

private:
    int HandshakeOnce();
    bool SendPendingRest();
    bool AwaitHandshakeByte(int want);
    float ReadBlocking(int bytes);
    float ReadTimed(int bytes, uint32_t ms);
};

// One empty poll of a waiting loop: about 250 us, ended early by a byte on the line; it
// sleeps rather than spins (and advances virtual time in tests).
void LinkPollDelay();

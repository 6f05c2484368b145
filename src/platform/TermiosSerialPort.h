#pragma once
#include <memory>
#include <string>

#include "platform/SerialPort.h"

// The serial line on a POSIX terminal device: the line's lock taken (and the exclusive mode
// set, but for a pseudo-terminal, where it would outlive the program), raw 8N1, no flow
// control, DTR and RTS low. A reader thread drains the device into a 1 MiB ring, so the core
// only ever sees bytes already queued; a full ring grows, up to 64 MiB (three quarters of an
// hour of the fastest line), and only then the thread stops reading and the kernel holds the
// bytes. The thread sleeps until the line brings something. A hang-up (EIO
// or POLLHUP) marks the port lost until reopened.
class TermiosSerialPort : public SerialPort {
public:
    TermiosSerialPort();
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    int Open(int comNumber, int baud) override;
    int OpenPath(const std::string& path, int baud);
    void Close() override;
    bool IsOpen() const override;
    void Purge() override;
    size_t BytesQueued() override;
    int ReadByte() override;
    int Write(const uint8_t* data, size_t n) override;
    int SetBaud(int baud) override;
    int OpenError() const override;
    bool IsLost() const override;
    // On the wall clock: wakes as soon as the reader thread queues a byte, without spinning.
    void AwaitInput(uint32_t us) override;

    static constexpr size_t kRingSize = 1u << 20;
    static constexpr size_t kRingGrowth = 64;  // the most a ring grows to, in kRingSize
    // Test hook: the next Open behaves as if the ring could not be allocated.
    static void FailNextRingAllocation();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Makes CreateSerialPort() return termios ports.
void InstallTermiosSerialPortFactory();

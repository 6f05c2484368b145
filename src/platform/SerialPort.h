#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Why an Open failed, or what it had to give up; the numbers are the link's message codes.
enum PortOpenError : int {
    kPortOpened = 0,
    kPortCannotOpen = 5,        // no such device, no permission
    kPortNotATerminal = 6,      // the device is no serial line
    kPortSmallInputBuffer = 7,  // opened with a smaller input buffer: still usable
    kPortSettingsRefused = 8,   // line settings refused: still usable
    kPortInUse = 9,             // another program holds the line
};

// The serial link as the core sees it: open "COM n", bytes queued, non-blocking reads and
// writes. The termios implementation drains the device on a reader thread, so a long redraw
// never loses bytes.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual int Open(int comNumber, int baud) = 0;  // 1 on success
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void Purge() = 0;                     // discard input and output queues
    virtual size_t BytesQueued() = 0;             // bytes waiting to be read
    virtual int ReadByte() = 0;                   // 0..255, -1 when none is queued
    virtual int Write(const uint8_t* data, size_t n) = 0;  // 1 when all bytes were written
    virtual int SetBaud(int baud) = 0;            // change speed in place, 1 on success
    // What went wrong in the last Open (PortOpenError; kPortOpened when nothing did).
    virtual int OpenError() const { return kPortOpened; }
    virtual bool IsLost() const { return false; }  // the line hung up since it was opened
    // Waits until a byte is queued or `us` microseconds have passed, whichever comes first.
    // This one waits the whole time on the installed clock.
    virtual void AwaitInput(uint32_t us);
};

// "COM n" -> device path: $QEL_COM<n> when set, else /dev/ttyS<n-1>.
std::string ComDevicePath(int comNumber);
bool ComDeviceExists(int comNumber);

// Factory: how the core makes a port. Default: none (CreateSerialPort returns nullptr and
// opening fails silently) until the link installs the termios port or a test a fake.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;
void SetSerialPortFactory(SerialPortFactory factory);
std::unique_ptr<SerialPort> CreateSerialPort();

// A scripted port for tests: bytes pushed with Feed() are read back; writes are recorded.
class FakeSerialPort : public SerialPort {
public:
    int Open(int comNumber, int baud) override;
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override { m_in.clear(); }
    size_t BytesQueued() override { return m_in.size(); }
    int ReadByte() override;
    int Write(const uint8_t* data, size_t n) override;
    int SetBaud(int baud) override { m_baud = baud; return m_open ? 1 : 0; }

    void Feed(const std::vector<uint8_t>& bytes) { m_in.insert(m_in.end(), bytes.begin(), bytes.end()); }
    // Called after each Write with the bytes written, so a test can answer like an instrument.
    std::function<void(FakeSerialPort&, const uint8_t*, size_t)> onWrite;

    bool failOpen = false;
    int m_com = 0;
    int m_baud = 0;
    std::vector<uint8_t> written;

private:
    bool m_open = false;
    std::deque<uint8_t> m_in;
};

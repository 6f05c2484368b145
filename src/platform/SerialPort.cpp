/*
 * Turns COM numbers into device paths, hands out ports through one mutex-guarded factory, and
 * carries the fake port's scripted traffic.
 */
#include "platform/SerialPort.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/Clock.h"

namespace {
std::mutex g_factoryMutex;
SerialPortFactory g_factory;
}  // namespace

std::string ComDevicePath(int comNumber) {
    // The empty path tells ComDeviceExists there is no device.
    if (comNumber < 1 || comNumber > 255) return {};
    std::string var = "QEL_COM" + std::to_string(comNumber);
    const char* dev = std::getenv(var.c_str());
    // A variable set to an empty string counts as unset: COM 3 then gives /dev/ttyS2.
    if (dev && *dev) return dev;
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool ComDeviceExists(int comNumber) {
    std::string path = ComDevicePath(comNumber);
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void SerialPort::AwaitInput(uint32_t us) { PreciseDelay(us); }

void SetSerialPortFactory(SerialPortFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<SerialPort> CreateSerialPort() {
    SerialPortFactory factory;
    {
        // Copied under the lock but called after it is released, so a factory may itself call
        // SetSerialPortFactory without deadlocking.
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory() : nullptr;
}

int FakeSerialPort::Open(int comNumber, int baud) {
    if (failOpen) return 0;
    m_com = comNumber;
    m_baud = baud;
    m_open = true;
    return 1;
}

int FakeSerialPort::ReadByte() {
    if (!m_open || m_in.empty()) return -1;
    int b = m_in.front();
    m_in.pop_front();
    return b;
}

int FakeSerialPort::Write(const uint8_t* data, size_t n) {
    if (!m_open) return 0;
    if (n) written.insert(written.end(), data, data + n);
    // Runs after the bytes are recorded, so a reply it feeds is queued before Write returns.
    if (onWrite) onWrite(*this, data, n);
    return 1;
}

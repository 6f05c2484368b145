/*
 * Checks the COM number mapping against real paths, then the factory and the fake port. Both tests
 * change process-wide state, the environment or the factory, and clear it again before they
 * finish.
 */
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SerialPort, ComNumbersMapToDevices) {
    // An inherited value would replace the default path expected below.
    unsetenv("QEL_COM3");
    EXPECT_EQ(ComDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(ComDevicePath(0), "");
    EXPECT_EQ(ComDevicePath(-4), "");
    EXPECT_FALSE(ComDeviceExists(0));

    setenv("QEL_COM3", "/dev/null", 1);
    EXPECT_EQ(ComDevicePath(3), "/dev/null");
    EXPECT_TRUE(ComDeviceExists(3));
    setenv("QEL_COM3", "/nonexistent/pty", 1);
    EXPECT_FALSE(ComDeviceExists(3));
    // The path exists, but a directory does not count as a device.
    setenv("QEL_COM3", "/tmp", 1);
    EXPECT_FALSE(ComDeviceExists(3));
    unsetenv("QEL_COM3");
}

TEST(SerialPort, FactoryAndFakePort) {
    SetSerialPortFactory({});
    EXPECT_EQ(CreateSerialPort(), nullptr);
    SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
    std::unique_ptr<SerialPort> port = CreateSerialPort();
    ASSERT_NE(port, nullptr);
    // Clears the global factory for later tests; the port already made stays owned here.
    SetSerialPortFactory({});

    FakeSerialPort fake;
    const uint8_t cmd[2] = {0x55, 0x01};
    EXPECT_EQ(fake.Write(cmd, 2), 0);  // closed
    EXPECT_EQ(fake.ReadByte(), -1);
    ASSERT_EQ(fake.Open(2, 115200), 1);
    EXPECT_EQ(fake.m_com, 2);
    // Answers each write like an instrument echoing the bytes.
    fake.onWrite = [](FakeSerialPort& p, const uint8_t* d, size_t n) {
        p.Feed(std::vector<uint8_t>(d, d + n));
    };
    EXPECT_EQ(fake.Write(cmd, 2), 1);
    EXPECT_EQ(fake.written, (std::vector<uint8_t>{0x55, 0x01}));
    EXPECT_EQ(fake.BytesQueued(), 2u);
    EXPECT_EQ(fake.ReadByte(), 0x55);
    // The echo queued 0x55 and 0x01; one was read, so Purge still has 0x01 to drop.
    fake.Purge();
    EXPECT_EQ(fake.ReadByte(), -1);
    EXPECT_EQ(fake.SetBaud(250000), 1);
    EXPECT_EQ(fake.m_baud, 250000);
    fake.Close();
    EXPECT_FALSE(fake.IsOpen());
    FakeSerialPort refusing;
    refusing.failOpen = true;
    EXPECT_EQ(refusing.Open(1, 115200), 0);
    EXPECT_FALSE(refusing.IsOpen());
}

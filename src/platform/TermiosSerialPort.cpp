#include "platform/TermiosSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "platform/Clock.h"
#include "platform/LineSpeed.h"

namespace {
std::atomic<bool> g_failNextRing{false};
constexpr size_t kFallbackRing = 64 * 1024;
constexpr int kWriteLimitMs = 1000;

// The kernel clears a line's exclusive mode when its last user closes it, but a pseudo-
// terminal's slave lives on while its master (the software instrument) holds it: the mode
// would outlast a program that never reached Close (killed, forcequit) and lock every later
// user out. There the line's lock alone keeps a second program away.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return (m >= 136 && m <= 143) || m == 3;  // Unix 98 slaves; the old BSD slaves
}

int OpenErrorOf(int err)
{
    // Exclusive mode set by another program; or a device its driver keeps for one user.
    return err == EBUSY ? kPortInUse : kPortCannotOpen;
}
}  // namespace

struct TermiosSerialPort::Impl {
    int fd = -1;
    int wake[2] = {-1, -1};
    std::thread reader;
    std::atomic<bool> stop{false};
    std::atomic<bool> lost{false};
    int openError = 0;

    std::mutex mu;
    std::condition_variable arrived;  // bytes queued, or the line lost
    std::unique_ptr<uint8_t[]> ring;
    size_t cap = 0, head = 0, count = 0;  // head: next byte to read
    uint64_t generation = 0;
    bool exclusive = false;

    // Under mu: a full ring doubles while it may, so a stream keeps every byte while the
    // core is held (a menu or a modal box open in the middle of a run); false when it may not.
    bool Grow()
    {
        if (cap >= kRingSize * kRingGrowth) return false;
        const size_t bigger = std::min(cap * 2, kRingSize * kRingGrowth);
        std::unique_ptr<uint8_t[]> next(new (std::nothrow) uint8_t[bigger]);
        if (!next) return false;
        for (size_t i = 0; i < count; ++i) next[i] = ring[(head + i) % cap];
        ring = std::move(next);
        cap = bigger;
        head = 0;
        return true;
    }

    // Under mu: the reader may wait on a full ring; it must hear that room was made.
    void WakeIfFull()
    {
        if (count != cap) return;
        uint8_t b = 1;
        (void)!::write(wake[1], &b, 1);
    }

    void Run()
    {
        uint8_t chunk[4096];
        while (!stop.load()) {
            size_t room;
            {
                std::lock_guard<std::mutex> lock(mu);
                if (count == cap) Grow();
                room = cap - count;
            }
            pollfd fds[2] = {{wake[0], POLLIN, 0}, {fd, short(room ? POLLIN : 0), 0}};
            // No time-out: bytes, a hang-up, room in the ring or Close wake it, so an idle
            // line costs nothing.
            int r = poll(fds, 2, -1);
            if (stop.load()) break;
            if (r < 0) {
                if (errno == EINTR) continue;
                lost = true;
                break;
            }
            if (fds[0].revents & POLLIN) {
                uint8_t b[64];
                while (read(wake[0], b, sizeof b) > 0) {
                }
            }
            if (fds[1].revents & (POLLERR | POLLNVAL)) {
                lost = true;
                break;
            }
            if (room && (fds[1].revents & (POLLIN | POLLHUP))) {
                uint64_t gen;
                {
                    std::lock_guard<std::mutex> lock(mu);
                    gen = generation;
                }
                ssize_t n = read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
                if (n > 0) {
                    std::lock_guard<std::mutex> lock(mu);
                    if (gen == generation) {  // a purge in between drops the chunk
                        for (ssize_t i = 0; i < n; ++i)
                            ring[(head + count + size_t(i)) % cap] = chunk[i];
                        count += size_t(n);
                    }
                    arrived.notify_all();
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    lost = true;
                    break;
                }
            } else if (fds[1].revents & POLLHUP) {
                lost = true;
                break;
            }
        }
        if (lost) {
            std::lock_guard<std::mutex> lock(mu);
            count = 0;
        }
        arrived.notify_all();
    }
};

TermiosSerialPort::TermiosSerialPort() : m(std::make_unique<Impl>()) {}

TermiosSerialPort::~TermiosSerialPort() { Close(); }

void TermiosSerialPort::FailNextRingAllocation() { g_failNextRing = true; }

int TermiosSerialPort::Open(int comNumber, int baud)
{
    return OpenPath(ComDevicePath(comNumber), baud);
}

int TermiosSerialPort::OpenPath(const std::string& path, int baud)
{
    Close();
    m->openError = 0;
    m->lost = false;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m->openError = OpenErrorOf(errno);
        return 0;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        m->openError = kPortNotATerminal;
        return 0;
    }
    // Serial programs take an advisory lock on the line they use: one that holds it (another
    // QEL, a terminal program) keeps the line. Root passes the exclusive mode, not this.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        m->openError = kPortInUse;
        return 0;
    }
    m->exclusive = !IsPseudoTerminal(fd);
    if (m->exclusive) ioctl(fd, TIOCEXCL);

    size_t cap = kRingSize;
    if (g_failNextRing.exchange(false)) {
        m->openError = kPortSmallInputBuffer;
        cap = kFallbackRing;
    }
    m->ring.reset(new (std::nothrow) uint8_t[cap]);
    if (!m->ring) {
        m->openError = kPortSmallInputBuffer;
        cap = kFallbackRing;
        m->ring.reset(new (std::nothrow) uint8_t[cap]);
        if (!m->ring) {
            if (m->exclusive) ioctl(fd, TIOCNXCL);
            ::close(fd);
            m->openError = kPortCannotOpen;
            return 0;
        }
    }
    m->cap = cap;
    m->head = m->count = 0;

    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    bool attrsOk = tcsetattr(fd, TCSANOW, &tio) == 0;
    if (attrsOk && baud != 115200) attrsOk = SetLineSpeed(fd, baud) == 1;
    if (!attrsOk && m->openError == kPortOpened) m->openError = kPortSettingsRefused;

    // A pseudo-terminal refuses the modem lines; that is not an error.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
    tcflush(fd, TCIOFLUSH);

    if (pipe2(m->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (m->exclusive) ioctl(fd, TIOCNXCL);
        ::close(fd);
        m->openError = kPortCannotOpen;
        return 0;
    }
    m->fd = fd;
    m->stop = false;
    m->reader = std::thread([this] { m->Run(); });
    return 1;
}

void TermiosSerialPort::Close()
{
    if (m->fd < 0) return;
    m->stop = true;
    uint8_t b = 1;
    (void)!::write(m->wake[1], &b, 1);
    if (m->reader.joinable()) m->reader.join();
    if (m->exclusive) ioctl(m->fd, TIOCNXCL);
    ::close(m->fd);
    ::close(m->wake[0]);
    ::close(m->wake[1]);
    m->fd = -1;
    m->wake[0] = m->wake[1] = -1;
    std::lock_guard<std::mutex> lock(m->mu);
    m->count = m->head = 0;
}

bool TermiosSerialPort::IsOpen() const { return m->fd >= 0 && !m->lost; }

bool TermiosSerialPort::IsLost() const { return m->fd >= 0 && m->lost; }

int TermiosSerialPort::OpenError() const { return m->openError; }

void TermiosSerialPort::Purge()
{
    if (m->fd < 0) return;
    std::lock_guard<std::mutex> lock(m->mu);
    ++m->generation;
    tcflush(m->fd, TCIOFLUSH);
    m->WakeIfFull();
    m->head = m->count = 0;
}

size_t TermiosSerialPort::BytesQueued()
{
    if (m->fd < 0 || m->lost) return 0;
    std::lock_guard<std::mutex> lock(m->mu);
    return m->count;
}

void TermiosSerialPort::AwaitInput(uint32_t us)
{
    if (m->fd < 0 || m->lost || !CurrentClock().WaitsInRealTime()) {
        SerialPort::AwaitInput(us);
        return;
    }
    std::unique_lock<std::mutex> lock(m->mu);
    m->arrived.wait_for(lock, std::chrono::microseconds(us), [this] { return m->count > 0 || m->lost; });
}

int TermiosSerialPort::ReadByte()
{
    if (m->fd < 0 || m->lost) return -1;
    std::lock_guard<std::mutex> lock(m->mu);
    if (m->count == 0) return -1;
    m->WakeIfFull();
    int b = m->ring[m->head];
    m->head = (m->head + 1) % m->cap;
    --m->count;
    return b;
}

int TermiosSerialPort::Write(const uint8_t* data, size_t n)
{
    if (m->fd < 0 || m->lost) return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteLimitMs);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(m->fd, data + done, n - done);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return 0;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline || m->lost) return 0;
        pollfd p{m->fd, POLLOUT, 0};
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        poll(&p, 1, ms < 1 ? 1 : ms);
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return 0;
    }
    return 1;
}

int TermiosSerialPort::SetBaud(int baud)
{
    if (m->fd < 0 || m->lost) return 0;
    return SetLineSpeed(m->fd, baud);
}

void InstallTermiosSerialPortFactory()
{
    SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
}

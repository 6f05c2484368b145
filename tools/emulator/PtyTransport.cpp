/*
 * Puts an emulated instrument behind a pseudo-terminal, so a host program can open the slave end
 * like a serial line. Start opens the pair and a wake pipe, then launches the thread running
 * Serve, which advances the instrument's clock, writes out its due bytes and hands it what the
 * host sent. Hangup and Stop set a flag and write to the pipe to break the thread's poll. After a
 * hang-up the line can return on a fresh pair.
 */
#include "PtyTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/LineSpeed.h"

namespace emu {

namespace {
int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

PtyTransport::PtyTransport(std::shared_ptr<Instrument> instrument) : m_inst(std::move(instrument)) {}

PtyTransport::~PtyTransport() { Stop(); }

bool PtyTransport::Available()
{
    int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    bool ok = grantpt(fd) == 0 && unlockpt(fd) == 0 && ptsname(fd) != nullptr;
    close(fd);
    return ok;
}

// Microseconds since Start, offset by 1000 so that the first reading already lies past
// m_advancedUs = 0; 2,500,000 ns after Start gives 3500.
uint64_t PtyTransport::NowUs() const { return uint64_t((SteadyNs() - m_startNs) / 1000) + 1000; }

std::string PtyTransport::SlavePath() const
{
    // The serving thread rewrites the path when the line returns on a new pair, hence the lock.
    std::lock_guard<std::mutex> lock(m_pathMu);
    return m_slavePath;
}

std::string PtyTransport::LinePath() const
{
    if (!m_linkPath.empty()) return m_linkPath;
    return SlavePath();
}

int PtyTransport::OpenPair()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return 0;
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        close(m_master);
        m_master = -1;
        return 0;
    }
    // Holding a slave descriptor here keeps the pair and its terminal settings alive while no host
    // has it open; otherwise the master would report a hang-up.
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        close(m_master);
        m_master = -1;
        return 0;
    }
    termios tio{};
    if (tcgetattr(m_slave, &tio) == 0) {
        // Raw mode stops the terminal layer from echoing, translating line ends or acting on
        // control characters, so binary bytes pass unchanged.
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    // A host that stops reading must not block the serving thread inside write; flush keeps the
    // remainder instead.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    {
        std::lock_guard<std::mutex> lock(m_pathMu);
        m_slavePath = name;
    }
    if (!m_linkPath.empty()) {
        // symlink fails on an existing name, so a leftover link is removed first.
        unlink(m_linkPath.c_str());
        if (symlink(name, m_linkPath.c_str()) != 0) {
            ClosePair();
            return 0;
        }
    }
    return 1;
}

void PtyTransport::ClosePair()
{
    if (m_master >= 0) close(m_master);
    if (m_slave >= 0) close(m_slave);
    m_master = m_slave = -1;
}

int PtyTransport::Start()
{
    if (!OpenPair()) return 0;
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        ClosePair();
        if (!m_linkPath.empty()) unlink(m_linkPath.c_str());
        return 0;
    }
    // The clock origin and flags must be set before the thread starts, since Serve reads them at
    // once.
    m_startNs = SteadyNs();
    m_advancedUs = 0;
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return 1;
}

void PtyTransport::Hangup()
{
    // The flag goes up before the wake byte, so the woken thread finds it. The wait below gives up
    // after about two seconds.
    m_hangupRequest = true;
    if (m_wake[1] >= 0) {
        uint8_t b = 1;
        (void)!write(m_wake[1], &b, 1);
    }
    // Wait until the serving thread has closed the master.
    for (int i = 0; i < 2000 && !m_hungUp && m_thread.joinable(); ++i) usleep(1000);
}

void PtyTransport::Stop()
{
    if (m_thread.joinable()) {
        m_stop = true;
        uint8_t b = 1;
        (void)!write(m_wake[1], &b, 1);
        // Joining comes before the closes below, because Serve still uses the master and the pipe
        // until it returns.
        m_thread.join();
    }
    ClosePair();
    if (!m_linkPath.empty()) unlink(m_linkPath.c_str());
    if (m_wake[0] >= 0) close(m_wake[0]);
    if (m_wake[1] >= 0) close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

void PtyTransport::Serve()
{
    // An instrument answers within its handshake window whatever the host runs beside it; the
    // serving thread asks for a higher share of the processor where the host allows it.
    (void)setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), -10);
    std::vector<uint8_t> pending;
    size_t pendingPos = 0;
    uint8_t buf[4096];
    int lastSpeed = 0;
    auto flush = [&] {
        if (pendingPos >= pending.size()) {
            pending = m_inst->TakeDue(NowUs());
            pendingPos = 0;
        } else {
            // Bytes left from a short write stay in front and new ones are appended, which
            // preserves their order.
            auto more = m_inst->TakeDue(NowUs());
            pending.insert(pending.end(), more.begin(), more.end());
        }
        while (pendingPos < pending.size()) {
            ssize_t w = write(m_master, pending.data() + pendingPos, pending.size() - pendingPos);
            if (w > 0) pendingPos += size_t(w);
            else break;
        }
        if (pendingPos >= pending.size()) {
            pending.clear();
            pendingPos = 0;
        }
    };
    // Catch up event by event, sending what is due after each: a stream that computes its
    // points slower than real time then still delivers each point as soon as it is ready,
    // instead of computing an ever longer backlog while the line stays silent.
    auto catchUp = [&](uint64_t now) {
        for (int events = 0; events < 100000; ++events) {
            const uint64_t wake = m_inst->NextEventUs();
            // Stops at the next event only if it lies strictly between the time reached and now.
            // With 1000 reached, now 5000 and an event at 3000, it advances to 3000 first, then to
            // 5000 if nothing else is due.
            const uint64_t at = wake > m_advancedUs && wake < now ? wake : now;
            m_inst->Advance(at);
            m_advancedUs = std::max(m_advancedUs, at);
            flush();
            if (at >= now || m_stop || m_hangupRequest) break;
        }
    };
    uint64_t downSinceUs = 0;
    while (!m_stop) {
        if (m_hangupRequest || m_inst->TakeHangupRequest()) {
            if (m_master >= 0) {
                close(m_master);
                m_master = -1;
            }
            // The device is gone with its line.
            if (!m_linkPath.empty()) unlink(m_linkPath.c_str());
            downSinceUs = NowUs();
            pending.clear();
            pendingPos = 0;
            // Set only after the master is closed, as Hangup waits for it.
            m_hungUp = true;
            m_hangupRequest = false;
            LogEntry e;
            e.kind = LogEntry::Kind::Event;
            e.timeUs = NowUs();
            e.text = "hang-up";
            m_inst->Log().Add(std::move(e));
        }
        // A negative value means the line is up or is not to return.
        const int returnsMs = m_master < 0 ? m_inst->LineReturnsAfterMs() : -1;
        if (returnsMs >= 0 && NowUs() - downSinceUs >= uint64_t(returnsMs) * 1000) {
            // The line is back: a new pair, the instrument as the hang-up left it. What it
            // sent meanwhile went nowhere.
            ClosePair();
            if (OpenPair()) {
                // Forgetting the speed makes the new pair's setting reach the instrument again.
                lastSpeed = 0;
                catchUp(NowUs());
                (void)m_inst->TakeDue(NowUs());
                m_inst->LineReturned();
                ++m_returns;
            }
            continue;
        }
        if (m_master < 0) {
            pollfd p{m_wake[0], POLLIN, 0};
            // With no master to watch, only the pipe can wake the thread; the 50 ms limit lets the
            // return time be checked again.
            poll(&p, 1, 50);
            uint8_t d[16];
            while (read(m_wake[0], d, sizeof d) > 0) {
            }
            continue;
        }
        uint64_t now = NowUs();
        int speed = GetLineSpeed(m_master);
        if (speed > 0 && speed != lastSpeed) {
            lastSpeed = speed;
            m_inst->SetLineSpeed(speed, now);
        }
        catchUp(now);
        uint64_t next = m_inst->NextEventUs();
        int timeout = 20;
        if (next != UINT64_MAX) {
            uint64_t n2 = NowUs();
            // Rounds up to whole milliseconds, so an event 1 µs away waits 1 ms rather than
            // spinning at 0; 2500 µs gives 3. The cap of 20 ms keeps the speed polled.
            timeout = next <= n2 ? 0 : int(std::min<uint64_t>((next - n2 + 999) / 1000, 20));
        }
        if (!pending.empty()) timeout = std::min(timeout, 2);
        pollfd fds[2] = {{m_master, short(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0},
                         {m_wake[0], POLLIN, 0}};
        poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) {
            uint8_t d[16];
            // Emptying the pipe keeps the next poll from returning at once; its non-blocking mode
            // ends the loop.
            while (read(m_wake[0], d, sizeof d) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0) {
                // The host may have changed speed during the poll, so the new rate is passed on
                // before the bytes sent with it.
                int sp = GetLineSpeed(m_master);
                if (sp > 0 && sp != lastSpeed) {
                    lastSpeed = sp;
                    m_inst->SetLineSpeed(sp, NowUs());
                }
                // Events due before these bytes arrived are run first, so the instrument receives
                // them at its current time.
                catchUp(NowUs());
                m_inst->Receive(buf, size_t(n), NowUs());
            }
        }
    }
}

}  // namespace emu

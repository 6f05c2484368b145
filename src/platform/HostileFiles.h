#pragma once
// Test support: the files a reader is handed that are no files to read. A named pipe would
// hold a reader that opens or reads it blocking until a writer comes; a character device such
// as /dev/zero never ends; a folder and a file nobody may read cannot be read at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/BytesRead.h"

struct HostileFile {
    std::string what;  // "pipe", "device", "folder", "unreadable"
    std::string path;
};

class HostileFiles {
public:
    // <what>.<extension> in a fresh folder: a named pipe, a link to /dev/zero, a folder and,
    // unless the tests run as root (for whom permissions do not hold), a file of `content`
    // that nobody may read.
    explicit HostileFiles(const std::string& extension, const std::string& content = "x") {
        char pattern[] = "/tmp/qel-hostile-XXXXXX";
        m_folder = mkdtemp(pattern) ? pattern : "";
        auto add = [&](const char* what) {
            m_files.push_back({what, m_folder + "/" + what + "." + extension});
            return m_files.back().path;
        };
        mkfifo(add("pipe").c_str(), 0644);
        std::filesystem::create_symlink("/dev/zero", add("device"));
        std::filesystem::create_directory(add("folder"));
        if (geteuid() != 0) {
            const std::string path = add("unreadable");
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!write(fd, content.data(), content.size());
                close(fd);
            }
            chmod(path.c_str(), 0);
        }
    }
    ~HostileFiles() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    const std::vector<HostileFile>& Files() const { return m_files; }
    const std::string& Folder() const { return m_folder; }
    std::string Pipe() const { return m_files.front().path; }

    // Runs `read`; true when it came back by itself. A reader held on the pipe is freed after
    // half a minute (a hang, at any load) by a writer that opens and closes the pipe again and
    // again, so that the test fails instead of hanging; one that reads on and on from the
    // device shows in the bytes it read.
    template <class Fn>
    bool AnswersByItself(Fn&& read) const {
        std::atomic<bool> done{false}, freed{false};
        const std::string pipe = Pipe();
        std::thread rescue([&] {
            const auto start = std::chrono::steady_clock::now();
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) continue;
                const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) continue;  // nobody holds the pipe open for reading
                freed = true;
                close(fd);
            }
        });
        const long long before = BytesReadBy();
        read();
        const long long bytes = BytesReadBy() - before;
        done = true;
        rescue.join();
        return !freed && bytes < (64ll << 20);
    }

private:
    std::string m_folder;
    std::vector<HostileFile> m_files;
};

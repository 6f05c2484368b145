#include "platform/BinaryFile.h"
#include "platform/OwnFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>

namespace fs = std::filesystem;

namespace {
class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qel_binfile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};
}  // namespace

TEST_F(BinaryFileTest, RoundTripThroughFileIsLittleEndian) {
    BinaryWriter w;
    w.U8(0xAB);
    w.I16(-2);
    w.U16(0x1234);
    w.I32(-100000);
    w.U32(0xF2800000u);
    w.F32(1.5f);
    w.F64(-0.1);
    const float fl[3] = {1.0f, std::numeric_limits<float>::quiet_NaN(), -3.25f};
    w.Floats(fl, 3);
    w.Utf16String("\xC3\xA9t\xC3\xA9");
    std::string path = dir + "/a.bin";
    ASSERT_EQ(w.Save(path), 1);
    EXPECT_NE(access((path + ".part").c_str(), F_OK), 0);

    BinaryReader r;
    ASSERT_EQ(r.Open(path), 1);
    ASSERT_EQ(r.Size(), w.Size());
    const std::vector<uint8_t>& d = w.Data();
    EXPECT_EQ(d[1], 0xFE);
    EXPECT_EQ(d[3], 0x34);  // U16 low byte first
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I32(), -100000);
    EXPECT_EQ(r.U32(), 0xF2800000u);
    EXPECT_EQ(r.F32(), 1.5f);
    EXPECT_EQ(r.F64(), -0.1);
    std::vector<float> back;
    ASSERT_TRUE(r.Floats(back, 3));
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_TRUE(std::isnan(back[1]));
    EXPECT_EQ(back[2], -3.25f);
    std::string s;
    ASSERT_TRUE(r.Utf16String(s, 6));
    EXPECT_EQ(s, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.ok());
}

TEST_F(BinaryFileTest, ShortOrCorruptInputFailsCleanly) {
    BinaryWriter w;
    w.U32(1000000000u);  // a count far beyond the data
    w.F32(2.0f);
    BinaryReader r(w.Data());
    uint32_t count = r.U32();
    std::vector<float> out{7.0f};
    EXPECT_FALSE(r.Floats(out, count));
    EXPECT_EQ(out, std::vector<float>{7.0f});  // untouched, nothing allocated
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.F32(), 0.0f);  // stays failed
    EXPECT_EQ(r.Remaining(), 0u);

    // A count whose byte size overflows size_t fails too.
    BinaryReader r2(std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(r2.Floats(out, std::numeric_limits<size_t>::max() / 2));
    BinaryReader r3(std::vector<uint8_t>(3, 0));
    EXPECT_EQ(r3.U32(), 0u);
    EXPECT_FALSE(r3.ok());
    BinaryReader r4(std::vector<uint8_t>(3, 0));
    std::string s = "kept";
    EXPECT_FALSE(r4.Utf16String(s, 4));
    EXPECT_EQ(s, "kept");
    uint8_t buf[4] = {9, 9, 9, 9};
    BinaryReader r5(std::vector<uint8_t>(3, 1));
    EXPECT_FALSE(r5.Bytes(buf, 4));
    EXPECT_EQ(buf[0], 9);
    BinaryReader r6(std::vector<uint8_t>(3, 1));
    EXPECT_FALSE(r6.Seek(4));
    EXPECT_FALSE(r6.ok());
    BinaryReader r7(std::vector<uint8_t>(3, 1));
    EXPECT_TRUE(r7.Seek(3));
    EXPECT_FALSE(r7.Skip(1));

    BinaryReader missing;
    EXPECT_EQ(missing.Open(dir + "/none.bin"), 0);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.Open(dir), 0);  // a folder is not a file
}

TEST_F(BinaryFileTest, FailedSaveKeepsThePreviousFile) {
    std::string path = dir + "/keep.bin";
    const char old[] = "old";
    ASSERT_EQ(WriteFileAtomically(path, old, 3), 1);
    // A write cut short (a full disk): the save fails, the old file survives and no
    // temporary file is left.
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {2, 2};
        setrlimit(RLIMIT_FSIZE, &rl);
        BinaryWriter w;
        w.U32(5);
        _exit(w.Save(path) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(path, bytes), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    EXPECT_EQ(WriteFileAtomically(dir + "/no/such/dir/x.bin", old, 3), 0);
}

// Whatever holds the temporary name (a link planted there to make the save overwrite the
// link's target, a folder, a stale file) stays as it was; the save goes through another
// new name and replaces the target.
TEST_F(BinaryFileTest, SavesNeverFollowOrTouchWhatHoldsTheTemporaryName) {
    const std::string victim = dir + "/victim.txt";
    ASSERT_EQ(WriteFileAtomically(victim, "precious", 8), 1);
    enum Holder { kLink, kDanglingLink, kFolder, kStaleFile };
    for (Holder holder : {kLink, kDanglingLink, kFolder, kStaleFile}) {
        SCOPED_TRACE(int(holder));
        const std::string path = dir + "/out" + std::to_string(int(holder)) + ".txt";
        const std::string part = path + ".part";
        switch (holder) {
        case kLink: ASSERT_EQ(symlink(victim.c_str(), part.c_str()), 0); break;
        case kDanglingLink: ASSERT_EQ(symlink((dir + "/created").c_str(), part.c_str()), 0); break;
        case kFolder: ASSERT_EQ(mkdir(part.c_str(), 0755), 0); break;
        case kStaleFile: ASSERT_EQ(WriteFileAtomically(part, "stale", 5), 1); break;
        }
        BinaryWriter w;
        w.Bytes("new", 3);
        ASSERT_EQ(w.Save(path), 1);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(ReadWholeFile(path, bytes), 1);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
        ASSERT_EQ(ReadWholeFile(victim, bytes), 1);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");
        EXPECT_FALSE(fs::exists(dir + "/created"));
        struct stat st {};
        ASSERT_EQ(lstat(part.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), holder == kLink || holder == kDanglingLink);
        EXPECT_EQ(S_ISDIR(st.st_mode), holder == kFolder);
        if (holder == kStaleFile) {
            ASSERT_EQ(ReadWholeFile(part, bytes), 1);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "stale");
        }
        // Nothing else was left beside the target.
        int others = 0;
        for (const auto& e : fs::directory_iterator(dir))
            others += e.path().filename().string().rfind("out" + std::to_string(int(holder)), 0) == 0;
        EXPECT_EQ(others, 2);
    }
}

// At the target's own name only nothing or a plain file is replaced: a link (and the file
// it points at), a link to nowhere, a folder and a pipe stay, and the refusal says which.
TEST_F(BinaryFileTest, SavesReplaceOnlyAPlainFileAtTheTarget) {
    const std::string victim = dir + "/victim.txt";
    ASSERT_EQ(WriteFileAtomically(victim, "precious", 8), 1);
    struct Case {
        const char* name;
        int error;
    };
    const Case cases[] = {{"link", ELOOP}, {"dangling", ELOOP}, {"folder", EISDIR}, {"fifo", EINVAL}};
    const std::string link = dir + "/link", dangling = dir + "/dangling";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((dir + "/created").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        EXPECT_EQ(NotPlainAt(path), c.error) << c.name;
        errno = 0;
        EXPECT_EQ(WriteFileAtomically(path, "new", 3), 0) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
        BinaryWriter w;
        w.Bytes("new", 3);
        EXPECT_EQ(w.Save(path), 0) << c.name;
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(victim, bytes), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");
    EXPECT_TRUE(fs::is_symlink(link) && fs::is_symlink(dangling) && fs::is_directory(dir + "/folder"));
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo"));
    EXPECT_FALSE(fs::exists(dir + "/created"));
    EXPECT_EQ(NotPlainAt(victim), 0);
    EXPECT_EQ(NotPlainAt(dir + "/absent"), 0);
    EXPECT_EQ(WriteFileAtomically(victim, "new", 3), 1);  // a plain file is replaced
}

TEST_F(BinaryFileTest, FileReaderMatchesMemoryReaderAcrossWindows) {
    // Fields around and across the read window, a bulk read larger than the window, and
    // seeking back: the file reader must see exactly what the memory reader sees.
    BinaryWriter w;
    std::vector<float> big(40000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = float(i) - 0.5f;
    w.Bytes(std::vector<uint8_t>(65533, 7).data(), 65533);
    w.U32(0xDEADBEEFu);  // straddles the first 64 KiB
    w.Floats(big.data(), big.size());
    w.F64(2.5);
    std::string path = dir + "/w.bin";
    ASSERT_EQ(w.Save(path), 1);

    BinaryReader mem(w.Data()), file;
    ASSERT_EQ(file.Open(path), 1);
    EXPECT_EQ(file.Size(), mem.Size());
    for (BinaryReader* r : {&mem, &file}) {
        ASSERT_TRUE(r->Skip(65530));
        EXPECT_EQ(r->U8(), 7);
        EXPECT_TRUE(r->Skip(2));
        EXPECT_EQ(r->U32(), 0xDEADBEEFu);
        std::vector<float> got;
        ASSERT_TRUE(r->Floats(got, big.size()));
        EXPECT_EQ(got, big);
        EXPECT_EQ(r->F64(), 2.5);
        EXPECT_EQ(r->Remaining(), 0u);
        ASSERT_TRUE(r->Seek(65537));
        EXPECT_EQ(r->F32(), big[0]);
        EXPECT_TRUE(r->ok());
    }
    // A copy reads on independently; a moved-from reader is empty.
    BinaryReader copy = file;
    EXPECT_EQ(copy.F32(), big[1]);
    EXPECT_EQ(file.F32(), big[1]);
    BinaryReader moved = std::move(file);
    EXPECT_EQ(moved.F32(), big[2]);
    EXPECT_EQ(file.Size(), 0u);
}

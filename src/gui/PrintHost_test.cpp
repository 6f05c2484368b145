// Print to PDF: the chosen file is replaced only by a finished job.
#include "gui/PrintHost.h"

#include <unistd.h>

#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/testing/GuiTestBed.h"
#include "platform/DrawContext.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PrintToPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qel-pdf-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        target = dir + "/plot.pdf";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int Print(int pages, const std::function<bool(int, DrawContext&)>& paint) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target));
        const int r = PrintHost::PrintPagesTo(printer, pages, paint);
        // The printer keeps the name the user chose.
        EXPECT_EQ(printer.outputFileName().toStdString(), target);
        return r;
    }
    // Names in the folder other than the target: what a job left behind.
    std::vector<std::string> Others() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().string() != target) out.push_back(e.path().filename().string());
        return out;
    }
    std::string dir, target;
};

}  // namespace

TEST_F(PrintToPdfTest, TheOldFileStandsUntilTheJobIsDone) {
    const std::string good = "%PDF-1.4 the good plot of yesterday";
    std::ofstream(target, std::ios::binary) << good;
    // While the pages are drawn (a job that stops here, killed or failed, ends so) the
    // file the user chose is still the one that stood there.
    std::vector<std::string> during;
    const int printed = Print(2, [&](int page, DrawContext& dc) {
        during.push_back(Read(target));
        dc.TextOut(100, 100, "page " + std::to_string(page));
        return true;
    });
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(during.size(), 2u);
    for (const std::string& seen : during) EXPECT_EQ(seen, good);
    // Done: the new PDF in its place, nothing beside it.
    const std::string pdf = Read(target);
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf, good);
    EXPECT_TRUE(Others().empty());
}

TEST_F(PrintToPdfTest, RefusedTargetsAreLeftAsTheyStand) {
    // A link at the name: the job is refused and the link and what it names stay.
    const std::string other = dir + "/other.pdf";
    std::ofstream(other, std::ios::binary) << "kept";
    fs::create_symlink(other, target);
    int pages = 0;
    auto paint = [&](int, DrawContext&) {
        ++pages;
        return true;
    };
    EXPECT_EQ(Print(1, paint), -1);
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(Read(other), "kept");
    fs::remove(target);
    // A folder at the name.
    fs::create_directory(target);
    EXPECT_EQ(Print(1, paint), -1);
    EXPECT_TRUE(fs::is_directory(target));
    fs::remove(target);
    EXPECT_EQ(pages, 0);
    // A folder that takes no new file: nothing is written and the old file stays.
    std::ofstream(target, std::ios::binary) << "old";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(dir.c_str(), W_OK) != 0) {  // not when the tests run as root
        EXPECT_EQ(Print(1, paint), -1);
        EXPECT_EQ(Read(target), "old");
    }
    fs::permissions(dir, fs::perms::owner_all);
    std::vector<std::string> expected = {"other.pdf"};
    EXPECT_EQ(Others(), expected);
}

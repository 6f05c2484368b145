// Print to PDF: the chosen file is replaced only by a finished job.
#include "gui/PrintHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/Globals.h"
#include "gui/testing/FileRoom.h"
#include "gui/testing/GuiTestBed.h"
#include "platform/DrawContext.h"
#include "platform/PrintFailure.h"
#include "testing/FileBytes.h"

namespace fs = std::filesystem;

namespace {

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
    // A job on the test's one printer, as the program prints every job on its one printer.
    int Print(int pages, const std::function<bool(int, DrawContext&)>& paint) {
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
    QPrinter printer{QPrinter::HighResolution};
};

}  // namespace

TEST_F(PrintToPdfTest, TheOldFileStandsUntilTheJobIsDone) {
    const std::string good = "%PDF-1.4 the good plot of yesterday";
    std::ofstream(target, std::ios::binary) << good;
    // While the pages are drawn (a job that stops here, killed or failed, ends so) the
    // file the user chose is still the one that stood there.
    std::vector<std::string> during;
    const int printed = Print(2, [&](int page, DrawContext& dc) {
        during.push_back(FileText(target));
        dc.TextOut(100, 100, "page " + std::to_string(page));
        return true;
    });
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(during.size(), 2u);
    for (const std::string& seen : during) EXPECT_EQ(seen, good);
    // Done: the new PDF in its place, nothing beside it.
    const std::string pdf = FileText(target);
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
    EXPECT_EQ(FileText(other), "kept");
    const std::string refused =
        target + " is not a plain file (a link, a folder or a device); it was not replaced.";
    EXPECT_EQ(LastPrintFailure(), refused);
    fs::remove(target);
    // A folder at the name.
    fs::create_directory(target);
    EXPECT_EQ(Print(1, paint), -1);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(LastPrintFailure(), refused);
    fs::remove(target);
    EXPECT_EQ(pages, 0);
    // A folder that takes no new file: nothing is written and the old file stays.
    std::ofstream(target, std::ios::binary) << "old";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(dir.c_str(), W_OK) != 0) {  // not when the tests run as root
        EXPECT_EQ(Print(1, paint), -1);
        EXPECT_EQ(FileText(target), "old");
    }
    fs::permissions(dir, fs::perms::owner_all);
    std::vector<std::string> expected = {"other.pdf"};
    EXPECT_EQ(Others(), expected);
}

// A disk that fills while the job is written, from no room at all to a few bytes short of the
// whole file: the file cut short never takes the chosen name, nothing is left beside it, and
// the failure says so. Jobs of one page and of several, of text and of a large image.
TEST_F(PrintToPdfTest, AJobCutShortByAFullDiskLeavesTheGoodFile) {
    PixelImage image;
    image.width = 400, image.height = 300;
    image.pixels.resize(size_t(image.width * image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);  // no run to compress
    struct Job {
        const char* what;
        int pages;
        std::function<bool(int, DrawContext&)> paint;
    } jobs[] = {
        {"one page of text", 1,
         [](int, DrawContext& dc) {
             dc.TextOut(100, 100, "E / V against i / A");
             return true;
         }},
        {"three pages", 3,
         [](int page, DrawContext& dc) {
             dc.TextOut(100, 100, "page " + std::to_string(page));
             dc.Rectangle(50, 50, 2000, 1500);
             return true;
         }},
        {"an image", 1,
         [&image](int, DrawContext& dc) {
             dc.DrawImage({0, 0, 2000, 1500}, image);
             return true;
         }},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.what);
        ASSERT_EQ(Print(job.pages, job.paint), job.pages);
        EXPECT_TRUE(LastPrintFailure().empty());
        const std::string good = FileText(target);
        const size_t whole = good.size();
        ASSERT_GT(whole, 1000u);
        for (size_t room : {size_t(0), size_t(1), size_t(512), size_t(8192), whole / 2,
                            whole - 64, whole - 8}) {
            if (room >= whole) continue;
            int printed = 0;
            {
                FileRoom full(room);
                printed = Print(job.pages, job.paint);
            }
            EXPECT_EQ(printed, -1) << room;
            EXPECT_EQ(FileText(target), good) << room;
            EXPECT_TRUE(Others().empty()) << room;
            EXPECT_EQ(LastPrintFailure(),
                      target + " could not be written in full (the disk may be full); the file "
                               "that was there is kept.")
                << room;
        }
        // With room the job is done again.
        EXPECT_EQ(Print(job.pages, job.paint), job.pages);
        EXPECT_TRUE(LastPrintFailure().empty());
        EXPECT_EQ(FileText(target).size(), whole);
    }
}

// Qt's print dialog opens the file it is given when OK is pressed, to see that it can be
// written: a pipe at the name would hold the program for good, a dangling link would make the
// file it points at. OK with such a name is refused with a word before the dialog opens it,
// and the dialog stays open; a plain file or a new name passes.
TEST_F(PrintToPdfTest, ThePrintDialogRefusesANameThatHoldsNoPlainFile) {
    const std::string pipe = dir + "/pipe.pdf", dangling = dir + "/dangling.pdf";
    const std::string pointed = dir + "/pointed.pdf", plain = dir + "/plain.pdf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pointed, dangling);
    std::ofstream(plain) << "old";
    struct Case {
        std::string name;
        bool refused;
    } cases[] = {{pipe, true}, {dangling, true}, {plain, false}, {dir + "/new.pdf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintHost::RefusedPrintTarget(c.name).empty(), !c.refused);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(c.name));
        std::string warned;
        bool stillOpen = false, found = false;
        QTimer::singleShot(0, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            auto* name = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            if (!name) {
                if (dlg) qobject_cast<QDialog*>(dlg)->reject();
                return;
            }
            found = true;
            name->setText(QString::fromStdString(c.name));
            // The box that refuses the name is read and closed, then the dialog is looked at.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                // The dialog's own question before it replaces a file is answered Yes.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) return yes->click();
                warned = box->text().toStdString();
                box->close();
            });
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(name, &enter);
            stillOpen = dlg->isVisible();
            if (stillOpen) qobject_cast<QDialog*>(dlg)->reject();
        });
        const int chosen = PrintHost::ChoosePrinter(printer, nullptr);
        ASSERT_TRUE(found);
        EXPECT_EQ(chosen, c.refused ? 0 : 1);
        EXPECT_EQ(stillOpen, c.refused);
        EXPECT_EQ(warned, c.refused ? PrintHost::RefusedPrintTarget(c.name) : "");
        EXPECT_FALSE(fs::exists(pointed));
        EXPECT_TRUE(fs::is_symlink(dangling));
    }
    EXPECT_EQ(FileText(plain), "old");
}

// Until a file was chosen the dialog proposes one in the data folder, under the job's name.
TEST_F(PrintToPdfTest, ThePrintDialogProposesTheDataFolder) {
    struct Case {
        std::string offered, folder, proposed;
    } cases[] = {{"/home/u/cv1.pdf", dir, dir + "/cv1.pdf"},
                 {"/home/u/", dir, dir + "/"},
                 {"cv1.pdf", dir + "/", dir + "/cv1.pdf"},
                 {"/home/u/cv1.pdf", "", "/home/u/cv1.pdf"},
                 {"/home/u/cv1.pdf", dir + "/absent", "/home/u/cv1.pdf"},
                 {"/home/u/cv1.pdf", dir + "/file", "/home/u/cv1.pdf"}};
    std::ofstream(dir + "/file") << "not a folder";
    for (const Case& c : cases)
        EXPECT_EQ(PrintHost::PdfNameInFolder(c.offered, c.folder), c.proposed)
            << c.offered << " in " << c.folder;

    const std::string before = g_strDataFolder;
    g_strDataFolder = dir;
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a file chosen before" : "no file chosen yet");
        QPrinter fresh{QPrinter::HighResolution};
        fresh.setDocName(QStringLiteral("cv1.bin"));
        if (chosen) {
            fresh.setOutputFormat(QPrinter::PdfFormat);
            fresh.setOutputFileName(QStringLiteral("/tmp/elsewhere/kept.pdf"));
        }
        std::string shown;
        bool found = false;
        QTimer::singleShot(0, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            auto* name = dlg ? dlg->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            found = name != nullptr;
            if (name) shown = name->text().toStdString();
            if (dlg) qobject_cast<QDialog*>(dlg)->reject();
        });
        EXPECT_EQ(PrintHost::ChoosePrinter(fresh, nullptr), 0);
        ASSERT_TRUE(found);
        if (chosen)
            EXPECT_EQ(shown, "/tmp/elsewhere/kept.pdf");
        else
            EXPECT_EQ(shown.rfind(dir + "/", 0), 0u) << shown;
    }
    g_strDataFolder = before;
}

// A file's name may hold a line break: the job's name, which the print dialog offers as the
// PDF file's name, keeps the whole name on one line.
TEST(PrintJobTitle, KeepsTheWholeNameOnOneLine) {
    EXPECT_EQ(PrintHost::JobTitle("two\nlines.bin"), "two lines.bin");
    EXPECT_EQ(PrintHost::JobTitle("tab\there\r.bin"), "tab here .bin");
    EXPECT_EQ(PrintHost::JobTitle("plain.bin"), "plain.bin");
}

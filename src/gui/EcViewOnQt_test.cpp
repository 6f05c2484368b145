// The plot window on the Qt back-end: the clipboard copy of a render pass and one printed
// page through the print host (a landscape PDF, the refusal of a portrait page).
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/DocDataSet.h"
#include "gui/testing/FileRoom.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/ImageSurface.h"
#include "gui/PrintHost.h"
#include "gui/QPainterDrawContext.h"
#include "gui/QtUi.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"

namespace {

class EcViewOnQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        ResetViewGlobalsForTests();
    }
    void TearDown() override {
        ResetGlobalsForTests();
        ResetViewGlobalsForTests();
        Settle();
    }
    static int InkPixels(const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    // One page of the CV scene through the print host onto a PDF printer of `orientation`.
    static void PrintCv(const QString& path, QPageLayout::Orientation orientation) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(orientation);
        PrintHost::PrintTo(printer, [](DrawContext& dc) { DrawViewScene("cv", dc); });
    }
};

}  // namespace

// Copy to Clipboard arms the copy; the next render pass draws the plot and puts an image of
// the client area, as drawn, on the clipboard.
TEST_F(EcViewOnQtTest, CopyToClipboardPutsTheClientAreaOnTheClipboard) {
    QtUi qtUi;
    Ui* before = &CurrentUi();
    SetUi(&qtUi);
    QApplication::clipboard()->clear();
    auto doc = ViewSceneDocument("cv");
    ASSERT_TRUE(doc);
    {
        ImageSurface surface(500, 320, [] {});
        CEcView view(*doc);
        view.Attach(surface);
        g_bCopyToClipboard = 1;
        surface.RenderPass();
        EXPECT_EQ(g_bCopyToClipboard, 0);
        const QImage clip = QApplication::clipboard()->image();
        ASSERT_FALSE(clip.isNull());
        EXPECT_EQ(clip.size(), QSize(500, 320));
        EXPECT_GT(InkPixels(clip), 2000);  // axes, labels and the curve
        EXPECT_EQ(clip.convertToFormat(QImage::Format_RGB32),
                  surface.Image().convertToFormat(QImage::Format_RGB32));
        clip.save(QString::fromStdString(EvidencePath("view-clipboard.png")));

        // A client area of one pixel is not copied.
        QApplication::clipboard()->clear();
        surface.Resize(1, 320);
        g_bCopyToClipboard = 1;
        surface.RenderPass();
        EXPECT_TRUE(QApplication::clipboard()->image().isNull());
        view.Detach();
    }
    SetUi(before);
}

// The print path of File/Print and of the PDF evidence: a landscape page is printed, a
// portrait page is refused with the message and produces no page at all.
TEST_F(EcViewOnQtTest, PrintsOneLandscapePageAndRefusesAPortraitPage) {
    ScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString portrait = dir.filePath("portrait.pdf");
    PrintCv(portrait, QPageLayout::Portrait);
    EXPECT_FALSE(QFile::exists(portrait) && QFile(portrait).size() > 0);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "The print orientation should be landscape.\nPlease use Print Setup command to set "
              "it properly.");
    EXPECT_FALSE(ui.beeps.empty());

    const QString landscape = dir.filePath("landscape.pdf");
    PrintCv(landscape, QPageLayout::Landscape);
    QFile pdf(landscape);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page/") + bytes.count("/Type /Page "),
              1);
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 792"));  // 11 x 8.5 inches
    EXPECT_EQ(ui.Texts().size(), 1u);

    // The same page on a landscape image in printer mode, for review.
    QImage page(1650, 1275, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainterDrawContext dc(&page, true);
        DrawViewScene("cv", dc);
    }
    EXPECT_GT(InkPixels(page), 10000);
    page.save(QString::fromStdString(EvidencePath("view-cv-paper.png")));
}

namespace {

// The Qt user interface with its message boxes written down instead of shown.
class BoxesNotedUi : public QtUi {
public:
    int MessageBox(const std::string& text, const std::string&, int) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

}  // namespace

// File/Print onto a PDF name that cannot take the job (a disk that fills while the file is
// written, a link at the name): the file that stood there is kept and a message says that
// the plot was not printed and why. A job that can be done
// still replaces the file, without a word.
TEST_F(EcViewOnQtTest, AFailedPrintKeepsTheFileThatWasThereAndSaysWhy) {
    BoxesNotedUi qtUi;
    Ui* before = &CurrentUi();
    SetUi(&qtUi);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = dir.filePath("plot.pdf").toStdString();
    QPrinter& printer = PrintHost::DefaultPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(target));
    auto doc = ViewSceneDocument("cv");
    ASSERT_TRUE(doc);
    CEcView view(*doc);
    // File/Print: the print dialog (no printer is set up here) is accepted as it opens, and
    // so is its question whether an existing file may be replaced.
    auto filePrint = [&] {
        qtUi.texts.clear();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->done(QMessageBox::Yes);
            else if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->accept();
        });
        answer.start(20);
        return view.PrintPlot(true);
    };
    auto read = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    ASSERT_EQ(filePrint(), 1);
    EXPECT_TRUE(qtUi.texts.empty());
    const QByteArray good = read(target);
    ASSERT_TRUE(good.startsWith("%PDF"));
    ASSERT_GT(good.size(), 8192);
    const std::string failed = "The plot could not be printed.\n" + target;

    // A disk that fills: 8 KB free, and at other sizes.
    for (rlim_t room : {rlim_t(0), rlim_t(8192), rlim_t(good.size() / 2), rlim_t(good.size() - 16)}) {
        int printed = 0;
        {
            FileRoom full(room);
            printed = filePrint();
        }
        EXPECT_EQ(printed, -1) << room;
        EXPECT_EQ(read(target), good) << room;
        ASSERT_EQ(qtUi.texts.size(), 1u) << room;
        EXPECT_EQ(qtUi.texts[0], failed + " could not be written in full (the disk may be full); "
                                          "the file that was there is kept.");
    }
    // A link at the name: refused, the link and the file it names left as they are.
    const std::string other = dir.filePath("other.pdf").toStdString();
    ASSERT_TRUE(QFile::rename(QString::fromStdString(target), QString::fromStdString(other)));
    ASSERT_EQ(symlink(other.c_str(), target.c_str()), 0);
    EXPECT_EQ(filePrint(), -1);
    EXPECT_EQ(read(other), good);
    ASSERT_EQ(qtUi.texts.size(), 1u);
    EXPECT_EQ(qtUi.texts[0],
              failed + " is not a plain file (a link, a folder or a device); it was not replaced.");
    ASSERT_EQ(unlink(target.c_str()), 0);
    ASSERT_TRUE(QFile::rename(QString::fromStdString(other), QString::fromStdString(target)));

    // Room again: the job replaces the file, and nothing is said.
    EXPECT_EQ(filePrint(), 1);
    EXPECT_EQ(qtUi.texts, std::vector<std::string>{});
    EXPECT_TRUE(read(target).startsWith("%PDF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 1);

    printer.setOutputFileName(QString());
    SetUi(before);
}

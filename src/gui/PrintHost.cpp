#include "gui/PrintHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Globals.h"
#include "gui/QPainterDrawContext.h"
#include "platform/BinaryFile.h"
#include "platform/PrintFailure.h"
#include "platform/TextFormat.h"
#include "plot/ViewTexts.h"

namespace PrintHost {

namespace {
// Answers -1, the job's failure, and keeps why for the message that reports it.
int Fail(std::string why) {
    LastPrintFailure() = std::move(why);
    return -1;
}
std::string ErrorText(int error) { return std::strerror(error); }
}  // namespace

QPrinter& DefaultPrinter() {
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

void SetDefaultLandscape() { DefaultPrinter().setPageOrientation(QPageLayout::Landscape); }

bool HasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

int PrintTo(QPrinter& printer, const PagePainter& paint) {
    QPainterDrawContext dc(&printer, true);
    if (paint) paint(dc);
    dc.End();
    return 1;
}

namespace {
// Whether the bytes are a whole PDF file: the header, the end mark, and a cross-reference
// table where the file says it is whose objects all stand where it says. The PDF writer
// reports no write error, so a file cut short by a full disk is known by this alone.
bool WholePdf(const std::string& pdf) {
    if (pdf.compare(0, 5, "%PDF-") != 0) return false;
    const size_t end = pdf.find_last_not_of(" \r\n");
    if (end == std::string::npos || end < 4 || pdf.compare(end - 4, 5, "%%EOF") != 0) return false;
    const size_t start = pdf.rfind("startxref");
    if (start == std::string::npos) return false;
    char* after = nullptr;
    const char* number = pdf.c_str() + start + 9;
    const unsigned long long at = std::strtoull(number, &after, 10);
    if (after == number || at >= start) return false;
    // An object that holds the table (a cross-reference stream) is taken as it stands.
    if (pdf.compare(size_t(at), 4, "xref") != 0) return pdf.find(" obj", size_t(at)) < start;
    // The table's sections: "first count" and count lines of 20 bytes, an object's offset
    // and generation and "n" for an object in use.
    const char* p = pdf.c_str() + at + 4;
    const char* const table = pdf.c_str() + start;
    while (p < table) {
        while (p < table && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
        if (std::strncmp(p, "trailer", 7) == 0) return true;
        char* q = nullptr;
        const unsigned long first = std::strtoul(p, &q, 10);
        if (q == p) return false;
        const unsigned long count = std::strtoul(q, &q, 10);
        while (q < table && *q != '\n') ++q;
        p = q + 1;
        for (unsigned long k = 0; k < count; ++k, p += 20) {
            if (table - p < 20) return false;
            if (p[17] != 'n') continue;
            const unsigned long long offset = std::strtoull(p, nullptr, 10);
            const std::string object = std::to_string(first + k) + " ";
            if (offset >= at || pdf.compare(size_t(offset), object.size(), object) != 0)
                return false;
        }
    }
    return false;
}

// The whole file behind a descriptor; false when it cannot be read.
bool ReadWhole(int fd, off_t size, std::string& out) {
    out.resize(size_t(size));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A PDF job writes a new file beside the chosen name and puts it in place only when the job
// is done, as the data files are saved: a job that fails or is cut short leaves the file
// that stood there as it was. Only a plain file is ever replaced.
class PdfOutput {
public:
    explicit PdfOutput(QPrinter& printer) : m_printer(&printer) {
        if (printer.outputFormat() != QPrinter::PdfFormat) {
            m_ok = true;
            return;
        }
        m_target = printer.outputFileName().toStdString();
        if (m_target.empty()) {
            Fail(ViewTexts::kPrintNoFileName);
            return;
        }
        struct stat st{};
        if (lstat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            Fail(Format(ViewTexts::kPrintNotPlainFile, m_target.c_str()));
            return;
        }
        const int fd = CreateExclusiveFile(TempNameBeside(m_target), m_temp);
        if (fd < 0) {
            Fail(Format(ViewTexts::kPrintCannotWrite, m_target.c_str(), ErrorText(errno).c_str()));
            return;
        }
        ::close(fd);
        // The file is written by a printer of its own with the chosen printer's page: the PDF
        // writer of a printer whose file once failed to take the bytes writes nothing ever
        // after, and the chosen printer serves the program's whole life.
        m_job = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_job->setOutputFormat(QPrinter::PdfFormat);
        m_job->setResolution(printer.resolution());
        m_job->setFullPage(printer.fullPage());
        m_job->setPageLayout(printer.pageLayout());
        m_job->setColorMode(printer.colorMode());
        m_job->setPdfVersion(printer.pdfVersion());
        m_job->setDocName(printer.docName());
        m_job->setCreator(printer.creator());
        m_job->setOutputFileName(QString::fromStdString(m_temp));
        m_printer = m_job.get();
        m_ok = true;
    }
    ~PdfOutput() {
        if (!m_temp.empty()) ::unlink(m_temp.c_str());  // nothing once the job is in place
    }
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    bool Ok() const { return m_ok; }
    // The printer the pages are drawn on.
    QPrinter& Printer() const { return *m_printer; }
    // After the job's last page: the written file, when it is whole, takes the chosen name.
    // False with the reason kept for the message.
    bool Commit() {
        if (m_temp.empty()) return true;
        const char* target = m_target.c_str();
        auto notReplaced = [target](int error) {
            Fail(Format(ViewTexts::kPrintNotReplaced, target, ErrorText(error).c_str()));
            return false;
        };
        const int fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return notReplaced(errno);
        struct stat st{};
        std::string pdf;
        const bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                           ReadWhole(fd, st.st_size, pdf) && WholePdf(pdf);
        // The file reaches the disk before its name replaces the old one.
        const int synced = whole ? fdatasync(fd) : 0;
        const int syncError = errno;
        ::close(fd);
        if (!whole) {
            Fail(Format(ViewTexts::kPrintIncomplete, target));
            return false;
        }
        if (synced != 0) return notReplaced(syncError);
        if (std::rename(m_temp.c_str(), target) != 0) return notReplaced(errno);
        m_temp.clear();
        return true;
    }

private:
    QPrinter* m_printer;
    std::unique_ptr<QPrinter> m_job;
    std::string m_target, m_temp;
    bool m_ok = false;
};
}  // namespace

int PrintPagesTo(QPrinter& printer, int pages,
                 const std::function<bool(int, DrawContext&)>& paint) {
    LastPrintFailure().clear();
    // Asked before the first page, so a job that cannot start is reported once.
    if (!printer.isValid()) return Fail(ViewTexts::kPrinterNotReady);
    PdfOutput output(printer);
    if (!output.Ok()) return -1;
    QPrinter& job = output.Printer();
    int done = 0;
    {
        QPainterDrawContext dc(&job, true);
        while (done < pages) {
            if (done > 0 && !job.newPage()) break;
            const bool more = paint(done, dc);
            if (!dc.Active()) return Fail(ViewTexts::kPrintDidNotOpen);
            ++done;
            if (!more) break;
            dc.ResetState();
        }
        dc.End();
    }
    if (done > 0 && !output.Commit()) return -1;
    return done;
}

std::string RefusedPrintTarget(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return Format(ViewTexts::kPrintNotPlainFile, path.c_str());
}

std::string JobTitle(const std::string& name) {
    // The print dialog offers the job's name as the PDF file's name, on one line.
    std::string title = name;
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return title;
}

namespace {
// Qt's print dialog opens the file it is given before it closes with OK, to see that the file
// can be written: a pipe at the name holds it for good, and a dangling link makes the file it
// points at. So the name is looked at first, and an OK that would open anything but a plain
// file (or no file yet) is held back with a word; the dialog stays open for another name.
class PrintTargetGuard : public QObject {
public:
    explicit PrintTargetGuard(QPrintDialog& dlg) : m_dlg(dlg) {
        m_name = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (auto* box = dlg.findChild<QDialogButtonBox*>()) m_ok = box->button(QDialogButtonBox::Ok);
        qApp->installEventFilter(this);
    }
    ~PrintTargetGuard() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (!m_name || !m_name->isEnabled() || !Confirms(target, event)) return false;
        const std::string why = RefusedPrintTarget(m_name->text().toStdString());
        if (why.empty()) return false;
        if (m_ok) m_ok->setDown(false);
        QMessageBox::warning(&m_dlg, m_dlg.windowTitle(), QString::fromStdString(why));
        return true;
    }

private:
    // The events that close the dialog with OK: a click on OK, Return or Enter in the dialog,
    // Space on OK.
    bool Confirms(QObject* target, QEvent* event) const {
        if (event->type() == QEvent::MouseButtonRelease) return target == m_ok && m_ok->underMouse();
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(target);
        const bool inDialog = widget && (widget == &m_dlg || m_dlg.isAncestorOf(widget));
        return inDialog && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                            (key == Qt::Key_Space && target == m_ok));
    }

    QPrintDialog& m_dlg;
    QLineEdit* m_name = nullptr;
    QPushButton* m_ok = nullptr;
};
}  // namespace

std::string PdfNameInFolder(const std::string& offered, const std::string& folder) {
    struct stat st{};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return offered;
    const size_t slash = offered.find_last_of('/');
    const std::string name = slash == std::string::npos ? offered : offered.substr(slash + 1);
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

int ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dlg(&printer, parent);
    // The dialog names a file in the home folder while the printer has none; the data are
    // kept in the data folder, and so is their page.
    if (printer.outputFileName().isEmpty())
        if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(QString::fromStdString(
                PdfNameInFolder(name->text().toStdString(), g_strDataFolder)));
    PrintTargetGuard guard(dlg);
    return dlg.exec() == QDialog::Accepted ? 1 : 0;
}

int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
               const std::function<bool(int, DrawContext&)>& paint, QWidget* parent) {
    QPrinter& printer = DefaultPrinter();
    printer.setDocName(QString::fromStdString(JobTitle(jobName)));
    if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if ((showDialog || !HasDefaultPrinter()) && !ChoosePrinter(printer, parent)) return 0;
    return PrintPagesTo(printer, pages, paint);
}

int Print(const std::string& jobName, bool landscape, bool showDialog, const PagePainter& paint,
          QWidget* parent) {
    const int pages = PrintPages(jobName, landscape, showDialog, 1,
                                 [&paint](int, DrawContext& dc) {
                                     if (paint) paint(dc);
                                     return true;
                                 },
                                 parent);
    return pages > 0 ? 1 : pages < 0 ? -1 : 0;
}

void Preview(const std::string& docName, const PagePainter& paint, QWidget* parent) {
    // The printer is shared: its name is still the last job's (Print Multiple Files, say).
    DefaultPrinter().setDocName(QString::fromStdString(JobTitle(docName)));
    QPrintPreviewDialog dlg(&DefaultPrinter(), parent);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&paint](QPrinter* p) { PrintTo(*p, paint); });
    dlg.exec();
}

namespace {
// Paper and orientation for a printer the platform's dialog cannot serve (PDF output).
void PortablePageSetup(QPrinter& printer, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("PageSetup"));
    dlg.setWindowTitle(QObject::tr("Page Setup"));
    auto* form = new QFormLayout(&dlg);
    auto* paper = new QComboBox(&dlg);
    const QPageSize::PageSizeId sizes[] = {QPageSize::A4, QPageSize::Letter, QPageSize::Legal,
                                           QPageSize::A3, QPageSize::A5, QPageSize::B5};
    for (QPageSize::PageSizeId id : sizes) {
        paper->addItem(QPageSize::name(id), int(id));
        if (printer.pageLayout().pageSize().id() == id) paper->setCurrentIndex(paper->count() - 1);
    }
    form->addRow(QObject::tr("Paper size:"), paper);
    auto* portrait = new QRadioButton(QObject::tr("Portrait"), &dlg);
    auto* landscape = new QRadioButton(QObject::tr("Landscape"), &dlg);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)
        ->setChecked(true);
    form->addRow(QObject::tr("Orientation:"), portrait);
    form->addRow(QString(), landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted) return;
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper->currentData().toInt())));
    printer.setPageOrientation(landscape->isChecked() ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
}
}  // namespace

void PageSetup(QWidget* parent) {
    QPrinter& printer = DefaultPrinter();
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        PortablePageSetup(printer, parent);
        return;
    }
    QPageSetupDialog dlg(&printer, parent);
    dlg.exec();
}

}  // namespace PrintHost

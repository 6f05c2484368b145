#include "gui/PrintHost.h"

#include <QComboBox>
#include <QDialogButtonBox>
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

#include <cstdio>
#include <memory>

#include "gui/QPainterDrawContext.h"
#include "platform/BinaryFile.h"

namespace PrintHost {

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
// A PDF job writes a new file beside the chosen name and puts it in place only when the job
// is done, as the data files are saved: a job that fails or is cut short leaves the file
// that stood there as it was. Only a plain file is ever replaced.
class PdfOutput {
public:
    explicit PdfOutput(QPrinter& printer) : m_printer(printer) {
        if (printer.outputFormat() != QPrinter::PdfFormat) {
            m_ok = true;
            return;
        }
        m_target = printer.outputFileName().toStdString();
        if (m_target.empty()) return;
        struct stat st{};
        if (lstat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
        const int fd = CreateExclusiveFile(m_target + ".part", m_temp);
        if (fd < 0) return;
        ::close(fd);
        printer.setOutputFileName(QString::fromStdString(m_temp));
        m_ok = true;
    }
    ~PdfOutput() {
        if (m_temp.empty()) return;
        m_printer.setOutputFileName(QString::fromStdString(m_target));
        ::unlink(m_temp.c_str());  // nothing once the job is in place
    }
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    bool Ok() const { return m_ok; }
    // After the job's last page: the written file takes the chosen name.
    bool Commit() {
        if (m_temp.empty()) return true;
        m_printer.setOutputFileName(QString::fromStdString(m_target));
        const int fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        struct stat st{};
        // The file reaches the disk before its name replaces the old one.
        const bool written = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                             fdatasync(fd) == 0;
        ::close(fd);
        if (!written || std::rename(m_temp.c_str(), m_target.c_str()) != 0) return false;
        m_temp.clear();
        return true;
    }

private:
    QPrinter& m_printer;
    std::string m_target, m_temp;
    bool m_ok = false;
};
}  // namespace

int PrintPagesTo(QPrinter& printer, int pages,
                 const std::function<bool(int, DrawContext&)>& paint) {
    // Asked before the first page, so a job that cannot start is reported once.
    if (!printer.isValid()) return -1;
    PdfOutput output(printer);
    if (!output.Ok()) return -1;
    int done = 0;
    {
        QPainterDrawContext dc(&printer, true);
        while (done < pages) {
            if (done > 0 && !printer.newPage()) break;
            const bool more = paint(done, dc);
            if (!dc.Active()) return -1;  // the printer or the output file did not open
            ++done;
            if (!more) break;
            dc.ResetState();
        }
        dc.End();
    }
    if (done > 0 && !output.Commit()) return -1;
    return done;
}

int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
               const std::function<bool(int, DrawContext&)>& paint, QWidget* parent) {
    QPrinter& printer = DefaultPrinter();
    printer.setDocName(QString::fromStdString(jobName));
    if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if (showDialog || !HasDefaultPrinter()) {
        QPrintDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted) return 0;
    }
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
    return pages > 0 ? 1 : 0;
}

void Preview(const std::string& docName, const PagePainter& paint, QWidget* parent) {
    // The printer is shared: its name is still the last job's (Print Multiple Files, say).
    DefaultPrinter().setDocName(QString::fromStdString(docName));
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

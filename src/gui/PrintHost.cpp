#include "gui/PrintHost.h"

#include <QComboBox>
#include <QFile>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "gui/QPainterDrawContext.h"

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
// Asked before the first page, so a job that cannot start is reported once.
bool CanTakeJob(QPrinter& printer) {
    if (!printer.isValid()) return false;
    if (printer.outputFormat() != QPrinter::PdfFormat) return true;
    QFile out(printer.outputFileName());
    return !printer.outputFileName().isEmpty() && out.open(QIODevice::WriteOnly);
}
}  // namespace

int PrintPagesTo(QPrinter& printer, int pages,
                 const std::function<bool(int, DrawContext&)>& paint) {
    if (!CanTakeJob(printer)) return -1;
    QPainterDrawContext dc(&printer, true);
    int done = 0;
    while (done < pages) {
        if (done > 0 && !printer.newPage()) break;
        const bool more = paint(done, dc);
        if (!dc.Active()) return -1;  // the printer or the output file did not open
        ++done;
        if (!more) break;
        dc.ResetState();
    }
    dc.End();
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

#include "gui/PrintHost.h"

#include <QPageLayout>
#include <QPageSetupDialog>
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

int Print(const std::string& jobName, bool landscape, bool showDialog, const PagePainter& paint,
          QWidget* parent) {
    QPrinter& printer = DefaultPrinter();
    printer.setDocName(QString::fromStdString(jobName));
    if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if (showDialog || !HasDefaultPrinter()) {
        QPrintDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted) return 0;
    }
    return PrintTo(printer, paint);
}

void Preview(const PagePainter& paint, QWidget* parent) {
    QPrintPreviewDialog dlg(&DefaultPrinter(), parent);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&paint](QPrinter* p) { PrintTo(*p, paint); });
    dlg.exec();
}

void PageSetup(QWidget* parent) {
    QPageSetupDialog dlg(&DefaultPrinter(), parent);
    dlg.exec();
}

}  // namespace PrintHost

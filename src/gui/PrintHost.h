#pragma once
#include <functional>
#include <string>

class DrawContext;
class QPrinter;
class QWidget;

// Printing one page drawn by the core: the default printer without a dialog when one
// exists, else the print dialog (which offers a PDF file); preview through the preview
// dialog; page set-up of the default printer.
namespace PrintHost {
using PagePainter = std::function<void(DrawContext&)>;
// The process's default printer (landscape once start-up asked for it).
QPrinter& DefaultPrinter();
void SetDefaultLandscape();
bool HasDefaultPrinter();
// 1 when the page was printed, 0 when cancelled, -1 when the printer or file refused it.
int Print(const std::string& jobName, bool landscape, bool showDialog, const PagePainter& paint,
          QWidget* parent);
// Draws the page on a printer that is ready (PDF output, tests).
int PrintTo(QPrinter& printer, const PagePainter& paint);
// Several pages as one job on the default printer (or the print dialog's choice): page i
// drawn by `paint(i, dc)`, which answers false to end the job. The pages printed, 0 when
// cancelled, -1 when the printer or file refused the job (why: LastPrintFailure).
int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
               const std::function<bool(int, DrawContext&)>& paint, QWidget* parent);
// The same on a printer that is ready (PDF output, tests).
int PrintPagesTo(QPrinter& printer, int pages, const std::function<bool(int, DrawContext&)>& paint);
// The page in a preview window titled by `docName`, the name a printed job of it takes.
void Preview(const std::string& docName, const PagePainter& paint, QWidget* parent);
void PageSetup(QWidget* parent);
// The print dialog on `printer`; 1 when closed with OK. The dialog opens the file it is given
// to test it: OK with a name that holds anything but a plain file is refused with a word first.
// Until a file was chosen, the PDF file is proposed in the data folder (g_strDataFolder), not
// the home folder the dialog proposes.
int ChoosePrinter(QPrinter& printer, QWidget* parent);
// The print dialog's proposed PDF name `offered` (a folder, or a folder and a file name) moved
// into `folder`; `offered` itself when `folder` is empty or no folder.
std::string PdfNameInFolder(const std::string& offered, const std::string& folder);
// Why a PDF file may not be written at `path` through the print dialog (a link, a pipe, a
// folder or a device stands there); empty when nothing or a plain file does.
std::string RefusedPrintTarget(const std::string& path);
// A job's name as the print dialog shows it and offers it as the PDF file's name: one line.
std::string JobTitle(const std::string& name);
}  // namespace PrintHost

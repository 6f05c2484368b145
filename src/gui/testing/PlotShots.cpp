// qel-plotshots: the graph drawer's named scenes as PNG files, drawn on a recording context
// and replayed through the QPainter context onto an image.
//   qel-plotshots [--out DIR] [scene ...]   writes DIR/<scene>.png (all scenes by default)
//   qel-plotshots --dump <scene>            prints the scene's primitive list
//   qel-plotshots [--out DIR] --pdf <scene> prints a page of the plot window through the print
//                                           path to DIR/<scene>.pdf (one landscape page)
//   qel-plotshots [--out DIR] --dialog <Class>  a parameter dialog class, shown by the real
//                                           dialog host, as DIR/dialog-<Class>.png
//   qel-plotshots [--out DIR] --dialogs     every registered parameter dialog class
// The plot window's pages (view scenes) are drawn straight onto the image, as a render pass
// draws them on screen.
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogHost.h"
#include "gui/PrintHost.h"
#include "gui/QPainterDrawContext.h"
#include "impsim/CircuitScenes.h"
#include "platform/RecordingDrawContext.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/PlotScenes.h"
#include "testing/plot/ViewScenes.h"
#include "testing/plot/StyleScenes.h"
#include "startup/ProgramParts.h"
#include "techniques/ParamDispatch.h"
#include "techniques/SeriesDialog.h"
#include "series/SeriesRegistry.h"
#include "probe/ProbeSurfaceScenes.h"
#include "probe/RotPlotScene.h"

namespace {

// Tries the lists in a fixed order and returns the first exact match, or null when no list has the
// name. The pointer leads into the list itself, so nothing is copied and the caller frees nothing.
// A name should occur in one list only: this search starts with PlotScenes while DrawScene tests
// that family last, so a name shared with ViewScenes would take its size from one scene and its
// drawing from the other.
const PlotScene* FindScene(const std::string& name) {
    for (const PlotScene& s : PlotScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : ViewScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : CircuitScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : StyleScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : ImpPlot3DScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : ProbeSurfaceScenes())
        if (s.name == name) return &s;
    for (const PlotScene& s : RotPlotScenes())
        if (s.name == name) return &s;
    return nullptr;
}

// This test and the five like it tell DrawScene which family's drawer a name belongs to, and tell
// main whether the scene is drawn directly or replayed. PlotScenes has no such test, being what
// remains when all six say no. A new family needs a test here, a loop in FindScene, a branch in
// DrawScene, and a place in main's default list and its direct-drawing condition.
bool IsCircuitScene(const std::string& name) {
    for (const PlotScene& s : CircuitScenes())
        if (s.name == name) return true;
    return false;
}

bool IsViewScene(const std::string& name) {
    for (const PlotScene& s : ViewScenes())
        if (s.name == name) return true;
    return false;
}

bool IsStyleScene(const std::string& name) {
    for (const PlotScene& s : StyleScenes())
        if (s.name == name) return true;
    return false;
}

bool IsImpPlot3DScene(const std::string& name) {
    for (const PlotScene& s : ImpPlot3DScenes())
        if (s.name == name) return true;
    return false;
}

bool IsProbeSurfaceScene(const std::string& name) {
    for (const PlotScene& s : ProbeSurfaceScenes())
        if (s.name == name) return true;
    return false;
}

bool IsRotPlotScene(const std::string& name) {
    for (const PlotScene& s : RotPlotScenes())
        if (s.name == name) return true;
    return false;
}

// Any kind of scene on any context.
void DrawScene(const std::string& name, DrawContext& dc) {
    // An unknown name also ends in the last branch and reaches DrawPlotScene, so callers look the
    // name up with FindScene first.
    if (IsCircuitScene(name))
        DrawCircuitScene(name, dc);
    else if (IsViewScene(name))
        DrawViewScene(name, dc);
    else if (IsStyleScene(name))
        DrawStyleScene(name, dc);
    else if (IsImpPlot3DScene(name))
        DrawImpPlot3DScene(name, dc);
    else if (IsProbeSurfaceScene(name))
        DrawProbeSurfaceScene(name, dc);
    else if (IsRotPlotScene(name))
        DrawRotPlotScene(name, dc);
    else
        DrawPlotScene(name, dc);
}

// A dialog class rendered by the dialog host; series classes with sample values.
bool WriteDialog(const std::string& name, const std::string& out) {
    // The dialog is declared before the host that refers to it, so it is destroyed after the host.
    std::unique_ptr<Dialog> dlg = CreateParamDialog(name);
    if (!dlg) return false;
    // Other dialog classes fail the cast and are shown without sample values.
    if (auto* series = dynamic_cast<CSeriesDialog*>(dlg.get())) series->FillSamples();
    DialogHost host(*dlg, nullptr);
    // Init comes before the size is asked for, so that the hint is taken from the filled dialog.
    host.Init();
    host.resize(host.sizeHint());
    const std::string path = out + "/dialog-" + name + ".png";
    // False means either an unknown class or a picture that could not be saved; the caller counts
    // both as one failure.
    if (!host.grab().save(QString::fromStdString(path))) return false;
    std::printf("%s\n", path.c_str());
    return true;
}

// A landscape letter page of the printer path into a PDF file.
int WritePdf(const std::string& name, const std::string& path) {
    // Format, file name and page are all set before PrintTo starts painting, because a printer's
    // output settings cannot be changed once a job is active.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    PrintHost::PrintTo(printer, [&](DrawContext& dc) { DrawScene(name, dc); });
    // Success is judged by the file on disk: QFileInfo gives size 0 for a missing file, so a
    // missing and an empty PDF both return 0.
    return QFileInfo(QString::fromStdString(path)).size() > 0;
}

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: qel-plotshots [--out DIR] [scene ...] | --dump scene | [--out DIR] "
                 "--pdf scene | [--out DIR] --dialog Class | --dialogs\n");
    // The value is main's exit code: 0 when help was asked for, 2 for a bad command line.
    return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before QApplication exists, so help needs no display platform. Next to other
    // arguments, --help falls to the unknown-option branch and exits with 2.
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    // Must precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    RegisterProgramParts();
    std::string out = ".", dump, pdf;
    std::vector<std::string> names, dialogs;
    // Nothing is drawn until all arguments are read, so --out may also follow the names it applies
    // to. An option that lacks its value fails the i + 1 < argc test and ends in the usage text,
    // as "--out" does in last place. A repeated --out, --dump or --pdf keeps the last value, while
    // --dialog and scene names add up.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--dump" && i + 1 < argc)
            dump = argv[++i];
        else if (a == "--pdf" && i + 1 < argc)
            pdf = argv[++i];
        else if (a == "--dialog" && i + 1 < argc)
            dialogs.push_back(argv[++i]);
        else if (a == "--dialogs")
            for (const std::string& n : ParamDialogClassNames()) dialogs.push_back(n);
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            names.push_back(a);
    }
    // One kind of work is done per call, in the order dialogs, dump, PDF, pictures: "--dump a
    // --pdf b" only dumps a.
    if (!dialogs.empty()) {
        QDir().mkpath(QString::fromStdString(out));
        int failures = 0;
        for (const std::string& name : dialogs) {
            if (!WriteDialog(name, out)) {
                std::fprintf(stderr, "qel-plotshots: no dialog %s\n", name.c_str());
                ++failures;
            }
        }
        return failures ? 1 : 0;
    }
    if (!dump.empty()) {
        const PlotScene* s = FindScene(dump);
        if (!s) {
            std::fprintf(stderr, "qel-plotshots: no scene %s\n", dump.c_str());
            return 1;
        }
        // The recorder takes the scene's own size and printer flag, and the list goes to standard
        // output, so --out has no effect here.
        RecordingDrawContext rec(s->width, s->height, s->printer);
        DrawScene(s->name, rec);
        std::fputs(DumpPrimitives(rec).c_str(), stdout);
        return 0;
    }
    if (!pdf.empty()) {
        // Checked before the folder is made, so a mistyped name leaves nothing on disk.
        if (!FindScene(pdf)) {
            std::fprintf(stderr, "qel-plotshots: no scene %s\n", pdf.c_str());
            return 1;
        }
        QDir().mkpath(QString::fromStdString(out));
        const std::string path = out + "/" + pdf + ".pdf";
        if (!WritePdf(pdf, path)) {
            std::fprintf(stderr, "qel-plotshots: no page written to %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        return 0;
    }
    // Without names, every scene of the seven lists is queued, in the order FindScene searches
    // them.
    if (names.empty())
        for (const auto* list :
             {&PlotScenes(), &ViewScenes(), &CircuitScenes(), &StyleScenes(), &ImpPlot3DScenes(),
              &ProbeSurfaceScenes(), &RotPlotScenes()})
            for (const PlotScene& s : *list) names.push_back(s.name);
    QDir().mkpath(QString::fromStdString(out));
    int failures = 0;
    // A failed scene is counted and the rest are still drawn; with one bad name among three, two
    // pictures are written and the exit code is 1.
    for (const std::string& name : names) {
        const PlotScene* s = FindScene(name);
        if (!s) {
            std::fprintf(stderr, "qel-plotshots: no scene %s\n", name.c_str());
            ++failures;
            continue;
        }
        QImage img(s->width, s->height, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it needs filling before anything is drawn.
        img.fill(Qt::white);
        // Only PlotScenes entries fail all six tests and go through the recorder. Each painting
        // context lives inside its branch, so none is left on the image when it is saved below.
        if (IsViewScene(name) || IsCircuitScene(name) || IsStyleScene(name) ||
            IsImpPlot3DScene(name) || IsProbeSurfaceScene(name) || IsRotPlotScene(name)) {
            QPainterDrawContext dc(&img, s->printer);
            DrawScene(name, dc);
        } else {
            RecordingDrawContext rec(s->width, s->height, s->printer);
            DrawPlotScene(s->name, rec);
            QPainterDrawContext dc(&img, s->printer);
            rec.Replay(dc);
        }
        const QString path = QString::fromStdString(out + "/" + name + ".png");
        if (!img.save(path)) {
            std::fprintf(stderr, "qel-plotshots: cannot write %s\n", path.toLocal8Bit().constData());
            ++failures;
        } else {
            std::printf("%s\n", path.toLocal8Bit().constData());
        }
    }
    return failures ? 1 : 0;
}

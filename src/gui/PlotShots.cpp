// qel-plotshots: the graph drawer's named scenes as PNG files, drawn on a recording context
// and replayed through the QPainter context onto an image.
//   qel-plotshots [--out DIR] [scene ...]   writes DIR/<scene>.png (all scenes by default)
//   qel-plotshots --dump <scene>            prints the scene's primitive list
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/QPainterDrawContext.h"
#include "platform/RecordingDrawContext.h"
#include "plot/PlotScenes.h"

namespace {

// Records a scene's primitives, then either prints them or replays them onto a white image saved
// as PNG. Scenes are looked up by exact name, and main reports a null result on stderr. While
// pictures are written, an unknown name or a failed save is counted and the remaining scenes are
// still drawn.
const PlotScene* FindScene(const std::string& name) {
    for (const PlotScene& s : PlotScenes())
        if (s.name == name) return &s;
    return nullptr;
}

// Status 2 marks a wrong command line, apart from the 1 for an unknown scene or a file not
// written.
int Usage() {
    std::fprintf(stderr, "usage: qel-plotshots [--out DIR] [scene ...] | --dump scene\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object, which picks its platform plugin when constructed; a value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::string out = ".", dump;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last has no value, so it falls through to the dash test and ends in the
        // usage text.
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--dump" && i + 1 < argc)
            dump = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            names.push_back(a);
    }
    // A dump wins over everything else: scene names and --out are then ignored.
    if (!dump.empty()) {
        const PlotScene* s = FindScene(dump);
        if (!s) {
            std::fprintf(stderr, "qel-plotshots: no scene %s\n", dump.c_str());
            return 1;
        }
        RecordingDrawContext rec(s->width, s->height, s->printer);
        DrawPlotScene(s->name, rec);
        std::fputs(DumpPrimitives(rec).c_str(), stdout);
        return 0;
    }
    if (names.empty())
        for (const PlotScene& s : PlotScenes()) names.push_back(s.name);
    QDir().mkpath(QString::fromStdString(out));
    int failures = 0;
    for (const std::string& name : names) {
        const PlotScene* s = FindScene(name);
        if (!s) {
            std::fprintf(stderr, "qel-plotshots: no scene %s\n", name.c_str());
            ++failures;
            continue;
        }
        RecordingDrawContext rec(s->width, s->height, s->printer);
        DrawPlotScene(s->name, rec);
        QImage img(s->width, s->height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        img.fill(Qt::white);
        {
            // The inner block ends the painting context before the image is saved.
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

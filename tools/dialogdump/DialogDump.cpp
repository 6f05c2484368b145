// qel-dialogdump: prints the control table of a parameter dialog class of the other series.
//   qel-dialogdump <Class> ...        one or more classes
//   qel-dialogdump --all              every class, family by family
//   qel-dialogdump --family <name>    one family (the name of its golden file)
//   qel-dialogdump --list             the class names
#include <cstdio>
#include <string>

#include "variants/series/SeriesRegistry.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qel-dialogdump <Class> ... | --all | --family <name> | --list\n");
    return 2;
}

void DumpFamily(const SeriesFamily& f) {
    for (const SeriesDialogSpec& s : f.tables) std::fputs(DumpSeriesDialog(s).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") {
            for (const SeriesFamily& f : SeriesDialogFamilies()) DumpFamily(f);
        } else if (a == "--list") {
            for (const SeriesDialogSpec* s : SeriesDialogs()) std::printf("%s\n", s->name);
        } else if (a == "--family" && i + 1 < argc) {
            const std::string name = argv[++i];
            bool found = false;
            for (const SeriesFamily& f : SeriesDialogFamilies()) {
                if (name == f.name) {
                    DumpFamily(f);
                    found = true;
                }
            }
            if (!found) {
                std::fprintf(stderr, "qel-dialogdump: no family %s\n", name.c_str());
                ++failures;
            }
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (const SeriesDialogSpec* s = FindSeriesDialog(a)) {
            std::fputs(DumpSeriesDialog(*s).c_str(), stdout);
        } else {
            std::fprintf(stderr, "qel-dialogdump: no class %s\n", a.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

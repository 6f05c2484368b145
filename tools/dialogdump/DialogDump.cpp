// qel-dialogdump: prints the control table of a parameter dialog class of the other series and
// of the further techniques.
//   qel-dialogdump <Class> ...        one or more classes
//   qel-dialogdump --all              every class, family by family
//   qel-dialogdump --family <name>    one family (the name of its golden file)
//   qel-dialogdump --list             the class names
#include <cstdio>
#include <span>
#include <string>

#include "series/GatedDialogs.h"
#include "series/SeriesRegistry.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to, "usage: qel-dialogdump <Class> ... | --all | --family <name> | --list\n");
    return to == stdout ? 0 : 2;
}

void DumpTables(std::span<const SeriesDialogSpec> tables) {
    for (const SeriesDialogSpec& s : tables) std::fputs(DumpSeriesDialog(s).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    if (argc < 2) return Usage();
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") {
            for (const SeriesFamily& f : SeriesDialogFamilies()) DumpTables(f.tables);
            for (const GatedDialogFamily& f : GatedDialogFamilies()) DumpTables(f.tables);
        } else if (a == "--list") {
            for (const SeriesDialogSpec* s : SeriesDialogs()) std::printf("%s\n", s->name);
            for (const GatedDialogFamily& f : GatedDialogFamilies())
                for (const SeriesDialogSpec& s : f.tables) std::printf("%s\n", s.name);
        } else if (a == "--family" && i + 1 < argc) {
            const std::string name = argv[++i];
            bool found = false;
            for (const SeriesFamily& f : SeriesDialogFamilies()) {
                if (name == f.name) {
                    DumpTables(f.tables);
                    found = true;
                }
            }
            for (const GatedDialogFamily& f : GatedDialogFamilies()) {
                if (name == f.name) {
                    DumpTables(f.tables);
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
        } else if (const SeriesDialogSpec* v = FindGatedDialog(a)) {
            std::fputs(DumpSeriesDialog(*v).c_str(), stdout);
        } else {
            std::fprintf(stderr, "qel-dialogdump: no class %s\n", a.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

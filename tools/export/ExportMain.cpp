// qel-export: a data file as the text File/Convert to Text writes, for reviewers and
// scripts. The text-format settings come from the configuration file in QEL_HOME unless
// an option overrides them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/FileCommands.h"
#include "export/ListData.h"
#include "platform/BinaryFile.h"
#include "platform/Locations.h"
#include "platform/OwnFile.h"
#include "platform/TextFormat.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: qel-export [--csv|--txt|--screen] [--sections mprn] [--separator 0..3]\n"
                 "                  [--figures 3..10] [--interval 1..10000] IN.bin OUT\n"
                 "  --sections: the letters of the sections written (memo, parameters,\n"
                 "  results, numeric data); --screen writes the Data List text.\n"
                 "  OUT '-' is standard output; a link, folder, pipe or device at OUT is\n"
                 "  never replaced.\n");
    return to == stdout ? 0 : 2;
}

bool IntOption(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// The settings the document keeps in the configuration file beside the text format; read
// into storage of their own, since no document is open here.
struct ConfigStorage {
    int flags[7] = {};
    float values[3] = {};
    float tables[62] = {};
    int16_t codes[122] = {};
    std::string mechanism;
    EcParamBlock setup{};
    ConfigDocFields Fields() {
        ConfigDocFields f;
        f.m_bSimShowProfile = &flags[0], f.m_bSimEquilibrium = &flags[1];
        f.m_bSimDimensionless = &flags[2], f.m_nCvSimMode = &flags[3], f.m_nSimSystem = &flags[4];
        f.m_nSimMechCount1 = &flags[5], f.m_nSimMechCount2 = &flags[6];
        f.m_fSimTemperature = &values[0], f.m_fSimResistance = &values[1];
        f.m_fSimCapacitance = &values[2];
        f.m_fSimTableA = tables, f.m_fSimTableB = tables + 14, f.m_fSimTableC = tables + 28;
        f.m_fSimTableD = tables + 42, f.m_fSimTableE = tables + 52;
        f.m_nSimCodes = codes, f.m_nSimMatrix = codes + 10;
        f.m_strMechanism = &mechanism;
        f.m_setup = &setup;
        return f;
    }
};

// Reads the data file; on failure, why, in words a user can act on.
std::string ReadInput(const std::string& path, CDataFile& rec) {
    BinaryReader file;
    if (!file.Open(path, DataFileLayout::kMaxFileBytes)) {
        switch (file.OpenStatus()) {
        case FileOpenStatus::NotRegular:
            return "not a regular file (a folder, pipe or device); give a data file";
        case FileOpenStatus::TooLarge: return "larger than 2 GiB, the most a data file holds";
        default: return std::string("cannot be opened: ") + std::strerror(file.OpenError());
        }
    }
    DataReadOptions options;
    options.capacity = rec.m_nCapacity;
    options.signature = rec.m_nSignature;
    const DataFileStatus status = ReadDataFile(file, rec, options);
    if (status == DataFileStatus::Ok) return {};
    // A sweep of more points than its values plan is listed whole, as Convert to Text lists
    // it after the same warning.
    if (status == DataFileStatus::PointsPastTheSweep) {
        Disp::ScanReversed(rec.m_data) = 1;
        std::string text = DataFileStatusText(status, rec.m_nFileVersion);
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::fprintf(stderr, "qel-export: %s: %s\n", path.c_str(), text.c_str());
        return {};
    }
    if (status != DataFileStatus::NotProper) {
        std::string text = DataFileStatusText(status, rec.m_nFileVersion);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    // A file whose every structure holds but whose checksum does not is damaged, not foreign.
    DataReadOptions unchecked = options;
    unchecked.checkCrc = false;
    BinaryReader again;
    CDataFile scratch;
    if (again.Open(path, DataFileLayout::kMaxFileBytes) &&
        ReadDataFile(again, scratch, unchecked) == DataFileStatus::Ok)
        return "the checksum does not match: the file is damaged";
    return "not a data file of this program, or a damaged one";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    enum { Txt, Csv, Screen } mode = Txt;
    std::string sections;
    int separator = -1, figures = -1, interval = -1;
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--csv") mode = Csv;
        else if (a == "--txt") mode = Txt;
        else if (a == "--screen") mode = Screen;
        else if (a == "--sections" && more) sections = argv[++i];
        else if (a == "--separator" && more) { if (!IntOption(argv[++i], 0, 3, separator)) return Usage(); }
        else if (a == "--figures" && more) { if (!IntOption(argv[++i], 3, 10, figures)) return Usage(); }
        else if (a == "--interval" && more) { if (!IntOption(argv[++i], 1, 10000, interval)) return Usage(); }
        else if (a.size() > 1 && a[0] == '-') return Usage();
        else if (in.empty()) in = a;
        else if (out.empty()) out = a;
        else return Usage();
    }
    if (in.empty() || out.empty()) return Usage();
    const bool toStdout = out == "-";
    // Only a plain file the user may write is replaced at a name the user gave; "-" is the way
    // to a stream.
    if (const int planted = toStdout ? 0 : NotWritableAt(out)) {
        std::fprintf(stderr, "qel-export: %s: %s; it was left as it is and nothing was written\n", out.c_str(),
                     OwnFileError(planted).c_str());
        return 1;
    }

    ConfigStorage storage;
    const std::string cfg = Locations::SettingsFolder() + "/qel.cfg";
    if (Locations::FileExists(cfg)) ReadConfigFile(cfg, storage.Fields());
    if (!sections.empty()) {
        auto on = [&](char c) { return sections.find(c) != std::string::npos ? 1 : 0; };
        g_bTextMemo = on('m'), g_bTextParameters = on('p'), g_bTextResults = on('r');
        g_bTextNumericData = on('n');
    }
    if (separator >= 0) g_nTextSeparator = separator;
    if (figures >= 0) g_nTextSigFigures = figures;
    if (interval >= 0) g_nTextPointInterval = interval;
    if (mode == Csv) g_nTextSeparator = 0;  // as Save As does for a ".csv" name

    CDataFile rec;
    if (const std::string why = ReadInput(in, rec); !why.empty()) {
        std::fprintf(stderr, "qel-export: %s: %s\n", in.c_str(), why.c_str());
        return 1;
    }
    // A fresh document's setup and data sets name the model, as Convert to Text does.
    EcParamBlock fresh{};
    for (const ParamField& f : ParamFieldTable()) SetParamValue(fresh, f, f.defaultValue);
    CListData list;
    if (!DataFileDoc::FillListRecord(list, rec, fresh.InstrumentModel)) return 1;
    list.m_iModelNo = fresh.DataModel;
    list.m_iModelLetter = fresh.ModelLetter;
    if (mode == Screen) {
        list.m_strDataFile = DataFileDoc::FileNameOf(in);  // as File/List Data File names it
        const std::string text = EncodeWindows1252(list.BuildScreenListing());
        if (toStdout) return WriteAllBytes(STDOUT_FILENO, text.data(), text.size()) ? 0 : 1;
        return WriteFileAtomically(out, text.data(), text.size()) ? 0 : 1;
    }
    if (toStdout) {
        // The header's "File:" line names the data file, as the Data List does.
        list.m_strDataFile = DataFileDoc::FileNameOf(in);
        return list.WriteTextTo(STDOUT_FILENO) ? 0 : 1;
    }
    list.m_strTextFile = out;
    list.m_strDataFile = out;
    return list.WriteTextFile() ? 0 : 1;
}

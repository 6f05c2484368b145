// qel-recordcheck: a series parameter record outside the program. Fills a record, runs its
// edit through stand-in dialogs (or only its check), and prints the fields before and after,
// what the dialog was given and every message box in order.
//
//   qel-recordcheck --list
//   qel-recordcheck <Class> --dispatch
//   qel-recordcheck <Class> --technique N [--set name=v[,v...]]... [--variant 1]
//       [--data-length N (the default configuration's by default)] [--fast-link] [--edit ok|cancel|fail] [--member name=v]...
//       [--check-only] [--expect file]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DocDataSet.h"
#include "app/Globals.h"
#include "platform/RegularFile.h"
#include "platform/ScriptedUi.h"
#include "techniques/RecordRules.h"
#include "series/SeriesRecords.h"
#include "series/testing/RecordingDialog.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(std::ostream& to = std::cerr) {
    to << "usage: qel-recordcheck --list [--expect file] | <Class> --dispatch | <Class> --technique N "
          "[--set name=v[,v...]] [--variant 1] [--data-length N] [--fast-link] "
          "[--edit ok|cancel|fail] [--member name=v] [--check-only] [--expect file]\n";
    return &to == &std::cout ? 0 : 2;
}

// name=v[,v...] into a field: element by element.
bool SetField(const RecordRef& r, const std::string& arg) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = arg.substr(0, eq);
    std::stringstream values(arg.substr(eq + 1));
    std::string v;
    int e = 0;
    const RecordField* f = r.Find(name.c_str());
    if (!f) return false;
    while (std::getline(values, v, ',')) {
        if (e >= f->count) return false;
        const double x = std::strtod(v.c_str(), nullptr);
        if (float* fp = r.F(name.c_str(), e)) *fp = float(x);
        if (int* ip = r.I(name.c_str(), e)) *ip = RecordRules::SaturateInt(x);
        if (long long* wp = r.W(name.c_str(), e)) *wp = RecordRules::SaturateWord(x);
        ++e;
    }
    return e > 0;
}

// name=v or name[e]=v for a dialog member.
bool AddMember(RecordingScript& s, const std::string& arg) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    std::string name = arg.substr(0, eq);
    int element = 0;
    if (const size_t b = name.find('['); b != std::string::npos) {
        element = std::atoi(name.c_str() + b + 1);
        name = name.substr(0, b);
    }
    s.set.push_back({{name, element}, std::strtod(arg.c_str() + eq + 1, nullptr)});
    return true;
}

int CountRules(const SeriesRecordHandle& h) {
    return h.CheckSteps();
}

}  // namespace

// The output against the expected text, read by the program's rule for files: a regular file
// only, so a pipe or a device named here is refused at once instead of holding the tool.
int CompareWithExpected(const std::string& expect, const std::string& out) {
    if (expect.empty()) return 0;
    std::vector<uint8_t> bytes;
    FileOpenStatus why = FileOpenStatus::Ok;
    int error = 0;
    if (!ReadRegularFile(expect, kSettingsFileLimit, bytes, &why, &error)) {
        std::cerr << "qel-recordcheck: cannot read " << expect << ": "
                  << (why == FileOpenStatus::NotRegular ? "not a regular file"
                      : why == FileOpenStatus::TooLarge ? "too large"
                                                        : std::strerror(error))
                  << "\n";
        return 2;
    }
    if (std::string(bytes.begin(), bytes.end()) != out) {
        std::cerr << "qel-recordcheck: output differs from " << expect << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args.size() == 1 && args[0] == "--help") return Usage(std::cout);
    std::ostringstream out;
    std::string expect;
    if (args[0] == "--list") {
        for (const SeriesRecordClass& c : SeriesRecordClasses()) {
            auto h = c.make();
            out << c.name << " fields " << h->Ref().fields.size() << " rows "
                << h->Policy().rows.size() << " rules " << CountRules(*h) << "\n";
        }
        std::cout << out.str();
        if (args.size() == 3 && args[1] == "--expect") return CompareWithExpected(args[2], out.str());
        return args.size() == 1 ? 0 : Usage();
    }
    const SeriesRecordClass* cls = FindSeriesRecordClass(args[0]);
    if (!cls) {
        std::cerr << "qel-recordcheck: no record class " << args[0] << "\n";
        return 2;
    }
    auto h = cls->make();
    const RecordRef r = h->Ref();
    ResetGlobalsForTests();
    // The data length the program's first document takes with the default configuration;
    // --data-length overrides it.
    g_nDataLength = DataLengthForSetting(g_nDataLengthSetting, g_nDataLength);
    ScriptedUi ui;
    RecordingDialogs dialogs(h->Policy());
    RecordingScript& script = CurrentRecordingScript();
    bool checkOnly = false, dispatch = false;
    for (size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        const bool more = k + 1 < args.size();
        if (a == "--dispatch") {
            dispatch = true;
        } else if (a == "--technique" && more) {
            RecordRules::Set(r, Role::Technique, std::atoi(args[++k].c_str()));
        } else if (a == "--variant" && more) {
            if (!r.Find(Role::Variant)) {
                std::cerr << "qel-recordcheck: " << args[0] << " has no variant\n";
                return 2;
            }
            RecordRules::Set(r, Role::Variant, std::atoi(args[++k].c_str()));
        } else if (a == "--set" && more) {
            if (!SetField(r, args[++k])) {
                std::cerr << "qel-recordcheck: cannot set " << args[k] << "\n";
                return 2;
            }
        } else if (a == "--data-length" && more) {
            g_nDataLength = std::atoi(args[++k].c_str());
        } else if (a == "--fast-link") {
            g_iBaud = 1;
        } else if (a == "--edit" && more) {
            const std::string how = args[++k];
            script.end = how == "cancel" ? RecordingScript::End::Cancel
                         : how == "fail" ? RecordingScript::End::Fail
                                         : RecordingScript::End::Ok;
        } else if (a == "--member" && more) {
            if (!AddMember(script, args[++k])) return Usage();
        } else if (a == "--check-only") {
            checkOnly = true;
        } else if (a == "--expect" && more) {
            expect = args[++k];
        } else {
            return Usage();
        }
    }
    if (dispatch) {
        out << DumpRecordDispatch(h->Policy());
    } else {
        out << "fields before:\n" << DumpRecordFields(r);
        int result = -1;
        if (checkOnly) {
            h->Check();
        } else {
            result = h->Edit();
        }
        if (!checkOnly) {
            out << "dialog: " << (script.shownClass.empty() ? "-" : script.shownClass) << "\n";
            for (const auto& [member, v] : script.given) {
                out << "  given " << member.first;
                if (member.second) out << "[" << member.second << "]";
                char b[32];
                std::snprintf(b, sizeof b, "%.9g", v);
                out << " = " << b << "\n";
            }
            out << "result: " << result << "\n";
        }
        for (const std::string& e : ui.events) out << "event: " << e << "\n";
        for (const ScriptedUi::Box& b : ui.boxes)
            out << "box: [" << b.caption << "] " << b.text << "\n";
        out << "fields after:\n" << DumpRecordFields(r);
    }
    std::cout << out.str();
    return CompareWithExpected(expect, out.str());
}

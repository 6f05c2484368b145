// The checker: every line against the keyword table, then for/next and sub/ret pairing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <vector>

#include "macro/Macro.h"
#include "macro/MacroActions.h"
#include "macro/MacroKeywords.h"
#include "macro/MacroSplit.h"
#include "macro/MacroTexts.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/M2360.h"
#include "techniques/TechniqueName.h"

namespace {
// Calls fn(line) for each line of the text as if one line feed were appended: every line, the
// last one without its line feed included, then the empty piece after that line feed; stops
// when fn answers false. The text is read where it stands, never copied.
template <class Fn>
bool ForEachLine(std::string_view text, Fn fn) {
    size_t pos = 0;
    for (;;) {
        const size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) return fn(text.substr(pos)) && fn(std::string_view());
        if (!fn(text.substr(pos, lf - pos))) return false;
        pos = lf + 1;
    }
}

// Whether a file can be created in the folder: a new, uniquely named file is made and
// removed. An existing file is never opened.
bool FolderWritable(const std::string& folder) {
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.qel-probe-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    close(fd);
    unlink(pattern.c_str());
    return true;
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, std::max<size_t>(slash, 1));
}

// A technique short name that parses and that the technique gate offers.
bool IsOfferedTechnique(const std::string& shortName) {
    CTechniqueName name;
    name.m_strShortName = shortName;
    if (!name.ParseShortName()) return false;
    CM2360 gate;
    gate.m_nTechnique = name.m_nTechnique;
    return gate.IsListedTechnique() != 0;
}

// Whether a name, read component by component, climbs above the folder it is placed in
// ("../x", "a/../../x"): the save would write outside the macro's folder.
bool LeadsOutOfFolder(const std::string& name) {
    int depth = 0;
    size_t pos = 0;
    while (pos <= name.size()) {
        const size_t slash = std::min(name.find('/', pos), name.size());
        const std::string_view part = std::string_view(name).substr(pos, slash - pos);
        if (part == "..") {
            if (--depth < 0) return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        pos = slash + 1;
    }
    return false;
}

// Whether a file, followed through the links on its way, lies outside `folder` (followed
// too): a whole path or a linked subfolder leaves the folder as surely as "..".
bool RealPathOutside(const std::string& file, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path at = fs::weakly_canonical(fs::path(file).parent_path(), ec);
    if (ec) return false;  // the folder check that follows names what is wrong
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto a = at.begin();
    for (const fs::path& part : base) {
        if (part.empty()) continue;  // a trailing separator
        if (a == at.end() || *a != part) return true;
        ++a;
    }
    return false;
}

// Whether the file's own name, with the extension and room for the loop's numbers, or its
// whole path is longer than a file name or path may be: the save after the run would fail.
bool NameTooLong(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t own = path.size() - (slash == std::string::npos ? 0 : slash + 1);
    return own + MacroTexts::kLoopSuffixRoom > NAME_MAX || path.size() + MacroTexts::kLoopSuffixRoom >= PATH_MAX;
}

// The loop class of a keyword, as LoopKeywordIndex gives it for its line.
int LoopIndexOf(const std::string& keyword) {
    const MacroKeyword* row = FindMacroKeyword(keyword);
    if (!row || (row->action != MacroFor && row->action != MacroNext)) return 0;
    const int index = row->param == 0 ? 11 : row->param;
    return row->action == MacroFor ? index : -index;
}

bool IsOneOf(const std::string& word, const char* words) {
    std::string_view list(words ? words : "");
    while (!list.empty()) {
        const size_t bar = list.find('|');
        if (EqualsNoCase(word, std::string(list.substr(0, bar)))) return true;
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return false;
}
}  // namespace

void CMacro::ReportError(int code, float lo, float hi) {
    using namespace MacroTexts;
    std::string message;
    if (code == kErrRange)
        message = Format(kCheckErrors[kErrRange], double(lo), double(hi));
    else if (code == kErrFileExists)
        message = Format(kCheckErrors[code], m_strFileName.c_str());
    else if (code == kErrFolder)
        message = Format(kCheckErrors[code], m_strTriedFolder.c_str());
    else if (code == kErrOutsideFolder || code == kErrElsewhere)
        message = Format(kCheckErrors[code], m_strFileName.c_str(), m_strTriedFolder.c_str());
    else if (code == kErrNameTooLong)
        message = Format(kCheckErrors[code], m_strFileName.c_str(), int(NAME_MAX));
    else if (code >= 1 && code <= 14)
        message = kCheckErrors[code];
    const bool alone =
        code == kErrNotMacroFile || code == kErrExtension || code == kErrPickFromList;
    if (!alone) message = Format(kErrorInLine, m_nLineNumber, m_strLine.c_str()) + "\n" + message;
    ShowMacroError(message);
}

int CMacro::CheckRange(float lo, float hi) {
    if (!m_bSeparated || !m_bDigit) {
        ReportError(MacroTexts::kErrNoParameter);
        return 0;
    }
    if (!(m_fValue >= lo && m_fValue <= hi)) {
        ReportError(MacroTexts::kErrRange, lo, hi);
        return 0;
    }
    return 1;
}

int CMacro::CheckNoParameter() {
    if (m_bDigit) {
        ReportError(MacroTexts::kErrHasParameter);
        return 0;
    }
    return 1;
}

// "folder", the save keywords and "file" (extension -1: none added).
int CMacro::CheckFileRule(int kind, int extension) {
    using namespace MacroTexts;
    if (kind == int(CheckKind::Folder)) {
        const std::string folder = NormaliseMacroFolder(m_strArgument);
        // An empty folder clears the save folder: names resolve as without one.
        if (folder.empty()) return 1;
        m_strFolder = ResolveMacroPath(folder, m_strBaseFolder);
        if (!FolderWritable(m_strFolder)) {
            m_strTriedFolder = m_strFolder;
            ReportError(kErrFolder);
            return 0;
        }
        return 1;
    }
    // The save keywords name their file as they will write it; "file" keeps the name up to
    // its first dot.
    const size_t dot = m_strArgument.find('.');
    const std::string name = extension >= 0 ? MacroSaveBase(m_strArgument)
                             : dot != std::string::npos && dot > 0 ? m_strArgument.substr(0, dot)
                                                                   : m_strArgument;
    if (name.empty()) {
        ReportError(kErrNoFileName);
        return 0;
    }
    m_strFileName =
        ResolveMacroPath(name, m_strFolder) + (extension >= 0 ? kSaveExtensions[extension] : "");
    if (extension >= 0 && NameTooLong(m_strFileName)) {
        ReportError(kErrNameTooLong);
        return 0;
    }
    if (extension >= 0 && LeadsOutOfFolder(name)) {
        m_strTriedFolder = m_strFolder.empty() ? ResolveMacroPath({}, m_strFolder) : m_strFolder;
        ReportError(kErrOutsideFolder);
        return 0;
    }
    if (extension >= 0 && !m_strFolder.empty() && RealPathOutside(m_strFileName, m_strFolder)) {
        m_strTriedFolder = m_strFolder;
        ReportError(kErrElsewhere);
        return 0;
    }
    if (Locations::FileExists(m_strFileName)) {
        if (m_bOverwrite) return 1;
        ReportError(kErrFileExists);
        return 0;
    }
    // Named as tried: the save folder alone may be empty, or hold only part of the path.
    m_strTriedFolder = FolderOfPath(m_strFileName);
    if (!FolderWritable(m_strTriedFolder)) {
        ReportError(kErrFolder);
        return 0;
    }
    return 1;
}

int CMacro::CheckCommand(std::string_view line) {
    return CheckStatement(SplitMacroStatement(line));
}

int CMacro::CheckStatement(const MacroStatement& st) {
    m_strLine = st.line;
    m_strKeyword = st.keyword;
    m_strArgument = st.argument;
    m_bSeparated = st.separated;
    m_bDigit = st.hasDigit;

    const MacroKeyword* row = m_strKeyword.empty() ? nullptr : FindMacroKeyword(m_strKeyword);
    if (!row) {
        if (m_strKeyword.empty() && !m_bDigit) return 1;
        // Lines that start like this serve as comments.
        if (!m_strKeyword.empty() &&
            std::string_view("\\/;-").find(m_strKeyword[0]) != std::string_view::npos)
            return 1;
        ReportError(MacroTexts::kErrInvalidCommand);
        return 0;
    }
    switch (row->rule.kind) {
        case CheckKind::Any:
            return 1;
        case CheckKind::Folder:
        case CheckKind::SaveName:
            return CheckFileRule(int(row->rule.kind), row->param);
        case CheckKind::FileName:
            return CheckFileRule(int(row->rule.kind), -1);
        case CheckKind::NotListed:
            ReportError(MacroTexts::kErrInvalidCommand);
            return 0;
        default:
            break;
    }
    // The rules below see the argument filtered (the checker drops "_" as well).
    m_strArgument = FilterMacroArgument(m_strArgument, true);
    m_bDigit = HasDigit(m_strArgument);
    m_fValue = MacroLineValue(m_strArgument);
    switch (row->rule.kind) {
        case CheckKind::Range:
            return CheckRange(row->rule.lo, row->rule.hi);
        case CheckKind::NoParameter:
            return CheckNoParameter();
        case CheckKind::FileOverride:
            if (!CheckNoParameter()) return 0;
            m_bOverwrite = 1;
            return 1;
        case CheckKind::Words:
            if (IsOneOf(m_strArgument, row->rule.words)) return 1;
            ReportError(row->rule.code);
            return 0;
        case CheckKind::Technique:
            if (IsOfferedTechnique(m_strArgument)) return 1;
            ReportError(row->rule.code);
            return 0;
        default:
            return 1;
    }
}

int CMacro::CheckAllLines(const std::string& text) {
    m_nLineNumber = 0;
    MacroStatement st;
    return ForEachLine(text, [&](std::string_view line) {
        ++m_nLineNumber;
        SplitMacroStatement(line, st);
        return CheckStatement(st) != 0;
    });
}

int CMacro::LoopKeywordIndex(std::string_view line) {
    return LoopIndexOf(SplitMacroStatement(line).keyword);
}

int CMacro::CheckLoops(const std::string& text) {
    std::vector<int> list;
    MacroStatement st;
    ForEachLine(text, [&](std::string_view line) {
        SplitMacroStatement(line, st);
        if (const int index = LoopIndexOf(st.keyword)) list.push_back(index);
        return true;
    });
    int sum = 0;
    for (int i : list) sum += i;
    const char* error = nullptr;
    if (list.size() % 2) {
        error = MacroTexts::kLoopsNotPaired;
    } else if (sum != 0) {
        error = MacroTexts::kLoopsNotPairedProperly;
    } else {
        // Each "next" closes the latest open "for": a stack does what removing pairs does.
        std::vector<int> open;
        for (int i : list) {
            if (i > 0) {
                open.push_back(i);
            } else if (open.empty() || open.back() != -i) {
                error = MacroTexts::kLoopsNotPairedProperly;
                break;
            } else {
                open.pop_back();
            }
        }
        if (!error && !open.empty()) error = MacroTexts::kLoopsNotPairedProperly;
    }
    if (error) ShowMacroError(error);
    return error == nullptr;
}

int CMacro::CheckSubroutines(const std::string& text) {
    const char* error = nullptr;
    int depth = 0;
    std::vector<std::string> names;
    // The calls' names in the order of their lines, checked once every "sub" is known.
    std::vector<std::string> calls;
    MacroStatement st;
    ForEachLine(text, [&](std::string_view line) {
        SplitMacroStatement(line, st);
        if (EqualsNoCase(st.keyword, "sub")) {
            if (st.argument.empty())
                error = MacroTexts::kSubWithoutName;
            else if (++depth > 1)
                error = MacroTexts::kSubRetNotPaired;
            else
                names.push_back(st.argument);
        } else if (EqualsNoCase(st.keyword, "ret")) {
            if (--depth < 0) error = MacroTexts::kSubRetNotPaired;
        } else if (EqualsNoCase(st.keyword, "call")) {
            calls.push_back(st.argument);
        }
        return error == nullptr;
    });
    if (!error && depth != 0) error = MacroTexts::kSubRetNotPaired;
    if (!error && std::set<std::string>(names.begin(), names.end()).size() != names.size())
        error = MacroTexts::kSubSameName;
    if (!error) {
        const std::set<std::string> known(names.begin(), names.end());
        for (const std::string& name : calls) {
            if (name.empty())
                error = MacroTexts::kCallWithoutName;
            else if (!known.count(name))
                error = MacroTexts::kCalledSubMissing;
            if (error) break;
        }
    }
    if (error) ShowMacroError(error);
    return error == nullptr;
}

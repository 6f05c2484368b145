// Multi-file selections: the chosen names kept as one list that the commands step through.
#include "app/DocFileNames.h"
#include "app/Globals.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"

// Turns a multiple choice of files into one "|"-separated string and hands its items back one at a
// time. SelectMultipleFiles asks through ChooseListableFiles, joins the paths that ListablePaths
// keeps, and puts the string in both m_strSeriesList and m_strSeriesRest. Each ParseSelectedFiles
// call then cuts one item off m_strSeriesRest and leaves its path in m_strWorkPath, so the
// selection has to come first.
std::vector<std::string> DataFileDoc::ListablePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> kept;
    std::string refused;
    for (const std::string& p : paths) {
        // Only the file name is tested: a "|" in it could read as the end of an item once the
        // names are joined.
        if (FileNameOf(p).find('|') == std::string::npos) {
            kept.push_back(p);
        } else {
            refused += "\n";
            refused += p;
        }
    }
    if (!refused.empty())
        AfxMessageBox(std::string(DataFileTexts::kBarInFileNames) + "\n" + refused,
                      MB_OK | MB_ICONWARNING);
    return kept;
}

bool DataFileDoc::ChooseListableFiles(const std::string& title, const std::string& filters,
                                      const std::string& folder, std::vector<std::string>& paths) {
    FileChoice choice;
    choice.title = title;
    choice.filters = filters;
    choice.initialPath = folder;
    choice.multiple = true;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return false;
    paths = ListablePaths(answer.paths);
    return !paths.empty();
}

int DocFileNames::SelectMultipleFiles() {
    std::vector<std::string> paths;
    if (!DataFileDoc::ChooseListableFiles(m_strFileDialogTitle, m_strFileFilter, g_strDataFolder,
                                          paths))
        return 0;
    // The first item keeps its full path because the bare names after it take their folder from
    // it: /d/a.bin and /d/b.bin become "/d/a.bin|b.bin".
    std::string list = paths[0];
    for (size_t i = 1; i < paths.size(); ++i) {
        // Further files of one selection share the first one's folder.
        const std::string& p = paths[i];
        list += "|";
        list += DataFileDoc::FolderOf(p) == DataFileDoc::FolderOf(paths[0])
                    ? DataFileDoc::FileNameOf(p)
                    : p;
    }
    m_strSeriesList = list;
    m_strSeriesRest = list;
    m_nSeriesFiles = int(paths.size());
    RememberDataFolder();
    return 1;
}

void DocFileNames::ParseSelectedFiles() {
    // An item ends at the first "|" after its first "." (names may hold "|" before that).
    std::string item;
    const size_t dot = m_strSeriesRest.find('.');
    const size_t bar = dot == std::string::npos ? std::string::npos : m_strSeriesRest.find('|', dot);
    if (bar == std::string::npos) {
        item = m_strSeriesRest;
        m_strSeriesRest.clear();
    } else {
        item = m_strSeriesRest.substr(0, bar);
        m_strSeriesRest.erase(0, bar + 1);
    }
    // A slash past the first character marks a full path, whose folder is kept for the bare names
    // that follow: after "/d/a.bin", the item "b.bin" gives "/d/b.bin".
    const size_t slash = item.find('/', 1);
    if (slash != std::string::npos) {
        m_strWorkPath = item;
        m_strWorkFolder = item.substr(0, item.find_last_of('/'));
    } else {
        m_strWorkPath = m_strWorkFolder + "/" + item;
    }
}

void DocFileNames::RememberDataFolder() {
    const size_t slash = m_strSeriesList.find_last_of('/');
    // With no folder in front of the last slash, the remembered one stays.
    if (slash == std::string::npos || slash == 0) return;
    g_strDataFolder = m_strSeriesList.substr(0, slash);
}

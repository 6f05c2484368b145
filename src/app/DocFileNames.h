#pragma once
#include <string>
#include <vector>

class CEcDoc;
class DataRecord;
struct DocDataSet;

// The document's file names: the data set's name, save and text paths, configuration files,
// the overlay and parallel lists and the multi-file selection.
struct DocFileNames {
    // The multi-file selection (datafile/, plot/).
    int SelectMultipleFiles();
    void RememberDataFolder();
    void ParseSelectedFiles();  // next name of m_strSeriesRest into m_strWorkPath
    // The next file of the selection read into `record` through the installed RecordReader
    // and derived there against the data set shown; 1 on success, 0 with nothing else touched
    // (plot/SecondaryData.cpp).
    int LoadSecondaryData(DataRecord& record, DocDataSet& set);

    // File dialogs of the multi-file commands.
    std::string m_strFileFilter, m_strFileDialogTitle;
    std::string m_strDataFile;  // the file a listing names
    // File names.
    std::string m_strDataName, m_strSavePath, m_strWorkFileName, m_strBaseName;
    std::string m_strMacroFile;
    std::string m_strTextPath, m_strTextPath2, m_strTextPath3;
    std::string m_strCfgPath, m_strLegacyCfgPath, m_strSecmCfgPath, m_strLegacySecmCfgPath;
    struct FileStatus {
        std::string fullPath;  // the path the query looked at
        bool exists = false;
    };
    FileStatus m_fileStatus, m_cfgStatus;
    std::vector<std::string> m_overlayFiles, m_parallelFiles;
    int m_nSaveMode = 0;

    // File selection of the multi-file commands: the full list, what is left of it, the file
    // count, and the path the next file was taken into.
    std::string m_strSeriesList, m_strSeriesRest;
    int m_nSeriesFiles = 0;
    std::string m_strWorkPath, m_strWorkFolder;
};

DocFileNames& FileNamesOf(CEcDoc& doc);
const DocFileNames& FileNamesOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocFileNames& part);
const CEcDoc& DocOf(const DocFileNames& part);

#pragma once
#include "app/DocFileNames.h"

// A command that chooses files through the document's multi-file selection, which also holds
// the files of the window's overlay or parallel plot, puts the window's selection back when it
// ends, so the window draws what it drew before.
class SelectionKept {
public:
    explicit SelectionKept(DocFileNames& names) : m_names(names), m_kept(names) {}
    ~SelectionKept() {
        m_names.m_strFileFilter = m_kept.m_strFileFilter;
        m_names.m_strFileDialogTitle = m_kept.m_strFileDialogTitle;
        m_names.m_strSeriesList = m_kept.m_strSeriesList;
        m_names.m_strSeriesRest = m_kept.m_strSeriesRest;
        m_names.m_nSeriesFiles = m_kept.m_nSeriesFiles;
        m_names.m_strWorkPath = m_kept.m_strWorkPath;
        m_names.m_strWorkFolder = m_kept.m_strWorkFolder;
    }
    SelectionKept(const SelectionKept&) = delete;
    SelectionKept& operator=(const SelectionKept&) = delete;

private:
    DocFileNames& m_names;
    const DocFileNames m_kept;
};

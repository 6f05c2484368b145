// Graphics: the data set alone, overlaid with further data files, or beside them in panels;
// the pending series list the paint steps through and the two file lists saved with the data.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/interact/FileListDialog.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/SeriesRecordCache.h"
#include "results/Derive.h"

using namespace Graphics;

bool DocRunState::GraphicsBlocked() const {
    return m_bRunning || g_bSimulationMode || g_bCircuitEditMode;
}

namespace {

// A file list saved with the data set changed: closing asks before it is lost, and the title
// says so, as after any other change. A window holding a file's data as read or saved is
// titled by the plot it now shows; data not saved yet (a run, a processed curve) keep their
// title, which says so already.
void SeriesListChanged(CEcDoc& doc, int which) {
    doc.m_bDataSaved = 0;
    if (!doc.GetPathName().empty()) doc.SetTitle(which == 0 ? kOverlayUnsaved : kParallelUnsaved);
}

// The files an overlay or parallel plot steps through are listed with the data (Replot and
// Manage work on the list, and a saved file keeps it): each file of the selection that is on
// the disk, once; not the overlay's own file, which it draws as the data set. Listed here,
// when the plot is chosen, and not by its paints, which leave the document as they find it.
void ListSeriesFiles(CEcDoc& doc, int which) {
    std::vector<std::string>* list = doc.GetSeriesList(which);
    const size_t before = list->size();
    doc.m_strSeriesRest = doc.m_strSeriesList;
    for (int f = 0; f < doc.m_nSeriesFiles && !doc.m_strSeriesRest.empty(); ++f) {
        doc.ParseSelectedFiles();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(doc.m_strWorkPath, ec)) continue;
        if (which == 0 && IsDocumentFile(doc, doc.m_strWorkPath)) continue;
        if (which == 0)
            doc.AddFileToOverlayList();
        else
            doc.AddFileToParallelList();
    }
    doc.m_strSeriesRest = doc.m_strSeriesList;
    if (list->size() != before) SeriesListChanged(doc, which);
}

}  // namespace

void CEcDoc::ShowSeries(int mode) {
    ClearResultMarkers();
    // Data a technique chosen anew left behind are drawn as their own file would be: shown
    // alone, they are shown as they are, not derived again from the next run's empty setup.
    if (mode == 0 && DataParamsWhole() && !HasNoData()) {
        // Their display, derived by their own parameters: a processed result shown before
        // the change gives way to the stored values, as Present Data always does.
        EcParamBlock held = DataParams();
        Derive::DisplayInto(*this, held, m_data, m_pDataX.get(), m_pDataY.get(), m_nCapacity);
        m_nDisplayMode = 0;
        UpdateAllViews();
        return;
    }
    PrepareDisplayData();
    if (Disp::ShownEnd(m_data) > Disp::FirstShownPoint(m_data)) {
        // The data set alone is shown as its derivation chose: a form of two quantities (Bode)
        // in its two panels.
        if (mode != 0) m_nDisplayMode = mode;
        if (mode == 1 || mode == 2) ListSeriesFiles(*this, mode - 1);
        UpdateAllViews();
    } else {
        ShowError(kErrNoData);
    }
}

void CEcDoc::OnGraphicsPresentdataplot() {
    if (GraphicsBlocked()) return;
    ShowSeries(0);
}

namespace {

void SetBinChoice(CEcDoc& doc, const char* title) {
    doc.m_strFileFilter = kBinFilter;
    doc.m_strFileDialogTitle = title;
}

// Overlay Plots and Parallel Plots after their first steps: a document without data takes
// the first selected file as its data set.
void StartSeries(CEcDoc& doc, int mode) {
    if (doc.HasNoData() && !doc.OpenFirstSeriesFile()) return;
    doc.ShowSeries(mode);
}

// Add Data to Overlay / Parallel: the new selection appended to the pending list.
void AddToSeries(CEcDoc& doc, const char* title, int mode) {
    SetBinChoice(doc, title);
    std::string kept = doc.m_strSeriesList;
    while (!kept.empty() && kept.back() == '|') kept.pop_back();
    if (!doc.SelectMultipleFiles()) return;
    // An empty list (never filled) starts with the selection alone.
    if (!kept.empty()) doc.m_strSeriesList = kept + "|" + doc.m_strSeriesList;
    doc.m_strSeriesRest = doc.m_strSeriesList;
    const std::string& r = doc.m_strSeriesRest;
    doc.m_nSeriesFiles = 1 + int(std::count(r.begin(), r.end() - 1, '|'));
    doc.ShowSeries(mode);
}

}  // namespace

void CEcDoc::OnGraphicsOverlayplots() {
    if (GraphicsBlocked()) return;
    SetBinChoice(*this, kTitleOverlay);
    if (!SelectMultipleFiles()) return;
    m_overlayFiles.clear();
    m_parallelFiles.clear();
    StartSeries(*this, 1);
}

void CEcDoc::OnGraphicsParallelplots() {
    if (GraphicsBlocked()) return;
    if (m_nDisplayMode == 2 || !m_parallelFiles.empty()) {
        if (AfxMessageBox(kOverwriteParallel, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    SetBinChoice(*this, kTitleParallel);
    if (!SelectMultipleFiles()) return;
    m_parallelFiles.clear();
    StartSeries(*this, 2);
}

void CEcDoc::OnGraphicsAdddatatooverlay() {
    if (GraphicsBlocked()) return;
    AddToSeries(*this, kTitleAddOverlay, 1);
}

void CEcDoc::OnGraphicsAdddatatoparallel() {
    if (GraphicsBlocked()) return;
    AddToSeries(*this, kTitleAddParallel, 2);
}

int CEcDoc::OpenFirstSeriesFile() {
    if (m_nSeriesFiles <= 1) {
        AfxMessageBox(kNeedTwoFiles, MB_OK | MB_ICONERROR);
        return 0;
    }
    ParseSelectedFiles();
    m_strSeriesList = m_strSeriesRest;
    --m_nSeriesFiles;
    if (!OnOpenDocument(*this, m_strWorkPath)) return 0;
    SetTitle(DataFileDoc::FileNameOf(m_strWorkPath));
    return 1;
}

void CEcDoc::ReplotSeries(int which) {
    // The enable rule leaves Replot on during a run while the list holds files.
    if (GraphicsBlocked()) return;
    std::vector<std::string>* list = GetSeriesList(which);
    if (!list) return;
    std::vector<std::string> missing;
    for (size_t i = list->size(); i-- > 0;) {
        std::error_code ec;
        if (std::filesystem::exists((*list)[i], ec)) continue;
        missing.insert(missing.begin(), (*list)[i]);
        list->erase(list->begin() + long(i));
    }
    if (!missing.empty()) SeriesListChanged(*this, which);
    if (!missing.empty()) {
        std::string text = std::string(kFilesNotFound) + "\n\n";
        for (const std::string& m : missing) text += m + "\n";
        text += "\n";
        text += kPressCtrlC;
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
    m_nSeriesFiles = int(list->size());
    m_strSeriesList.clear();
    for (const std::string& f : *list) {
        if (!m_strSeriesList.empty()) m_strSeriesList += "|";
        m_strSeriesList += f;
    }
    m_strSeriesRest = m_strSeriesList;
    // With every file gone the data set is shown alone.
    ShowSeries(list->empty() ? 0 : which + 1);
}

void CEcDoc::ManageSeries(int which) {
    if (GraphicsBlocked()) return;
    std::vector<std::string>* list = GetSeriesList(which);
    if (!list) return;
    CFileList dlg;
    dlg.m_files.push_back(GetPathName());
    dlg.m_files.insert(dlg.m_files.end(), list->begin(), list->end());
    dlg.m_nMode = which;
    if (dlg.DoModal() != IDOK) return;
    std::vector<std::string> edited(dlg.m_files.begin() + (dlg.m_files.empty() ? 0 : 1),
                                    dlg.m_files.end());
    const bool changed = edited != *list;
    *list = std::move(edited);
    if (changed) SeriesListChanged(*this, which);
    if (!list->empty()) ReplotSeries(which);
}

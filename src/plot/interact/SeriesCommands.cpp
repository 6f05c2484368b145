// Graphics: the data set alone, overlaid with further data files, or beside them in panels;
// the pending series list the paint steps through and the two file lists saved with the data.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/PlotCommands.h"
#include "plot/interact/FileListDialog.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/SeriesRecordCache.h"
#include "plot/interact/InteractCommands.h"
#include "results/Derive.h"

using namespace Graphics;

bool DocRunState::GraphicsBlocked() const {
    return m_bRunning || Modes().Is(Mode::Simulation) || Modes().Is(Mode::CircuitEditor);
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
    std::vector<std::string>* list = GetSeriesList(doc, which);
    const size_t before = list->size();
    doc.m_strSeriesRest = doc.m_strSeriesList;
    for (int f = 0; f < doc.m_nSeriesFiles && !doc.m_strSeriesRest.empty(); ++f) {
        doc.ParseSelectedFiles();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(doc.m_strWorkPath, ec)) continue;
        if (which == 0 && IsDocumentFile(doc, doc.m_strWorkPath)) continue;
        if (which == 0)
            AddFileToOverlayList(doc);
        else
            AddFileToParallelList(doc);
    }
    doc.m_strSeriesRest = doc.m_strSeriesList;
    if (list->size() != before) SeriesListChanged(doc, which);
}

}  // namespace

void ShowSeries(CEcDoc& doc, int mode) {
    doc.ClearResultMarkers();
    // Data a technique chosen anew left behind are drawn as their own file would be: shown
    // alone, they are shown as they are, not derived again from the next run's empty setup.
    if (mode == 0 && doc.HoldsDataOfAnotherRun()) {
        // Their display, derived by their own parameters: a processed result shown before
        // the change gives way to the stored values, as Present Data always does.
        Derive::DisplayHeldData(doc);
        doc.m_nDisplayMode = 0;
        doc.UpdateAllViews();
        return;
    }
    doc.PrepareDisplayData();
    if (Disp::ShownEnd(doc.m_data) > Disp::FirstShownPoint(doc.m_data)) {
        // The data set alone is shown as its derivation chose: a form of two quantities (Bode)
        // in its two panels.
        if (mode != 0) doc.m_nDisplayMode = mode;
        if (mode == 1 || mode == 2) ListSeriesFiles(doc, mode - 1);
        doc.UpdateAllViews();
    } else {
        doc.ShowError(kErrNoData);
    }
}

void OnGraphicsPresentdataplot(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_PRESENTDATAPLOT)) return;
    ShowSeries(doc, 0);
}

namespace {

void SetBinChoice(CEcDoc& doc, const char* title) {
    doc.m_strFileFilter = kBinFilter;
    doc.m_strFileDialogTitle = title;
}

// Overlay Plots and Parallel Plots after their first steps: a document without data takes
// the first selected file as its data set.
void StartSeries(CEcDoc& doc, int mode) {
    if (doc.HasNoData() && !OpenFirstSeriesFile(doc)) return;
    ShowSeries(doc, mode);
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
    ShowSeries(doc, mode);
}

}  // namespace

void OnGraphicsOverlayplots(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_OVERLAYPLOTS)) return;
    SetBinChoice(doc, kTitleOverlay);
    if (!doc.SelectMultipleFiles()) return;
    doc.m_overlayFiles.clear();
    doc.m_parallelFiles.clear();
    StartSeries(doc, 1);
}

void OnGraphicsParallelplots(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_PARALLELPLOTS)) return;
    if (doc.m_nDisplayMode == 2 || !doc.m_parallelFiles.empty()) {
        if (AfxMessageBox(kOverwriteParallel, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    SetBinChoice(doc, kTitleParallel);
    if (!doc.SelectMultipleFiles()) return;
    doc.m_parallelFiles.clear();
    StartSeries(doc, 2);
}

void OnGraphicsAdddatatooverlay(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_ADDDATATOOVERLAY)) return;
    AddToSeries(doc, kTitleAddOverlay, 1);
}

void OnGraphicsAdddatatoparallel(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_ADDDATATOPARALLEL)) return;
    AddToSeries(doc, kTitleAddParallel, 2);
}

int OpenFirstSeriesFile(CEcDoc& doc) {
    if (doc.m_nSeriesFiles <= 1) {
        AfxMessageBox(kNeedTwoFiles, MB_OK | MB_ICONERROR);
        return 0;
    }
    doc.ParseSelectedFiles();
    doc.m_strSeriesList = doc.m_strSeriesRest;
    --doc.m_nSeriesFiles;
    if (!OnOpenDocument(doc, doc.m_strWorkPath)) return 0;
    doc.SetTitle(DataFileDoc::FileNameOf(doc.m_strWorkPath));
    return 1;
}

void ReplotSeries(CEcDoc& doc, int which) {
    if (!RuleLetsAct(doc, which == 0 ? AppIds::ID_GRAPHICS_REPLOTOVERLAY : AppIds::ID_GRAPHICS_REPLOTPARALLEL))
        return;
    std::vector<std::string>* list = GetSeriesList(doc, which);
    if (!list) return;
    std::vector<std::string> missing;
    for (size_t i = list->size(); i-- > 0;) {
        std::error_code ec;
        if (std::filesystem::exists((*list)[i], ec)) continue;
        missing.insert(missing.begin(), (*list)[i]);
        list->erase(list->begin() + long(i));
    }
    if (!missing.empty()) SeriesListChanged(doc, which);
    if (!missing.empty()) {
        std::string text = std::string(kFilesNotFound) + "\n\n";
        for (const std::string& m : missing) text += m + "\n";
        text += "\n";
        text += kPressCtrlC;
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
    doc.m_nSeriesFiles = int(list->size());
    doc.m_strSeriesList.clear();
    for (const std::string& f : *list) {
        if (!doc.m_strSeriesList.empty()) doc.m_strSeriesList += "|";
        doc.m_strSeriesList += f;
    }
    doc.m_strSeriesRest = doc.m_strSeriesList;
    // With every file gone the data set is shown alone.
    ShowSeries(doc, list->empty() ? 0 : which + 1);
}

void ManageSeries(CEcDoc& doc, int which) {
    if (!RuleLetsAct(doc, which == 0 ? AppIds::ID_GRAPHICS_MANAGEOVERLAY : AppIds::ID_GRAPHICS_MANAGEPARALLEL))
        return;
    std::vector<std::string>* list = GetSeriesList(doc, which);
    if (!list) return;
    CFileList dlg;
    dlg.m_files.push_back(doc.GetPathName());
    dlg.m_files.insert(dlg.m_files.end(), list->begin(), list->end());
    dlg.m_nMode = which;
    if (dlg.DoModal() != IDOK) return;
    std::vector<std::string> edited(dlg.m_files.begin() + (dlg.m_files.empty() ? 0 : 1),
                                    dlg.m_files.end());
    const bool changed = edited != *list;
    *list = std::move(edited);
    if (changed) SeriesListChanged(doc, which);
    if (!list->empty()) ReplotSeries(doc, which);
}

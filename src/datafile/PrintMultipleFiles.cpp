// File/Print Multiple Files: each chosen data file on a page of its own, in one print job.
#include <memory>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/EcView.h"
#include "results/DataRecord.h"

using namespace DataFileDoc;

void CEcDoc::OnFilePrintmultiplefiles() {
    if (m_bRunning || g_bCircuitEditMode) return;
    m_strFileFilter = DataFileTexts::kOpenFilters;
    m_strFileDialogTitle = "Print Multiple Files";
    if (!SelectMultipleFiles()) return;
    // Every file is read first: one that fails is reported and left out, not a blank page.
    std::vector<std::unique_ptr<DataRecord>> records;
    std::vector<std::string> names;
    const int files = m_nSeriesFiles;
    for (int i = 0; i < files && !m_strSeriesRest.empty(); ++i) {
        ParseSelectedFiles();
        auto record = std::make_unique<DataRecord>();
        if (!ReadRecord(m_strWorkPath, record->m_file, m_bShowErrors)) continue;
        PrepareRecordDisplayData(*record);
        records.push_back(std::move(record));
        names.push_back(FileTitleOf(m_strWorkPath));
    }
    if (records.empty()) return;

    // A view of its own draws each record as the print of the document's window would.
    CEcView view(*this);
    m_bPrintingPermitted = 1;
    const int printed = CurrentUi().PrintPages(
        m_strFileDialogTitle, true, false, int(records.size()), [&](int page, DrawContext& dc) {
            m_bBatchPrint = 1;
            m_batchFileName = names[size_t(page)];
            view.m_pPrintRecord = records[size_t(page)].get();
            view.PrintOnto(dc);
            view.m_pPrintRecord = nullptr;
            m_bBatchPrint = 0;
            return m_bPrintingPermitted != 0;  // a refused portrait page ends the job
        });
    m_batchFileName.clear();
    if (printed < 0) {
        MessageBeep(0);
        ShowMessage(DataFileTexts::kPrintFailed, DataFileTexts::kCaptionError,
                    MB_OK | MB_ICONWARNING);
    }
}

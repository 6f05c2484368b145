// File/Print Multiple Files: each chosen data file on a page of its own, in one print job.
#include <memory>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "datafile/DataRecord.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"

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

    // The plot layer draws the pages; without it there is nothing to print with.
    const auto print = RecordPagePrinter();
    if (!print) return;
    std::vector<DataRecord*> pages;
    for (const auto& record : records) pages.push_back(record.get());
    const int printed = print(*this, m_strFileDialogTitle, pages, names);
    if (printed < 0) {
        MessageBeep(0);
        ShowMessage(DataFileTexts::kPrintFailed, DataFileTexts::kCaptionError,
                    MB_OK | MB_ICONWARNING);
    }
}

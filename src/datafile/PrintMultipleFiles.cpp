// File/Print Multiple Files: each chosen data file on a page of its own, in one print job.
#include <memory>
#include <vector>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "datafile/DataRecord.h"
#include "datafile/FileCommands.h"
#include "datafile/SelectionKept.h"
#include "platform/PrintFailure.h"
#include "platform/Ui.h"

using namespace DataFileDoc;

void OnFilePrintmultiplefiles(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_PRINTMULTIPLEFILES)) return;
    const SelectionKept kept(doc);
    doc.m_strFileFilter = DataFileTexts::kOpenFilters;
    doc.m_strFileDialogTitle = "Print Multiple Files";
    if (!doc.SelectMultipleFiles()) return;
    // Every file is read first: one that fails is reported and left out, not a blank page.
    std::vector<std::unique_ptr<DataRecord>> records;
    std::vector<std::string> names;
    const int files = doc.m_nSeriesFiles;
    for (int i = 0; i < files && !doc.m_strSeriesRest.empty(); ++i) {
        doc.ParseSelectedFiles();
        auto record = std::make_unique<DataRecord>();
        if (!ReadRecord(doc.m_strWorkPath, record->m_file, doc.m_bShowErrors)) continue;
        doc.PrepareRecordDisplayData(*record);
        records.push_back(std::move(record));
        names.push_back(FileTitleOf(doc.m_strWorkPath));
    }
    if (records.empty()) return;

    // The plot layer draws the pages; without it there is nothing to print with.
    const auto print = RecordPagePrinter();
    if (!print) return;
    std::vector<DataRecord*> pages;
    for (const auto& record : records) pages.push_back(record.get());
    const int printed = print(doc, doc.m_strFileDialogTitle, pages, names);
    if (printed < 0) {
        MessageBeep(0);
        std::string text = DataFileTexts::kPrintFailed;
        if (const std::string& why = LastPrintFailure(); !why.empty()) text += "\n" + why;
        ShowMessage(text, DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
    }
}

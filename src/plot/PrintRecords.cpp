#include "plot/PrintRecords.h"

#include "app/DocPlotState.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/EcView.h"

int PrintRecordPages(CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names) {
    CEcView view(doc);
    PlotStateOf(doc).m_bPrintingPermitted = 1;
    const int printed = CurrentUi().PrintPages(
        title, true, false, int(records.size()), [&](int page, DrawContext& dc) {
            PlotStateOf(doc).m_bBatchPrint = 1;
            PlotStateOf(doc).m_batchFileName = names[size_t(page)];
            view.m_pPrintRecord = records[size_t(page)];
            view.PrintOnto(dc);
            view.m_pPrintRecord = nullptr;
            PlotStateOf(doc).m_bBatchPrint = 0;
            return PlotStateOf(doc).m_bPrintingPermitted !=
                   0;  // a refused portrait page ends the job
        });
    PlotStateOf(doc).m_batchFileName.clear();
    return printed;
}

void RegisterPlotSteps() {
    DataFileDoc::RecordPagePrinter() = &PrintRecordPages;
}

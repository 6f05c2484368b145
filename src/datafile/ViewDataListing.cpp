// View/Data Listing: the document's data set in the Data List window.
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"

void OnViewDatalisting(CEcDoc& doc) {
    if (doc.m_bRunning || g_bCircuitEditMode) return;
    // The listing gives the stored data: a curve processed without Override is not among them,
    // and the user, who sees that curve, is told.
    if (DataFileDoc::ShowsUnstoredResult(doc))
        ShowMessage(DataFileTexts::kListedNotShown, DataFileTexts::kCaptionWarning,
                    MB_OK | MB_ICONINFORMATION);
    ListData(doc, 0);
}

// View/Data Listing: the document's data set in the Data List window.
#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"

void OnViewDatalisting(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_VIEW_DATALISTING)) return;
    // The listing gives the stored data: a curve processed without Override is not among them,
    // and the user, who sees that curve, is told.
    if (DataFileDoc::ShowsUnstoredResult(doc))
        ShowMessage(DataFileTexts::kListedNotShown, DataFileTexts::kCaptionWarning,
                    MB_OK | MB_ICONINFORMATION);
    ListData(doc, 0);
}

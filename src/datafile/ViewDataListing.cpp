// View/Data Listing: the document's data set in the Data List window.
#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"

void OnViewDatalisting(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_VIEW_DATALISTING)) return;
    ListData(doc, 0);
}

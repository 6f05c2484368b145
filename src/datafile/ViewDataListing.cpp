// View/Data Listing: the document's data set in the Data List window.
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"

void OnViewDatalisting(CEcDoc& doc) {
    if (doc.m_bRunning || g_bCircuitEditMode) return;
    ListData(doc, 0);
}

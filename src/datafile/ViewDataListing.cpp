// View/Data Listing: the document's data set in the Data List window.
#include "app/EcDoc.h"
#include "app/Globals.h"

void CEcDoc::OnViewDatalisting() {
    if (m_bRunning || g_bCircuitEditMode) return;
    ListData(0);
}

// Listings of the techniques this build does not offer; only a record filled by a test
// reaches them, since every caller passes the technique gate first.
#include "export/ListData.h"

void CListData::WriteProbeImages() {}
void CListData::WriteBattery() {}
void CListData::WriteHoldTimes() {}

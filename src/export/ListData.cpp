#include "export/ListData.h"

void CListData::List(int) {
    (void)m_doc;
}

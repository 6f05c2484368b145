#include "export/ListData.h"

#include "app/Globals.h"

std::vector<CListData::Request>& CListData::Requested() {
    static std::vector<Request> requests;
    return requests;
}

namespace {
void Record(const CListData& l) {
    CListData::Request r;
    r.screen = l.m_bScreen;
    r.textFile = l.m_strTextFile;
    r.dataFile = l.m_strDataFile;
    r.separator = l.m_nSeparator;
    r.technique = l.m_record.m_data.TechniqueId;
    r.points = l.m_record.m_data.PointCount;
    r.xValues = l.m_record.m_rawX.size();
    r.yValues = l.m_record.m_rawY.size();
    r.header = l.m_record.m_strHeader;
    CListData::Requested().push_back(r);
}
}  // namespace

void CListData::List(int mode) {
    (void)m_doc;
    m_bScreen = mode == 0 ? 1 : 0;
    Record(*this);
}

int CListData::WriteTextFile() {
    m_bScreen = 0;
    m_nSeparator = g_nTextSeparator;
    Record(*this);
    return 1;
}

int CListData::DoModal() {
    m_bScreen = 1;
    Record(*this);
    return 1;
}

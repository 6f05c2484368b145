#pragma once
#include <string>
#include <vector>

#include "datafile/DataFile.h"

class CEcDoc;

// The text listing of a data set: with m_bScreen 1 it is shown in the Data List dialog,
// with 0 written to m_strTextFile. The record holds the data set it lists (parameters,
// strings and the k x N values read), the text-format separator of the write and the data
// file name. The listing itself is not built yet: each request is recorded.
class CListData {
public:
    explicit CListData(CEcDoc& doc) : m_doc(doc) {}
    void List(int mode);
    // Writes the listing of the record to m_strTextFile; 1 on success.
    int WriteTextFile();
    int DoModal();

    int m_bScreen = 0;
    std::string m_strTextFile, m_strDataFile;
    int m_nSeparator = 0;
    CDataFile m_record;

    // Every listing requested so far (tests clear it).
    struct Request {
        int screen = 0;
        std::string textFile, dataFile;
        int separator = 0;
        int technique = 0, points = 0;
        size_t xValues = 0, yValues = 0;
        std::string header;
    };
    static std::vector<Request>& Requested();

private:
    CEcDoc& m_doc;
};

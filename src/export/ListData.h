#pragma once

class CEcDoc;

// The text listing of a document's data set: mode 1 writes it to the document's text path,
// mode 0 shows it in the Data List dialog. Nothing is written yet.
class CListData {
public:
    explicit CListData(CEcDoc& doc) : m_doc(doc) {}
    void List(int mode);

private:
    CEcDoc& m_doc;
};

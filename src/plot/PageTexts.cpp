// The texts a page draws beside its data, taken from what the page draws: a printed file's
// record holds its own header, captions and placed texts, so the document is not dressed in
// them while its page prints.
#include <algorithm>
#include <cstring>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataRecord.h"
#include "plot/ViewPaint.h"

PageTexts PageTextsOf(const CEcDoc& doc, const DataRecord* record) {
    PageTexts t;
    if (record) {
        const CDataFile& file = record->m_file;
        t.header = file.m_strHeader;
        t.captions[0] = file.m_strGraphCaption1;
        t.captions[1] = file.m_strGraphCaption2;
        t.captions[2] = file.m_strGraphCaption3;
        t.captions[3] = file.m_strGraphCaption4;
        t.captions[4] = file.m_strGraphCaption5;
        const int count = std::clamp(file.m_nAnnotationCount, 0, 50);
        for (int i = 0; i < count; ++i) {
            const DataAnnotation& from = file.m_annotations[i];
            DocDataSet::Annotation& a = t.annotations.emplace_back();
            a.words[0] = from.kind;
            a.words[1] = from.rotation;
            std::memcpy(&a.words[2], &from.x, 4);
            std::memcpy(&a.words[3], &from.y, 4);
            a.text = from.text;
        }
        return t;
    }
    const DocDataSet& set = DataSetOf(doc);
    t.header = set.m_strHeader;
    t.captions[0] = set.m_strGraphCaption1;
    t.captions[1] = set.m_strGraphCaption2;
    t.captions[2] = set.m_strGraphCaption3;
    t.captions[3] = set.m_strGraphCaption4;
    t.captions[4] = GraphPrefs().refElectrode;
    const int count = std::clamp(set.m_nAnnotationCount, 0, 50);
    t.annotations.assign(set.m_annotations, set.m_annotations + count);
    return t;
}

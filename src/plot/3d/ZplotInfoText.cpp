/*
 * Composes the 3-D plot's title and its panel text. ZplotInfoText picks the names and the note
 * from the document and hands them to ZplotInfoLines, which works on its arguments alone. Each
 * line after the first brings its own leading line feed, so the text ends without one. The value
 * lines come from two tables walked in order, with the impedance mode between them.
 */
#include "plot/3d/ZplotInfoText.h"

#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/NoteMarks.h"
#include "platform/TextFormat.h"
#include "plot/3d/Plot3DTexts.h"
#include "plot/3d/DataHeaderTexts.h"

namespace {

using B = const EcParamBlock&;

// A labelled value line, printed with "%g" when its condition holds.
struct ValueLine {
    const char* label;
    float (*value)(B);
    bool (*when)(B);
};

// The lambdas capture nothing, so they convert to the plain function pointers of ValueLine; the
// expression sees the data set as d.
#define V(expr) [](B d) -> float { return expr; }
#define W(expr)       \
    [](B d) -> bool { \
        (void)d;      \
        return expr;  \
    }
// clang-format off
const ValueLine kHead[] = {
    {"Init E (V) = ",             V(d.InitE),     W(true)},
    {"High Freq (Hz) = ",         V(d.HighFreq),  W(true)},
    {"Low Freq (Hz) = ",          V(d.LowFreq),   W(true)},
};
// A Cycles line shows when the scan reaches into its decade: 100000 Hz down to 0.05 Hz gives the
// first two, as 0.05 is not below 0.01f. The f suffixes matter, because 0.1f widened to double is
// slightly above 0.1 and a HighFreq of 0.1f would then pass the first test.
const ValueLine kTail[] = {
    {"Amplitude (V) = ",          V(d.Amplitude), W(true)},
    {"RDE Rate (rpm) = ",         V(d.RdeRate),   W(d.RdeRunOn != 0 && d.RdeRate >= 10)},
    {"Ru Corr (ohm) = ",          V(d.RuCorr),    W(d.RuCorr != 0)},
    {"Cd Corr (F) = ",            V(d.CdCorr),    W(d.CdCorr != 0)},
    {"Quiet Time (s) = ",         V(d.QuietTime), W(true)},
    {"Cycles (.1-1Hz) = ",        V(d.Cycles2),   W(d.LowFreq < 1 && d.HighFreq > 0.1f)},
    {"Cycles (.01-.1Hz) = ",      V(d.Cycles3),   W(d.LowFreq < 0.1f && d.HighFreq > 0.01f)},
    {"Cycles (.001-.01Hz) = ",    V(d.Cycles4),   W(d.LowFreq < 0.01f && d.HighFreq > 0.001f)},
    {"Cycles (.0001-.001Hz) = ",  V(d.Cycles5),   W(d.LowFreq < 0.001f)},
};
// clang-format on
#undef V
#undef W

// A mode outside 0 to 2 is settled by the ImpFtMode flag, so mode 7 with the flag set gives "Imp
// FT".
const char* ImpedanceMode(B d) {
    switch (d.ImpMode) {
        case 0:
            return "Imp FT";
        case 1:
            return "Imp SF";
        case 2:
            return "Imp GS";
        default:
            return d.ImpFtMode ? "Imp FT" : "Imp SF";
    }
}

void AddLines(std::string& text, B d, const ValueLine* begin, const ValueLine* end) {
    for (const ValueLine* l = begin; l != end; ++l)
        if (l->when(d)) text += "\n" + std::string(l->label) + Format("%g", double(l->value(d)));
}

}  // namespace

std::string ZplotTitleText(const CEcDoc& doc) {
    return DataSetOf(doc).m_strHeader;
}

std::string ZplotInfoLines(const EcParamBlock& d, const std::string& tech,
                           const std::string& file, const std::string& note, bool overflowed) {
    // The range test below guards the table index: month 12 reads entry 11, while 0 or 13 would
    // fall outside.
    const int month = d.DateTime2;
    std::string text = month >= 1 && month <= 12 ? ViewTexts::kMonthNames[month - 1]
                                                 : std::string(Plot3DTexts::kNoMonth) + " ";
    text += Format("%d, %d", d.DateTime3, d.DateTime1);
    text += Format(ViewTexts::kTimeFormat, d.DateTime4, d.DateTime5, d.DateTime6);
    text += "\n" + std::string(ViewTexts::kTechPrefix) + tech;
    text += "\n" + std::string(ViewTexts::kFilePrefix) + file;
    // The shown data's run marks, as the 2-D header gives them.
    if (overflowed || NoteMarks::Has(note, NoteMarks::kOverflowLead))
        text += "\n" + std::string(ViewTexts::kOverflowLine);
    if (NoteMarks::Has(note, NoteMarks::kBadLead))
        text += "\n" + std::string(ViewTexts::kBadReadingsLine);
    AddLines(text, d, std::begin(kHead), std::end(kHead));
    text += "\n" + std::string(ImpedanceMode(d));
    AddLines(text, d, std::begin(kTail), std::end(kTail));
    return text;
}

std::string ZplotInfoText(const CEcDoc& doc) {
    const DocDataSet& set = DataSetOf(doc);
    // The overflow flag stays at its default of false here, so a printed record shows only the
    // marks in its note.
    if (PlotStateOf(doc).m_bBatchPrint)
        return ZplotInfoLines(set.m_data, set.m_strDataTechShortName,
                              PlotStateOf(doc).m_batchFileName, set.m_strDataNote);
    return ZplotInfoLines(set.m_data, set.m_strTechShortName, FileNamesOf(doc).m_strDataName,
                          set.m_strDataNote, set.DataOverflowed());
}

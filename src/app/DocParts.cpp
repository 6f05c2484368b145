// The document's parts, reached from the document by code that includes only the parts.
#include "app/DocMacro.h"
#include "app/EcDoc.h"

// CEcDoc inherits from the part types returned from here down to the probe state, so these returns
// are implicit upcasts: the reference names the part inside the document, copies nothing and is
// valid only while the document lives. The conversion needs the full class definition, so code
// that sees only the forward declaration has to call these functions.
DocDataSet& DataSetOf(CEcDoc& doc) { return doc; }
// A const document selects this overload and yields a const part, so read-only access cannot turn
// into a write on the way.
const DocDataSet& DataSetOf(const CEcDoc& doc) { return doc; }
DocViews& ViewsOf(CEcDoc& doc) { return doc; }
const DocViews& ViewsOf(const CEcDoc& doc) { return doc; }
DocRunState& RunStateOf(CEcDoc& doc) { return doc; }
const DocRunState& RunStateOf(const CEcDoc& doc) { return doc; }
DocPlotState& PlotStateOf(CEcDoc& doc) { return doc; }
const DocPlotState& PlotStateOf(const CEcDoc& doc) { return doc; }
DocAnalysis& AnalysisOf(CEcDoc& doc) { return doc; }
const DocAnalysis& AnalysisOf(const CEcDoc& doc) { return doc; }
DocProcSettings& ProcSettingsOf(CEcDoc& doc) { return doc; }
const DocProcSettings& ProcSettingsOf(const CEcDoc& doc) { return doc; }
DocCvSimSettings& CvSimSettingsOf(CEcDoc& doc) { return doc; }
const DocCvSimSettings& CvSimSettingsOf(const CEcDoc& doc) { return doc; }
DocFileNames& FileNamesOf(CEcDoc& doc) { return doc; }
const DocFileNames& FileNamesOf(const CEcDoc& doc) { return doc; }
DocCommands& CommandsOf(CEcDoc& doc) { return doc; }
const DocCommands& CommandsOf(const CEcDoc& doc) { return doc; }
DocEngines& EnginesOf(CEcDoc& doc) { return doc; }
const DocEngines& EnginesOf(const CEcDoc& doc) { return doc; }
DocRunSettings& RunSettingsOf(CEcDoc& doc) { return doc; }
const DocRunSettings& RunSettingsOf(const CEcDoc& doc) { return doc; }
DocProbeState& ProbeStateOf(CEcDoc& doc) { return doc; }
const DocProbeState& ProbeStateOf(const CEcDoc& doc) { return doc; }
// The way back is a downcast that nothing checks at run time: the part must be the base subobject
// of a live CEcDoc. For a part that stands alone or was copied out of a document, the behaviour is
// undefined. The cast also moves the address from the part to the start of the document where the
// two differ, so DocOf(DataSetOf(doc)) is doc again.
CEcDoc& DocOf(DocDataSet& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocDataSet& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocViews& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocViews& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocCommands& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocCommands& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocEngines& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocEngines& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocRunState& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocRunState& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocRunSettings& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocRunSettings& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocProbeState& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocProbeState& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocPlotState& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocPlotState& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocAnalysis& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocAnalysis& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocProcSettings& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocProcSettings& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocCvSimSettings& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocCvSimSettings& part) { return static_cast<const CEcDoc&>(part); }
CEcDoc& DocOf(DocFileNames& part) { return static_cast<CEcDoc&>(part); }
const CEcDoc& DocOf(const DocFileNames& part) { return static_cast<const CEcDoc&>(part); }
// The macro state is a member, not a base, so it is returned by name and no DocOf here leads back
// from it: code that also needs the document must keep its own reference.
MacroState& MacroOf(CEcDoc& doc) { return doc.m_macro; }

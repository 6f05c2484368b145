#pragma once

struct DocDataSet;
struct DocFileNames;
struct DocPlotState;
struct DocRunSettings;
struct EcParamBlock;

// CEcDoc::SetDefaultParameters, CopySetupToData and CopyDataToSetup on the document's parts:
// the parameter block operations plus the run settings, plot words, texts and arrays that go
// with them. Array copies are bounded by the data set's capacity. Without `arrays` the copy
// leaves the data arrays alone (a new document's are all zero on both sides). The document
// resets its own simulation and probe words itself.
void DocSetDefaultParameters(DocDataSet& set, DocRunSettings& run, DocPlotState& plot,
                             DocFileNames& names);
void DocCopySetupToData(DocDataSet& set, DocRunSettings& run, bool arrays = true);
// The same with the arrays copied over their first `points` values only (a paint that put
// another file's values in the data set and puts the set back: nothing reads past them).
void DocCopySetupToData(DocDataSet& set, DocRunSettings& run, long points);
void DocCopyDataToSetup(DocDataSet& set, DocRunSettings& run, bool arrays = true);
// The setup set's parameters taken as the data's own without the copy into the data set: a
// run whose data are saved before they are shown (a batch's runs, a channel of a
// multi-channel run).
void DocTakeRunParams(DocDataSet& set, const DocRunSettings& run);
// How data a technique chosen anew left shown are shown (Graph Options: Current Density, area,
// segments, display form, axes), set in their own parameters; the next run's setup set keeps
// its technique's. Nothing is taken while the setup set still describes the stored values.
void DocTakeHeldDisplay(DocDataSet& set, const EcParamBlock& shown);

#pragma once
#include <functional>
#include <string>
#include <vector>

class CEcDoc;
class CEcView;
struct CvFitViewState;
class DataRecord;
class DrawContext;

// Prints each record on a page of its own, in one print job titled `title`, through a view
// of its own as the print of the document's window would draw it; `names` are the file
// titles the pages name. Returns what the print job returns (negative when it failed).
int PrintRecordPages(const CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names);

// The data a technique chosen anew left in the document (the setup set made over for the
// next run), drawn onto `dc` by `view` as what they are: as their own file would be drawn, with
// their technique, parameters and texts. `fit` and `runCvFit` are a fit armed in the window,
// which the page starts as the window's own page would. False when the document holds no such
// data.
// `held` is the record HeldDataRecord derived (nullptr: nothing held).
bool DrawHeldData(const CEcDoc& doc, CEcView& view, DrawContext& dc, DataRecord* held,
                  CvFitViewState* fit, const std::function<void()>& runCvFit);
// The record of the data held in `doc`, derived for `view` when what it is derived from changed
// (nullptr: the document holds no such data). The view keeps it; the document is only read.
DataRecord* HeldDataRecord(const CEcDoc& doc, CEcView& view);

// Held data derived from the stored arrays in this process so far (tests read it): once for
// every change of what they are derived from, never for a paint alone.
long HeldRecordDerivations();

// Sets the plot's steps in the folders below (the pages of Print Multiple Files).
void RegisterPlotSteps();

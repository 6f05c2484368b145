#pragma once
#include <functional>
#include <string>
#include <vector>

class CEcDoc;
class CEcView;
class DataRecord;
class DrawContext;

// Prints each record on a page of its own, in one print job titled `title`, through a view
// of its own as the print of the document's window would draw it; `names` are the file
// titles the pages name. Returns what the print job returns (negative when it failed).
int PrintRecordPages(const CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names);

// The data a technique chosen anew left in the document (the setup set made over for the
// next run), drawn onto `dc` by `view` as what they are: as their own file would be drawn, with
// their technique, parameters and texts. `runCvFit` starts a fit armed in the window, as the
// window's own page would. False when the document holds no such data.
bool DrawHeldData(CEcDoc& doc, CEcView& view, DrawContext& dc,
                  const std::function<void()>& runCvFit);

// Held data derived from the stored arrays in this process so far (tests read it): once for
// every change of what they are derived from, never for a paint alone.
long HeldRecordDerivations();

// Sets the plot's steps in the folders below (the pages of Print Multiple Files).
void RegisterPlotSteps();

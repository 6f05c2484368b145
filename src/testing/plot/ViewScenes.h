#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plot/PlotScenes.h"
#include "testing/plot/MapRecordReader.h"

class CEcDoc;

// Pages of the document's plot window over fixture documents, for review and for stored
// primitive lists: one page per offered technique and display form, the overlay, parallel
// and two-quantity plots, inserted texts and a data set far above the drawn-point cap.
const std::vector<PlotScene>& ViewScenes();
// The scenes that show one technique and display form in its own plot (each has a stored
// primitive list).
std::vector<std::string> TechniqueViewScenes();
// Draws the named scene as the view draws it: a screen pass on a screen context, the print
// protocol (one landscape page, or the refusal of a portrait one) on a printer context.
// `textColumn` false keeps the parameter and result column off. Process-wide settings the
// scene changes are put back. 0 for an unknown name.
int DrawViewScene(const std::string& name, DrawContext& dc, bool textColumn = true);
// The fixture document of a scene that needs no further files (a technique scene or
// "huge-ca"), derived and ready to draw; null for other names.
std::unique_ptr<CEcDoc> ViewSceneDocument(const std::string& name);

// Further data files held in memory, by path, as the overlay and parallel scenes read them.
class SceneReader : public MapReader {
public:
    // The document's setup set, texts and acquisition arrays as the data file at `path`.
    void Add(const std::string& path, const CEcDoc& doc);
};
// Names the document's further files: the first with its folder, the others as that folder's.
void SelectFiles(CEcDoc& doc, const std::string& folder, const std::vector<std::string>& names);

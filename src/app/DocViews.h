#pragma once
#include <vector>

class CEcDoc;
class ViewSurface;

// The document's views: surfaces its data are painted into.
struct DocViews {
    void AddView(ViewSurface* view);
    void RemoveView(ViewSurface* view);
    const std::vector<ViewSurface*>& Views() const { return m_views; }
    // Invalidates every view surface (one coalesced render pass each, never synchronous).
    void UpdateAllViews();

private:
    std::vector<ViewSurface*> m_views;
};

DocViews& ViewsOf(CEcDoc& doc);
const DocViews& ViewsOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocViews& part);
const CEcDoc& DocOf(const DocViews& part);

#pragma once
// The view's context menu resource as data: six pop-ups chosen by position, and the bitmaps
// of their items.
#include <vector>

#include "platform/Ui.h"

class CEcDoc;
class CommandTable;

namespace ContextMenu {

enum Popup { kPlotPopup = 0, kBeforeRun, kDuringRun, kAfterRun, kParallel, kExitOnly };

// Pop-up `which` of menu 861 as loaded (before a builder changes it).
std::vector<MenuItem> LoadPopup(int which);
// The bitmap resource of a command's item; 0 for commands without one.
int BitmapOf(int command);
// Inserts `item` before the item of command `before` (at the end when there is none).
void InsertBefore(std::vector<MenuItem>& menu, int before, MenuItem item);
MenuItem* Find(std::vector<MenuItem>& menu, int command);
void Remove(std::vector<MenuItem>& menu, int command);
// The image shown when the item carries no check mark, or in place of the mark.
void SetItemBitmap(std::vector<MenuItem>& menu, int command);
void SetItemCheckBitmap(std::vector<MenuItem>& menu, int command);
// The view commands 33120 to 33124: they act on the view that showed the menu last.
void AddViewCommands(CEcDoc& doc, CommandTable& table);

}  // namespace ContextMenu

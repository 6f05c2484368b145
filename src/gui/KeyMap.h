#pragma once
// Qt's keys as the PC set-1 scan codes the view's key handler works on. Scan codes name
// physical keys, so a key of the number pad gives its arrow's code whatever NumLock says.
// Native scan codes are not used: they differ between X11 and Wayland and the offscreen
// platform reports none.
namespace KeyMap {

// The scan code of a key (Qt::Key with Qt::KeyboardModifiers), 0 for keys the view ignores.
int ScanCode(int qtKey, int qtModifiers);

}  // namespace KeyMap

/*
 * Fills a widget's input callbacks so that its events reach the handlers of a core view. Each
 * callback holds the view weakly and locks it for the length of one call, so input that arrives
 * after the view is gone is dropped and the callbacks never keep it alive.
 */
#include "gui/ViewInputHooks.h"

#include <QGuiApplication>

#include "gui/ImageSurface.h"
#include "gui/KeyMap.h"
#include "gui/ViewWidget.h"
#include "plot/EcView.h"

namespace {

// Other buttons and modifiers, such as Alt, set no bit.
unsigned Flags(int buttons, int modifiers) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= kMK_LBUTTON;
    if (buttons & Qt::RightButton) f |= kMK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= kMK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= kMK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= kMK_CONTROL;
    return f;
}

// Fill in what a callback's arguments leave out: a move brings no modifiers, a wheel turn neither
// buttons nor modifiers.
int HeldButtons() { return int(QGuiApplication::mouseButtons()); }
int Modifiers() { return int(QGuiApplication::keyboardModifiers()); }

}  // namespace

void ConnectViewInput(ViewWidget& widget, std::weak_ptr<CEcView> weak) {
    ViewInput& in = widget.input;
    ViewWidget* w = &widget;
    // The core's cursor for the circuit editor and the 3-D plots; else the arrow, which the
    // move handler then replaces.
    auto askCursor = [w](CEcView& v) {
        if (!v.OnSetCursor()) w->Surface().SetCursor(ViewCursor::Shape(CursorKind::Arrow));
    };
    in.press = [weak](int button, int x, int y, int modifiers) {
        auto v = weak.lock();
        if (!v) return;
        // The pressed button is added so that its own flag is set whatever the held state says:
        // left with Shift gives kMK_LBUTTON | kMK_SHIFT.
        const unsigned f = Flags(HeldButtons() | button, modifiers);
        if (button == Qt::LeftButton) v->OnLButtonDown(f, {x, y});
        if (button == Qt::RightButton) v->OnRButtonDown(f, {x, y});
        if (button == Qt::MiddleButton) v->OnMButtonDown(f, {x, y});
    };
    in.release = [weak](int button, int x, int y, int modifiers) {
        auto v = weak.lock();
        if (!v) return;
        // The released button is not added here: the flags tell which buttons stay down.
        const unsigned f = Flags(HeldButtons(), modifiers);
        if (button == Qt::LeftButton) v->OnLButtonUp(f, {x, y});
        if (button == Qt::RightButton) v->OnRButtonUp(f, {x, y});
        if (button == Qt::MiddleButton) v->OnMButtonUp(f, {x, y});
    };
    in.doubleClick = [weak](int button, int x, int y, int modifiers) {
        auto v = weak.lock();
        if (!v) return;
        const unsigned f = Flags(HeldButtons() | button, modifiers);
        if (button == Qt::LeftButton) v->OnLButtonDblClk(f, {x, y});
        if (button == Qt::RightButton) v->OnRButtonDblClk(f, {x, y});
    };
    in.move = [weak, askCursor](int x, int y, int buttons) {
        auto v = weak.lock();
        if (!v) return;
        // Must come before OnMouseMove, or the arrow fallback would overwrite the cursor that
        // handler sets.
        askCursor(*v);
        v->OnMouseMove(Flags(buttons, Modifiers()), {x, y});
    };
    in.enter = [weak, askCursor] {
        if (auto v = weak.lock()) askCursor(*v);
    };
    in.wheel = [weak](int delta, int x, int y) {
        if (auto v = weak.lock())
            v->OnMouseWheel(Flags(HeldButtons(), Modifiers()), short(delta), {x, y});
    };
    in.key = [weak](int key, int modifiers) {
        auto v = weak.lock();
        const int scan = KeyMap::ScanCode(key, modifiers);
        // A scan code of 0 means no key for the view, and nothing is sent.
        if (v && scan) v->OnKeyDown(0, 1, unsigned(scan));
    };
    in.contextMenu = [weak, w](int x, int y, bool keyboard) {
        auto v = weak.lock();
        if (!v) return;
        if (keyboard) {
            v->OnContextMenu({-1, -1});
            return;
        }
        // Unlike the mouse handlers, this one gets screen coordinates: corner (300, 200) and click
        // (40, 25) give (340, 225).
        const POINT corner = w->Surface().ScreenOrigin();
        v->OnContextMenu({corner.x + x, corner.y + y});
    };
}

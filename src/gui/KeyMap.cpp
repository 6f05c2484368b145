/*
 * Turns a Qt key into a scan code by searching a fixed table, with the modifiers used only to tell
 * number pad digits and period from the same keys elsewhere.
 */
#include "gui/KeyMap.h"

#include <Qt>

namespace KeyMap {

namespace {

struct Row {
    int key;
    // False matches with or without the keypad modifier.
    bool keypadOnly;  // the number pad's digit keys
    int scan;
};

// clang-format off
constexpr Row kKeys[] = {
    {Qt::Key_Escape,    false, 1},
    {Qt::Key_R,         false, 19},
    {Qt::Key_T,         false, 20},
    {Qt::Key_A,         false, 30},
    {Qt::Key_F,         false, 33},
    {Qt::Key_L,         false, 38},
    {Qt::Key_Backslash, false, 43},
    {Qt::Key_C,         false, 46},
    {Qt::Key_B,         false, 48},
    {Qt::Key_Slash,     false, 53},
    {Qt::Key_Up,        false, 72},
    {Qt::Key_Left,      false, 75},
    {Qt::Key_Right,     false, 77},
    {Qt::Key_Down,      false, 80},
    {Qt::Key_Insert,    false, 82},
    {Qt::Key_Delete,    false, 83},
    {Qt::Key_8,         true,  72},
    {Qt::Key_4,         true,  75},
    {Qt::Key_6,         true,  77},
    {Qt::Key_2,         true,  80},
    {Qt::Key_0,         true,  82},
    {Qt::Key_Period,    true,  83},
};
// clang-format on

}  // namespace

int ScanCode(int qtKey, int qtModifiers) {
    const bool keypad = (qtModifiers & Qt::KeypadModifier) != 0;
    // No key has two rows, so their order is free. Key_8 with the keypad modifier gives 72, like
    // Key_Up; without it, 0.
    for (const Row& r : kKeys)
        if (r.key == qtKey && (!r.keypadOnly || keypad)) return r.scan;
    return 0;
}

}  // namespace KeyMap

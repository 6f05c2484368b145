#pragma once
#include <memory>

class CEcView;
class ViewWidget;

// Connects the widget's input to the core view's handlers: Qt's buttons and modifiers become
// the framework's flags, keys their scan codes, a keyboard context menu the point (-1, -1).
void ConnectViewInput(ViewWidget& widget, std::weak_ptr<CEcView> view);

#pragma once
// The scripted Ui of the GUI tests, but modal dialogs run in the real Qt host: the next
// queued action sees the shown host, works its widgets and ends it (without one the dialog
// is cancelled).
#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>

#include "gui/DialogHost.h"
#include "platform/ScriptedUi.h"

class HostedUi : public ScriptedUi {
public:
    std::deque<std::function<void(DialogHost&)>> shown;
    int DoModal(Dialog& d) override {
        dialogs.push_back(d.Caption());
        std::function<void(DialogHost&)> act;
        if (!shown.empty()) {
            act = std::move(shown.front());
            shown.pop_front();
        }
        QTimer::singleShot(0, [act] {
            auto* host = qobject_cast<DialogHost*>(QApplication::activeModalWidget());
            if (!host) return;
            if (act)
                act(*host);
            else
                static_cast<QDialog*>(host)->reject();
        });
        return DialogHost::RunModal(d, nullptr);
    }
};

#pragma once
// A data file opened in a window of its own at the largest data length, as the benchmarks that
// paint a large record open it.
#include <memory>
#include <string>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "plot/EcView.h"
#include "testing/ProgramParts.h"

struct OpenedWindow {
    std::unique_ptr<CEcDoc> doc;
    std::unique_ptr<CEcView> view;
    bool Open(const std::string& path) {
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        g_nDataLengthSetting = 7;
        doc = std::make_unique<CEcDoc>();
        if (!doc->Initialize() || !OnOpenDocument(*doc, path)) return false;
        view = std::make_unique<CEcView>(*doc);
        return true;
    }
    // The view goes before the document it shows.
    void Close() {
        view.reset();
        doc.reset();
    }
    ~OpenedWindow() { Close(); }
};

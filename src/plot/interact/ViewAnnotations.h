#pragma once
// What the Insert Text dialog edits for the view: one text on the plot and the inserted-text
// style.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/DrawContext.h"

struct InsertTextFields {
    float x = 0, y = 0;  // data units
    std::string text;
    int rotation = 0;  // degrees
    LogFont font;
    uint32_t color = 0;
    int size = 10;
    int show = 1;  // inserted texts drawn with the plot
    uint32_t custom[16] = {};
};

// The Insert Text dialog on the fields: it shows them and gives them back on OK; IDOK or
// IDCANCEL.
int RunInsertTextDialog(InsertTextFields& f);

// What a double click opens; tests install their own.
extern std::function<int(InsertTextFields&)> g_runInsertTextDialog;

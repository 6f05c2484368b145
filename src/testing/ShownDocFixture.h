#pragma once
// Document fixtures that read what the program shows of a data set: the text file View/Data
// Listing writes and the texts the plot window paints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"
#include "testing/FileBytes.h"

// The lines of a text, each without the CR of a CR LF end.
inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

class ListingDocFixture : public DocFixture {
protected:
    // The text the listing writes of `d` into `name` in the fixture's folder.
    std::string ListingText(CEcDoc& d, const std::string& name = "listing.txt") {
        d.m_strTextPath = Home() + "/" + name;
        EXPECT_EQ(ListData(d, 1), 1);
        return FileText(d.m_strTextPath);
    }
    std::vector<std::string> Listing(CEcDoc& d) { return TextLines(ListingText(d)); }
};

// The same, with the plot window's settings, colours and fonts as the program starts them.
class PlotDocFixture : public ListingDocFixture {
protected:
    void SetUp() override {
        ListingDocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetDefaultColors();
        SetDefaultFonts();
    }
};

// The same with the result panel on.
class ShownDocFixture : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
        GraphPrefs().showResult = 1;
    }
    // The texts of a paint of the document's plot window: axes, parameters and results.
    std::vector<std::string> Paint(CEcDoc& d) {
        CEcView view(d);
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);  // a new view's first paint only lays the window out
        view.OnDraw(rec);
        return rec.Texts();
    }
};

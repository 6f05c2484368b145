#pragma once
// A document on the program's main road: its runs go to the software instrument behind a
// pseudo-terminal on the host's clock (the test is skipped where none can be opened), and each
// run is saved with its text copy.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RandlesCell.h"
#include "app/Globals.h"
#include "testing/run/DocOnInstrument.h"

class MainRoad : public DocOnInstrument {
protected:
    void TearDown() override {
        g_bSaveTextToo = 0;
        DocOnInstrument::TearDown();
    }
    // An instrument whose clock runs 20 times fast (a Randles cell of 100 ohm, 1 kohm and
    // 1 uF in place of the diffusion cell when `randles`), linked over the pseudo-terminal;
    // every run saved with its text copy.
    void LinkSavingRuns(bool randles) {
        emu::Config config;
        config.speedFactor = 20;
        MakeInstrument(config);
        if (randles) cell->UseRandles(emu::RandlesParams());
        ASSERT_TRUE(LinkOverPty());
        g_bLinkOK = 1;
        g_bAutoSave = 1;
        g_bSaveTextToo = 1;
    }
    // The text copy saved beside the run's file, and what it holds.
    std::filesystem::path SavedTextPath() const {
        std::filesystem::path text(doc->m_strSavePath);
        text.replace_extension(".txt");
        return text;
    }
    std::string SavedListing() const {
        std::ifstream in(SavedTextPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

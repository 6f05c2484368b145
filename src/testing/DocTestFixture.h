#pragma once
// A test bed for documents of the whole program: the application's test bed with every
// folder's part installed, as the program does at start, and the link's state reset.
#include "cvsim/CvFitEngine.h"
#include "impsim/ImpCircuit.h"
#include "link/LinkGlobals.h"
#include "macro/Macro.h"
#include "testing/AppDocFixture.h"
#include "testing/ProgramParts.h"

class DocFixture : public AppDocFixture {
protected:
    void SetUp() override {
        RegisterProgramParts();
        AppDocFixture::SetUp();
        ResetLinkGlobals();
    }
    void TearDown() override {
        AppDocFixture::TearDown();
        ResetLinkGlobals();
    }
};

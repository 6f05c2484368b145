#pragma once
// Runs of the galvanostatic loops through the run sequence against the software instrument
// and its emulated cell, on virtual time.
#include "testing/run/DcLoopFixture.h"
#include "loops/GalvanostaticRunLoops.h"
#include "loops/testing/ClosedForm.h"

class GalvanostaticLoopFixture : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterGalvanostaticRunLoops();
    }
};

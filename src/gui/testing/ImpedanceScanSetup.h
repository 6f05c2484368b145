#pragma once
// Test support: a single-frequency A.C. impedance scan set up in a document, and the software
// instrument's Randles cell (100 ohm, 1 kohm, 1 uF) on a pseudo-terminal.
#include <cstdint>

#include "RandlesCell.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "techniques/TechniqueName.h"
#include "testing/run/EmulatedCellRig.h"

// highHz down to lowHz at six points a decade, 5 mV at 0 V, no quiet time; segment 0 shows
// Nyquist, 1 Bode.
inline void SetImpedanceScan(CEcDoc& doc, float highHz, float lowHz, int segment) {
    for (EcParamBlock* b : {&DataSetOf(doc).NextRunParams(SetupWriter::TestBed),
                            &DataSetOf(doc).DataSetParams(DataSetWriter::TestBed)}) {
        b->TechniqueId = 14;
        b->ImpMode = 1;  // single frequency
        b->HighFreq = highHz;
        b->LowFreq = lowHz;
        b->Amplitude = 0.005f;
        b->InitE = 0;
        b->QuietTime = 0;
        Disp::DisplayForm(*b) = segment;
        for (int32_t* p :
             {&b->PointsPerDecade10M, &b->PointsPerDecade1M, &b->PointsPerDecade100k,
              &b->PointsPerDecade10k, &b->PointsPerDecade1k, &b->PointsPerDecade100,
              &b->PointsPerDecade10, &b->PointsPerDecade1, &b->PointsPerDecade0_1,
              &b->PointsPerDecade0_01, &b->PointsPerDecade0_001, &b->PointsPerDecade0_0001})
            *p = 6;
    }
    CTechniqueName names;
    names.m_nTechnique = 14;
    names.LoadNames();
    DataSetOf(doc).m_strTechShortName = names.m_strShortName;
    DataSetOf(doc).m_strTechLongName = names.m_strLongName;
}

// The instrument at twenty times speed (the host's waits stay real) serving the Randles cell
// as COM1; 0 when no pseudo-terminal can be opened.
inline int ServeRandlesOnPty(EmulatedCellRig& rig) {
    emu::Config config;
    config.speedFactor = 20;
    rig.MakeInstrument(config);
    rig.cell->UseRandles(emu::RandlesParams());
    return rig.ServeOnPty();
}

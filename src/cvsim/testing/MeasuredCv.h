#pragma once
// A voltammogram of the shared kernel held by a document as a measured CV, and the document's
// simulation settings for the couple "A + e = B": what a CV fit starts from.
#include <cstdint>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "cvsim/CvKernel.h"

// The kernel's voltammogram of `in` as the document's stored CV: the sweep from highE down
// to lowE and back in the kernel's potential steps, its potentials and currents, the setup
// copied to the data.
inline void StoreMeasuredCv(CEcDoc& doc, const CvKernelInputs& in, const CvKernel& k) {
    const int n = k.m_nPoints;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 0;
    s.InitE = s.HighE = in.m_highE;
    s.LowE = in.m_lowE;
    s.ScanRate = in.m_scanRate;
    Disp::Segments(s) = int(in.m_sweepSegments);
    s.SampleInterval = k.m_stepE;
    s.PointCount = n;
    for (int i = 0; i < n; ++i) {
        doc.NewStoredValues().x[size_t(i)] = k.m_potential[size_t(i)];
        doc.NewStoredValues().y[size_t(i)] = k.m_current[size_t(i)];
    }
}

// "A + e = B" in the document's simulation settings: 1 mM of A, a rate constant of 1 cm/s,
// 5 uF, and the formal potential, alpha and both species' D given (the fit's start).
inline void SetOneElectronMechanism(CEcDoc& doc, float eo, float alpha, float diffusion = 1e-5f) {
    doc.m_strMechanism = "A + e = B\r\n";
    doc.m_nSimSystem = 0;
    doc.m_nSimMechCount1 = 2;
    doc.m_nSimMechCount2 = 1;
    doc.m_nSimCodes[1] = 'A';
    doc.m_nSimCodes[2] = 'B';
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) doc.m_nSimMatrix[c] = int16_t(line[c]);
    doc.m_fSimTableA[1] = 1;
    doc.m_fSimTableB[1] = eo;
    doc.m_fSimTableC[1] = alpha;
    doc.m_fSimTableD[1] = 0.001f;
    doc.m_fSimTableE[1] = doc.m_fSimTableE[2] = diffusion;
    doc.m_fSimCapacitance = 5;
    doc.m_bSimDimensionless = 0;
}

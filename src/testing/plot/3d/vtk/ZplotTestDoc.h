#pragma once
// A document holding an A.C. impedance data set of a Randles cell (Rs 10 ohm, Rct 100 ohm,
// Cdl 20 uF) scanned from 100 kHz down to 0.1 Hz at 10 points per decade, from the closed
// form, shown as the interactive 3-D plot.
#include <cmath>
#include <complex>

#include "app/DisplayFields.h"
#include "plot/interact/InteractCommands.h"
#include "testing/DocTestFixture.h"
#include "plot/3d/ImpPlot3DScenes.h"

class ZplotDocFixture : public DocFixture {
protected:
    static constexpr int kRandlesPoints = 61;

    // A document with n points of frequency freq(i) and impedance z(i), its display choice
    // the interactive 3-D plot and its sources built by the document's rule.
    template <class Freq, class Imp>
    CEcDoc& ImpedanceDoc(int n, Freq freq, Imp z, int type = 0) {
        CEcDoc& doc = NewDoc();
        for (EcParamBlock* b : {&doc.NextRunParams(SetupWriter::TestBed),
                                &doc.DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = 14;
            b->PointCount = n;
            Disp::FirstShownPoint(*b) = 0;
            Disp::ShownEnd(*b) = n;
        }
        for (int i = 0; i < n; ++i) {
            doc.NewStoredValues().x[i] = float(freq(i));
            doc.NewStoredValues().y[i] = float(z(i).real());
            doc.NewStoredValues().y[n + i] = float(z(i).imag());
        }
        doc.m_strHeader = "Randles cell: Rs 10 \u03a9, Rct 100 \u03a9, Cdl 20 \u00b5F";
        doc.m_nGraphWordB = 4;
        doc.m_iVtkZplotType = type;
        ApplyZplotRule(doc);
        return doc;
    }
    CEcDoc& RandlesDoc(int type = 0) {
        return ImpedanceDoc(
            kRandlesPoints, [](int i) { return RandlesCellPoint(i, kRandlesPoints).first; },
            [](int i) { return RandlesCellPoint(i, kRandlesPoints).second; }, type);
    }
};

#pragma once
// Test fixture of the derivation tests: a document with small arrays and a scripted Ui.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "app/DisplayFields.h"

class DeriveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        ui = std::make_unique<ScriptedUi>();
        Allocate(512);
    }
    void TearDown() override {
        ui.reset();
        ResetGlobalsForTests();
    }

    void Allocate(int capacity) {
        doc.m_nCapacity = capacity;
        auto cleared = [capacity] { return DocArray(new float[size_t(capacity)]()); };
        doc.TakeStoredArrays(cleared(), cleared());
        for (auto* p : {&doc.m_pDataX, &doc.m_pDataY, &doc.m_pAuxX, &doc.m_pAuxY}) *p = cleared();
    }

    // A data set of technique `id` with n points: the setup set and the data set agree, as
    // after a run.
    void Technique(int id, int n) {
        doc.NextRunParams(SetupWriter::TestBed) = EcParamBlock{};
        doc.m_nDisplayMode = 0;
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
        doc.NextRunParams(SetupWriter::TestBed).PointCount = n;
        Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 1.0f;
        Disp::QcmF0(doc.NextRunParams(SetupWriter::TestBed)) = 8e6f;
        Disp::FirstShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 1;
        Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 1;
        Sync();
    }
    void Sync() { doc.DataSetParams(DataSetWriter::TestBed) = doc.m_setup; }

    // The stored arrays to write a data set into (new values: the generation moves).
    float* ax() { return doc.NewStoredValues().x; }
    float* ay() { return doc.NewStoredValues().y; }
    float* dx() { return doc.m_pDataX.get(); }
    float* dy() { return doc.m_pDataY.get(); }
    int First() const { return Disp::FirstShownPoint(doc.m_data); }
    int End() const { return Disp::ShownEnd(doc.m_data); }

    CEcDoc doc;
    std::unique_ptr<ScriptedUi> ui;
};

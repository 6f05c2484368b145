#pragma once
// Documents with a recorded data set and a view surface, for the Graphics command tests.
#include <cmath>
#include <memory>
#include <utility>

#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "datafile/DataFileFormat.h"
#include "testing/plot/ViewScenes.h"
#include "datafile/FileCommands.h"

// The lines a recorded paint drew in colour `c`: how much of a curve of that colour it drew.
inline size_t LinesIn(const RecordingDrawContext& rec, COLORREF c) {
    size_t k = 0;
    for (const auto& p : rec.Primitives())
        if (p.kind == RecordingDrawContext::Kind::Line && p.pen.color == c) ++k;
    return k;
}

class InteractFixture : public DocFixture {
protected:
    static constexpr std::pair<int, const char*> kScenes[] = {
        {0, "cv"},          {1, "lsv"},       {3, "tafel"},        {4, "ca-cottrell"},
        {5, "cc-anson"},    {12, "be-charge"}, {14, "imp-nyquist"}, {17, "impt"},
        {26, "ocpt"},       {28, "impe-mott-schottky"}};

    // A document of technique `id` with a view whose redraw requests the test can see. The
    // offered techniques read a fixture data set of the plot window's scenes from a file;
    // the others hold `n` points of a small sweep.
    CEcDoc& DocWith(int id, int n = 40) {
        for (auto [tech, scene] : kScenes) {
            if (tech != id) continue;
            std::unique_ptr<CEcDoc> fixture = ViewSceneDocument(scene);
            const std::string path = Home() + "/" + scene + ".bin";
            fixture->m_nSaveMode = 1;
            fixture->m_strSavePath = path;
            EXPECT_EQ(SaveDataAs(*fixture), 1);
            fixture.reset();
            CEcDoc& d = NewDoc();
            EXPECT_EQ(OnOpenDocument(d, path), 1);
            return Watch(d);
        }
        CEcDoc& d = NewDoc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
        d.SetDefaultParameters();
        d.NextRunParams(SetupWriter::TestBed).PointCount = n;
        Disp::FirstShownPoint(d.NextRunParams(SetupWriter::TestBed)) = 0;
        Disp::ShownEnd(d.NextRunParams(SetupWriter::TestBed)) = n;
        const long k = StoredValuesPerArray(d.m_setup);
        for (long i = 0; i < k; ++i) {
            d.NewStoredValues().x[size_t(i)] = 0.5f - 0.01f * float(i % n);
            d.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(0.3f * float(i));
        }
        d.CopySetupToData();
        d.PrepareDisplayData();
        return Watch(d);
    }
    CEcDoc& Watch(CEcDoc& d) {
        d.AddView(&view);
        DrainPostedCalls();
        m_passes = view.PassCount();
        ui->boxes.clear();
        return d;
    }
    // Runs the next dialog captioned `caption` with `script`.
    void Next(const std::string& caption, ScriptedUi::DialogScript script) {
        ui->QueueDialog(caption, std::move(script));
    }
    // A render pass was asked for since the document was made (or since the last look).
    bool Redrawn() {
        DrainPostedCalls();
        const bool drawn = view.PassCount() > m_passes;
        m_passes = view.PassCount();
        return drawn;
    }
    OffscreenViewSurface view;
    int m_passes = 0;
};

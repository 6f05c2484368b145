// The other series' parameter dialogs in the real dialog host: one class per family with
// sample values, every control of its table shown, as evidence pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>

#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "techniques/SeriesDialog.h"
#include "variants/series/SeriesRegistry.h"

namespace {

TEST(SeriesDialogsOnQt, OneClassPerFamilyShowsEveryControl) {
    const char* const classes[] = {"CCv27",  "CCv24C", "CCv2600C", "CDdpa23",  "CCa23C",  "CCa24E",
                                   "CCa27",  "CCc23B", "CBe26",    "CAcv27A",  "CDnpv2902", "CDpa27",
                                   "CDpv24", "CDpv27A", "CCp32",   "CCpcr26B", "CCpcs",
                                   "CLsv2502D", "CLsv23A", "CLsv24", "CLsv27A", "CLsv32", "COcpt31", "CSonic23B",
                                   "CIT25C", "CIt2602B", "CIt27A", "CIt32", "CSwv2902", "CSwv27A", "CSwv31",
                                   "CScv24B", "CNpv2902", "CNpv27A", "CNpv31",
                                   "CSecm26", "CSecm26B", "CSc26", "CPac26", "CPxc26B",
                                   "CPsa26B", "CHmv24", "CTafel23A", "CShacv23B", "CImpt24", "CFtacv27B", "CTpa23", "CTpa27A", "CIpad",
                                   "CStep23C", "CStep27A", "CSsf27A", "CSstep"};
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        std::unique_ptr<CSeriesDialog> dlg = CreateSeriesDialog(name);
        ASSERT_NE(dlg, nullptr);
        dlg->FillSamples();
        if (std::string(name) == "CAcv27A") *dlg->IntMember("m_bSecondHarmonic") = 1;
        DialogHost host(*dlg, nullptr);
        host.Init();
        host.resize(host.sizeHint());
        host.show();
        QApplication::processEvents();
        for (const SeriesMemberRow& r : SeriesRows(dlg->Spec())) {
            if (r.kind == SRowKind::Member) continue;
            QWidget* w = host.ControlWidget(r.id);
            ASSERT_NE(w, nullptr) << r.member << " " << r.id;
            // What a class hides is absent from the picture, its frame and label with it.
            const bool hidden = std::find(dlg->Spec().hidden.begin(), dlg->Spec().hidden.end(), r.id) !=
                                dlg->Spec().hidden.end();
            EXPECT_EQ(w->isVisible(), !hidden) << r.member << " " << r.id;
        }
        if (std::string(name) == "CAcv27A") {
            EXPECT_EQ(host.windowTitle().toStdString(), "2nd Harmonic AC Voltammetry Parameters");
        }
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(std::string("dialog-") + name + ".png"))));
        host.hide();
    }
}

// A check box shows the caption its control text holds, also when a dialog changes it.
TEST(SeriesDialogsOnQt, CheckBoxCaptionFollowsItsText) {
    std::unique_ptr<CSeriesDialog> dlg = CreateSeriesDialog("CCa24E");
    ASSERT_NE(dlg, nullptr);
    DialogHost host(*dlg, nullptr);
    host.Init();
    auto* box = qobject_cast<QCheckBox*>(host.ControlWidget(1063));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Swap electrodes when one step and one hold, and SI >=0.001s");
    dlg->SetDlgItemText(1063, "Swap Electrode 1 and 2");
    EXPECT_EQ(box->text().toStdString(), "Swap Electrode 1 and 2");
}

}  // namespace

// The other series' parameter dialogs in the real dialog host: one class per family with
// sample values, every control of its table shown, as evidence pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogHost.h"
#include "platform/Dialog.h"
#include "gui/HostedUi.h"
#include "gui/testing/GuiTestBed.h"
#include "techniques/SeriesDialog.h"
#include "series/SeriesRegistry.h"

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
                                   "CStep23C", "CStep27A", "CSsf27A", "CSstep", "CImp22A", "CImp23C"};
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

// Opens `name` with sample values and walks it with real Tab key presses from the focus it
// opens with, round to that control again (a radio group stands as the id of its first button).
// `allEnabled` enables the controls the sample values disable, so that Tab reaches each.
std::vector<int> TabWalk(const char* name, bool allEnabled = false) {
    std::unique_ptr<CSeriesDialog> dlg = CreateSeriesDialog(name);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return {};
    dlg->FillSamples();
    DialogHost host(*dlg, nullptr);
    host.Init();
    if (allEnabled)
        for (const ControlDef& d : dlg->Controls())
            if (QWidget* w = d.id > 0 ? host.ControlWidget(d.id) : nullptr) w->setEnabled(true);
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    const auto focusedId = [&] {
        for (const ControlDef& d : dlg->Controls()) {
            if (d.id > 0 && host.ControlWidget(d.id) == QApplication::focusWidget()) return d.id;
            for (int button : d.optionIds)
                if (host.ControlWidget(button) == QApplication::focusWidget()) return d.id;
        }
        return 0;
    };
    std::vector<int> walked{focusedId()};
    while (walked.size() < 80) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(focusedId());
        if (walked.back() == walked.front()) break;
    }
    host.hide();
    return walked;
}

// The open circuit potential dialogs open on Run Time and Tab walks the template's order (Run
// Time, Sample Interval, the two limits, the class's extra controls, the buttons), not the
// exchange order (which still reports a bad High E Limit first; see the headless tests).
TEST(SeriesDialogsOnQt, OpenCircuitDialogsTabInTheirTemplatesOrder) {
    const int kOk = 1, kCancel = 2, kHelp = 57670;
    struct Case {
        const char* name;
        std::vector<int> tab;  // from the focus on opening, round to the first control again
        bool middleOpen;       // the channel block between the limits and OK is not spelled out
    };
    const Case cases[] = {
        {"COcpt28", {158, 138, 149, 150, kOk, kCancel, kHelp, 158}, false},
        {"COcpt23a", {158, 138, 149, 150, kOk, kCancel, kHelp, 158}, false},
        {"COcpt23", {158, 149, 150, kOk, kCancel, kHelp, 158}, false},
        {"COcpt21A", {158, 138, 149, 150, kOk, kCancel, kHelp, 1113, 158}, false},
        {"COcpt21b", {158, 138, 149, 150, kOk, kCancel, kHelp, 1113, 158}, false},
        {"COcpt31", {158, 138, 149, 150, 1012, 1701, 1697, 526, 1702, 1698, 527, 1703, 1699, 528, 1704, 1700, 530,
                     kOk, kCancel, kHelp, 158}, false},
        {"COcpt32", {158, 138, 149, 150, kOk, kCancel, kHelp, 158}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> walked = TabWalk(c.name);
        if (!c.middleOpen) {
            EXPECT_EQ(walked, c.tab);
            continue;
        }
        ASSERT_GT(walked.size(), c.tab.size());
        EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + 4), std::vector<int>(c.tab.begin(), c.tab.begin() + 4));
        EXPECT_EQ(std::vector<int>(walked.end() - 4, walked.end()), std::vector<int>(c.tab.end() - 4, c.tab.end()));
    }
}

// Dialogs whose members are exchanged in another order than their controls read: Tab walks the
// controls as the template lays them out (the sweep or i-t block first, the electrodes row by
// row, options, lists placed after Help), while a bad value is still reported in exchange
// order (see the headless tests).
TEST(SeriesDialogsOnQt, DialogsTabInTheirTemplatesOrderNotTheExchangeOrder) {
    const int kOk = 1, kCancel = 2, kHelp = 57670;
    const std::vector<int> buttons{kOk, kCancel, kHelp};
    const std::vector<int> channels{1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752};
    const std::vector<int> rows27{522, 510, 521, 1199, 535, 511, 524, 1200, 532, 512, 525, 1201, 523, 513, 526, 1202,
                                  536, 514, 527, 1203, 533, 515, 528, 1204, 529, 516, 530, 1205};
    const auto cat = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> out;
        for (const std::vector<int>& p : parts) out.insert(out.end(), p.begin(), p.end());
        out.push_back(out.front());  // round to the first control again
        return out;
    };
    const std::vector<int> itE2{134, 138, 158, 139, 377, 321, 522, 510, 521, 523};
    const std::vector<int> hmv{134, 135, 153, 155, 157, 154, 465, 139, 321};
    const std::vector<int> shacv{134, 135, 153, 154, 157, 156, 139};
    struct Case {
        const char* name;
        std::vector<int> tab;
    };
    const Case cases[] = {
        {"CLsv27A", cat({{134, 135, 137, 138, 139, 321, 1012, 1449, 201}, rows27, {541, 1760, 517, 531, 1206}, buttons})},
        {"CLsv27", cat({{134, 135, 137, 138, 139, 321, 1012, 201}, rows27, {541, 1760, 517, 531, 1206}, buttons})},
        {"CLsv31", cat({{134, 135, 137, 138, 139, 321, 1012, 522, 510, 521, 1199, 535, 511, 524, 1200, 532, 512, 525, 1201,
                         1701, 1697, 526, 1702, 1698, 527, 1703, 1699, 528, 1704, 1700, 530, 1449, 201}, buttons})},
        {"CLsv32", cat({{134, 135, 137, 138, 321}, buttons, channels})},
        {"CIt32", cat({{134, 138, 158, 321}, channels, buttons})},
        {"CStep32", cat({{1076, 1072, 1077, 1075, 1080, 1081, 1084, 1085, 1088, 1089, 1092, 1093,
                          1094, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 128, 1095, 321},
                         channels, buttons})},
        {"CIT252C", cat({itE2, {1062, 1637, 1641, 1639, 1638, 1642, 1640}, buttons})},
        {"CIt2902", cat({itE2, buttons})},
        {"CIt2902A", cat({itE2, buttons})},
        {"CIt2902C", cat({itE2, buttons})},
        {"CIt24", cat({{134, 138, 158, 139, 321, 522, 510, 521, 523}, buttons})},
        {"CIt24A", cat({{134, 138, 158, 139, 377, 321, 522, 521, 510, 523, 1062}, buttons})},
        {"CIt24B", cat({itE2, {1062, 1111}, buttons})},
        {"CIt24C", cat({itE2, {1062}, buttons})},
        {"CIt2502", cat({itE2, {450}, buttons})},
        {"CIt2602", cat({itE2, {450}, buttons})},
        {"CIt2602B", cat({itE2, {1062}, buttons, {450}})},
        {"CHmv23", cat({hmv, buttons})},
        {"CHmv24", cat({hmv, buttons})},
        {"CHmv26B", cat({hmv, buttons})},
        {"CShacv23B", cat({shacv, {1338, 321, 523}, buttons})},
        {"CShacv23", cat({shacv, {321}, buttons})},
        {"CShacv24", cat({shacv, {321}, buttons})},
        {"CShacv29A", cat({shacv, {321, 523}, buttons})},
        {"CShacv29C", cat({shacv, {321, 523}, buttons})},
        {"CImp23C", cat({{134, 159, 469, 154, 139, 508, 507, 202, 1409, 466, 1068, 467, 1071, 468, 1072, 470, 1073, 471, 1074, 1338},
                         buttons, {279, 280, 281, 282, 1075, 1076, 1077, 1078, 1079}})},
        {"CImp23", cat({{134, 159, 469, 154, 139, 466, 467, 468, 470, 508, 507, 450}, buttons})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round from the table's first control (the scrolled tables still open on OK).
        std::vector<int> walked = TabWalk(c.name, true);
        ASSERT_GE(walked.size(), 2u);
        walked.pop_back();
        const auto first = std::find(walked.begin(), walked.end(), c.tab.front());
        ASSERT_NE(first, walked.end());
        std::rotate(walked.begin(), first, walked.end());
        walked.push_back(walked.front());
        EXPECT_EQ(walked, c.tab);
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

// "Manual" of the impedance dialog opens its band dialog in a nested host, on the parent's
// bands; its OK brings a band back and clears "Automatic". Both windows are saved.
TEST(SeriesDialogsOnQt, ManualSensitivityOpensInANestedHost) {
    RegisterSeriesDialogs();
    HostedUi ui;
    std::unique_ptr<CSeriesDialog> dlg = CreateSeriesDialog("CImp26D");
    ASSERT_NE(dlg, nullptr);
    dlg->FillSamples();
    for (int b = 0; b < 11; ++b) *dlg->IntMember("m_iBandSens", b) = 0;
    *dlg->IntMember("m_iBandSens", 4) = 6;
    DialogHost host(*dlg, nullptr);
    host.Init();
    host.resize(host.sizeHint());
    host.show();
    QApplication::processEvents();
    auto* automatic = qobject_cast<QCheckBox*>(host.ControlWidget(508));
    ASSERT_NE(automatic, nullptr);
    EXPECT_FALSE(automatic->isChecked());
    bool shown = false;
    ui.shown.push_back([&](DialogHost& child) {
        shown = true;
        EXPECT_EQ(child.windowTitle().toStdString(), "Manual Sensitivity Setting");
        auto* band4 = qobject_cast<QComboBox*>(child.ControlWidget(512));
        ASSERT_NE(band4, nullptr);
        EXPECT_EQ(band4->currentIndex(), 6);
        EXPECT_EQ(band4->count(), 14);
        child.resize(child.sizeHint());
        QApplication::processEvents();
        EXPECT_TRUE(child.grab().save(QString::fromStdString(EvidencePath("dialog-CImpSns22A-from-CImp26D.png"))));
        band4->setCurrentIndex(0);
        auto* band9 = qobject_cast<QComboBox*>(child.ControlWidget(517));
        ASSERT_NE(band9, nullptr);
        band9->setCurrentIndex(3);
        static_cast<QDialog&>(child).accept();
    });
    auto* manual = qobject_cast<QPushButton*>(host.ControlWidget(507));
    ASSERT_NE(manual, nullptr);
    manual->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(*dlg->IntMember("m_iBandSens", 4), 0);
    EXPECT_EQ(*dlg->IntMember("m_iBandSens", 9), 3);
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("dialog-CImp26D-after-manual.png"))));
    host.hide();
}

}  // namespace

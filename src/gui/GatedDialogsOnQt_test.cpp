// The further techniques' parameter dialogs in the real dialog host: every class with sample
// values, every control of its table shown, as evidence pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "techniques/SeriesDialog.h"
#include "series/GatedDialogs.h"

namespace {

TEST(GatedDialogsOnQt, EveryClassShowsEveryControl) {
    int shown = 0;
    for (const GatedDialogFamily& f : GatedDialogFamilies()) {
        for (const SeriesDialogSpec& s : f.tables) {
            SCOPED_TRACE(s.name);
            CSeriesDialog dlg(s);
            dlg.FillSamples();
            DialogHost host(dlg, nullptr);
            host.Init();
            host.resize(host.sizeHint());
            host.show();
            QApplication::processEvents();
            for (const SeriesMemberRow& r : SeriesRows(s)) {
                if (r.kind == SRowKind::Member) continue;
                QWidget* w = host.ControlWidget(r.id);
                ASSERT_NE(w, nullptr) << r.member << " " << r.id;
                EXPECT_TRUE(w->isVisible()) << r.member << " " << r.id;
            }
            EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(std::string("dialog-") + s.name + ".png"))));
            host.hide();
            ++shown;
        }
    }
    EXPECT_EQ(shown, 36);
}

}  // namespace

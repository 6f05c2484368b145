/*
 * Builds a dialog whose date is written once at opening, while its time is reread from the local
 * clock on each timer tick.
 */
#include "app/ClockDlg.h"

#include "platform/Clock.h"
#include "platform/TextFormat.h"

namespace {
constexpr const char* kMonths[12] = {"-Jan-", "-Feb-", "-Mar-", "-Apr-", "-May-", "-Jun-",
                                     "-Jul-", "-Aug-", "-Sep-", "-Oct-", "-Nov-", "-Dec-"};
}

std::string ClockDateText(const LocalDateTime& t) {
    // Months count from 1, so 3 picks kMonths[2], "-Mar-"; a month outside 1..12 gives "-" instead
    // of indexing outside the table.
    const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "-";
    return Format("%i", t.day) + month + Format("%i", t.year);
}

std::string ClockTimeText(const LocalDateTime& t) {
    return Format("%2.2d : %2.2d : %2.2d", t.hour, t.minute, t.second);
}

CClock::CClock() : Dialog(kResourceId, "Clock") {
    AddStatic("Date:");
    AddControl("", kDateId, ControlKind::EditText);
    AddStatic("Time:");
    AddControl("", kTimeId, ControlKind::EditText);
    AddButton("OK", 1);
}

bool CClock::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(kDateId, ClockDateText(GetLocalDateTime()));
    // Fills the time before the timer starts, so the field need not wait for the first tick.
    ShowTime();
    SetTimer(kTimerId, 500);
    return true;
}

void CClock::ShowTime() {
    SetDlgItemText(kTimeId, ClockTimeText(GetLocalDateTime()));
}

void CClock::OnTimer(int) {
    ShowTime();
}

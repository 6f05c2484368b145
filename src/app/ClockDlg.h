#pragma once
#include <string>

#include "platform/Dialog.h"

struct LocalDateTime;

// View/Clock: today's date and the running local time, refreshed twice a second.
class CClock : public Dialog {
public:
    CClock();
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void ShowTime();

    static constexpr int kResourceId = 141;
    static constexpr int kDateId = 277;
    static constexpr int kTimeId = 278;
    static constexpr int kTimerId = 2;
};

// "5-Mar-2024" and "09 : 05 : 03".
std::string ClockDateText(const LocalDateTime& t);
std::string ClockTimeText(const LocalDateTime& t);

/*
 * Keeps the C library's number conversions on a decimal point.
 */
#include "gui/ProgramLocale.h"

#include <clocale>

void UseDecimalPointForNumbers() {
    std::setlocale(LC_NUMERIC, "C");
}

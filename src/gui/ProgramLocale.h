#pragma once

// Called once the QApplication is made: it has taken the user's locale for the C library as
// well. Numbers in files, in the instrument's words and on screen keep a decimal point whatever
// that locale says, as the C library's conversions (strtod, printf, sscanf) are used for them;
// the rest of the user's locale (characters, Qt's own dialogs) stays.
void UseDecimalPointForNumbers();

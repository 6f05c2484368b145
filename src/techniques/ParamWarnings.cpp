/*
 * Beeps, then shows warning number code; a code outside 1 to 26 gives an empty text.
 */
#include "platform/Ui.h"
#include "techniques/Param23F.h"
#include "techniques/TechniqueTexts.h"

void CParam23F::ShowWarning(int code) {
    MessageBeep(MB_OK);
    const char* text = (code >= 1 && code <= 26) ? TechText::kWarnings[code - 1] : "";
    ShowMessage(text, TechText::kWarningCaption, MB_OK | MB_ICONWARNING);
}

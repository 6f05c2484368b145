/*
 * Scans the table in order for an exact match; several models share one code, so a code names no
 * single model.
 */
#include "link/ModelCodes.h"

int ModelCode(int model)
{
    struct Entry {
        int model, code;
    };
    static const Entry kTable[] = {
        {2300, 0x23}, {2304, 0x23}, {2360, 0x23}, {2600, 0x26}, {2610, 0x26}, {2620, 0x26},
    };
    for (const auto& e : kTable)
        if (e.model == model) return e.code;
    return 0;
}

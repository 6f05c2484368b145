#pragma once
// A further file's record derived for a view that draws it: the document is only read.

#include "app/DerivationMessages.h"
#include "results/RecordArrays.h"

namespace Derive {
// The raw arrays copied into the display arrays and derived there by the document's rules,
// as PrepareRecord does, but the zero-current potential a record's window works out stays the
// record's, and the view keeps what the derivation's messages told (`messagesShown`).
void PrepareRecordForView(const DocDataSet& set, const RecordInputs& in, const RecordArrays& record,
                          DerivationMessages& messagesShown);
}  // namespace Derive

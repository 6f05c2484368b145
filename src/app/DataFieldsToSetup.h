#pragma once

struct EcParamBlock;

// The block part of CopyDataBlockToSetup alone: the setup set takes the data set's fields and
// nothing else changes (a page drawn from a file's parameters leaves the document's and the
// process's settings as they are).
void CopyDataFieldsToSetup(const EcParamBlock& data, EcParamBlock& setup);

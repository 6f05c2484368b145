#pragma once
#include <cstddef>

// Makes the pages of [p, p + bytes) present for writing in one call, contents unchanged.
// Memory fresh from the system is otherwise made page by page as it is first written, one
// fault each (16,384 faults for 64 MiB); a loader about to fill a large block asks for it
// whole. Only the whole pages inside the range are touched; where the system cannot do it,
// nothing happens and the pages come as they are written.
void MakePagesPresent(void* p, size_t bytes);

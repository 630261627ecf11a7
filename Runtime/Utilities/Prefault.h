#pragma once

#include <cstddef>

// Maps in the pages of a fresh block that is about to be written whole, in one call, instead of taking
// one page fault per page at the first write. The contents stay as they are. Blocks under 64 KiB, and
// systems without the call, are left to fault in as they are written. True when the pages were mapped.
bool PrefaultForWriting(void* data, size_t bytes);

#pragma once
// Memory freed inside the heap goes back to the system only from its top; what was freed
// below memory still in use stays in the process until it is asked for again.

#include <cstdlib>  // which C library this is
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace meriskad {

// Hands the free pages of the heap back to the system, wherever they lie in it.
inline void giveFreedMemoryBack() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace meriskad

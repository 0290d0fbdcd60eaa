// How the library's own calls between its modules bind.
#pragma once

// KRNL_BOUND marks a function that the kernel's hot paths call from other modules of the
// library: inside the library those calls bind to its definition directly instead of going
// through the procedure linkage table. The name stays exported, so that tests and programs call
// it as before; a program's own definition of the name would no longer receive the library's
// calls, so only functions that no program defines for itself carry the mark.
#ifdef ORL_KRNL_LIBRARY
#define KRNL_BOUND __attribute__((visibility("protected")))
#else
#define KRNL_BOUND
#endif

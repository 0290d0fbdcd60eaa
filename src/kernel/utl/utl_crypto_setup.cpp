// The crypto library's setup for the process that loads the kernel, made before any other use of
// it: the library does not clean itself up when the process exits. A stopped kernel's task
// threads are left parked, never joined, and outlive the program's main; the library's clean-up
// at exit would free its tables (algorithm names, locks) under a task that had used them. The
// end of the process returns that memory.
#include <openssl/crypto.h>

namespace {

[[maybe_unused]] const bool g_crypto_setup = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace

// Start steps whose modules this kernel does not carry: the card loader finds nothing to load
// and shows no splash, and the boot logo is not drawn.
#include <cstdint>

#include "fil_krnl.h"
#include "sys_krnl.h"

void fil_auto_loader(void) {}

int32_t fil_ldr_splash_state(void) { return 0; }

void sys_boot_logo_show(void) {}

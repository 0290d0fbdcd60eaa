// Floating-point exception traps of task threads. The unit's tasks ran with invalid operation,
// division by zero, overflow and denormal operands unmasked; on the desktop this is a setting,
// off by default, because host libraries compute NaNs on purpose.
#pragma once

void plat_fpe_set_traps(bool on);   // the setting
bool plat_fpe_traps();
void plat_fpe_apply();              // applies the setting to the calling thread

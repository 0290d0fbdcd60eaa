// The region slots each process's tasks installed a mapping into. Every task library of the
// trainer lives in one program, so a library's slot outlives the process that filled it: when a
// process's address space goes, and when the kernel boots again, the slots it filled are emptied,
// so that no mapping of an ended run is ever taken for one of the new run.
#pragma once
#include <cstdint>

// Empties the slots process idx filled that still hold the mapping it installed.
void mem_usr_share_forget_proc(uint32_t idx);
// Boot: empties every slot of the previous run still holding its mapping, then forgets them all.
void mem_usr_share_boot(void);

// The alert database inside the kernel: its start-up, its reload from tag 9002, and the
// state that kernel code and tests look at.
#pragma once
#include <cstdint>

#include "sys_alrt_pvg.h"

extern "C" {
// Start-up (integrity task): an empty database, the airframe and maintenance headers from
// their registry stores, the empty database written to tag 9002.
void sys_alrt_init(void);
// Update hook of tag 9002: the database rebuilt from the other display's copy.
void sys_alrt_reload(uint32_t tag, uint32_t size);
// Active alerts, and the image that tag 9002 receives.
uint16_t sys_alrt_actv_cnt(void);
const SYS_alrt_database_type* sys_alrt_db(void);
}

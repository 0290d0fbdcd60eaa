// Airframe information files: a short XML description of the airframe and the software that
// the kernel keeps on each data card.
#pragma once
#include <cstdint>

enum : uint32_t { SYS_ARFRM_INFO_MAX = 1023 };

extern "C" {
// Writes "/airframe_info.xml" on both data cards where it differs (integrity task).
void sys_arfrm_info_write(void);
}

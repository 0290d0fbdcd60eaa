// Least forms of the modules that I/O process B calls and that are not built yet: each entry
// point does nothing or answers "none".
#include <cstring>

#include "iohub_b_modules.h"

extern "C" {
void iop_pvt_intf_reset_mapping(void) {}
void iop_zok_intf_reset_mapping(void) {}
void iop_mon_intf_reset_mapping(void) {}

void iohub_b_dspl_vers_chk(uint32_t) {}
void iohub_b_manifest_chk(uint32_t) {}
}

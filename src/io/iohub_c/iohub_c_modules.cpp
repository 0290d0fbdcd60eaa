// Least forms of the modules that I/O process C calls and that are not built yet: each entry
// point does nothing or answers "none".
#include "iohub_c_modules.h"

extern "C" {
void iohub_c_forget_client_maps(void) {}
void iop_user_db_reset_mapping(void) {}
void iohub_c_wait_db_hdr(void) {}
void iohub_c_intf_clients_init(void) {}
void iohub_c_prod_data_read(void) {}
void iohub_c_lbl_pkt_choose(void) {}
bool iohub_c_cnfg_item_sts(uint32_t, uint8_t*) { return false; }
}

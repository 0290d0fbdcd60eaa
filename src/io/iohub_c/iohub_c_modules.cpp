// Least forms of the modules that I/O process C calls and that are not built yet: each entry
// point does nothing or answers "none"; the packet handlers of registry sharing do nothing.
#include "iohub_c_modules.h"

extern "C" {
void iohub_c_forget_client_maps(void) {}
void iop_zok_cnfg_tbl_init(void) {}
void iop_user_db_reset_mapping(void) {}
void iohub_c_wait_db_hdr(void) {}
void iohub_c_intf_clients_init(void) {}
void iohub_c_prod_data_read(void) {}
void iohub_c_lbl_pkt_choose(void) {}
void iohub_c_xfil_init(void) {}
void iohub_c_xfil_send_item(uint32_t, uint32_t) {}
bool iohub_c_cnfg_item_sts(uint32_t, uint8_t*) { return false; }

void iohub_c_xfil_rx_hndlr(uint16_t, hsdb_ctx*) {}
void iohub_c_xfil_tmo_hndlr(uint16_t, hsdb_ctx*) {}
void iohub_c_xfil_tx_hndlr(uint16_t, hsdb_ctx*) {}
}

// Entry points of the modules that I/O process C's start-up, tick and messages call: the client
// regions it forgets, engine/airframe units, audio panels, GPS, weather radar, COM radios, engine
// time, derived packets and registry sharing. iohub_c_modules.cpp holds their least forms; the
// autopilot and transponder interfaces are the client library's (iop_ap_intf.h, iop_xpdr_intf.h).
#pragma once
#include <cstdint>

#include "iohub_c_dspl_pkts.h"
#include "iohub_com.h"
#include "iop_date_time.h"
#include "iop_eng_time.h"
#include "iop_zok_inst_frmt.h"
#include "iop_pkt_lists.h"

extern "C" {
void iohub_c_forget_client_maps(void);
void iop_user_db_reset_mapping(void);
void iohub_c_wait_db_hdr(void);
void iohub_c_intf_clients_init(void);
void iohub_c_prod_data_read(void);
void iop_gps_reset(void);
void iop_dru_reset(void);   // weather radar: iohub_dru.cpp
void iohub_c_lbl_pkt_choose(void);
void iohub_c_xfil_init(void);
void iohub_c_xfil_send_item(uint32_t item, uint32_t size);
void iop_dru_wx_alrt_eval(void);
void iop_dru_cmd_set(const uint8_t* rec);
// The status byte of a configuration item from the configuration manager's region; false when
// it cannot be read.
bool iohub_c_cnfg_item_sts(uint32_t item, uint8_t* out);
// The weather radar's packet list; null for none.
const iop_pkt_list_ent* iohub_dru_pkt_list(uint32_t col);
}

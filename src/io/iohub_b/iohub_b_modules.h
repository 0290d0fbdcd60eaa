// Entry points of the modules that I/O process B's start-up, tick and message dispatch call
// (the configuration manager and the unit watch are in iohub_cnfg_mngr.h and iohub_cnfg.h): upload manager, filtered outputs and inputs, ARINC 429,
// attitude-unit formats, VLC and WAAS, registry sharing, remote keys, the audio-message module,
// and the client regions that the process forgets at start. iohub_b_modules.cpp holds their
// least forms; the transponder interface is the client library's (iop_xpdr_intf.h).
#pragma once
#include <cstdint>

#include "iohub_b.h"
#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"

extern "C" {
// Client regions that the process reads and maps again on first use.
void iop_pvt_intf_reset_mapping(void);
void nav_intf_reset_mapping(void);   // the navigation client's (svc_rgn_attach)
void iop_zok_intf_reset_mapping(void);
void iop_mon_intf_reset_mapping(void);

// Upload manager.
void iohub_upld_init(void);
void iohub_upld_tick(void);
void iohub_upld_msg(uint16_t code, const uint8_t* msg);

// Filtered outputs and inputs.
void iohub_b_fltr_clr_inputs(void);
void iohub_b_fltr_init(void);
void iohub_b_fltr_out(uint32_t n);
void iohub_b_fltr_spd_band_chk(void);
void iohub_b_inputs_clr_cnfgd(void);
void iohub_b_inputs_cnfg(void);
void iohub_b_inputs_step(void);

// ARINC 429, attitude-unit formats, VLC.
void iop_a429_init(void);
void iop_vah_frmt_init(void);
void iop_vah_data_msg_rcvd(const uint8_t* msg);
void iop_vlc_init(void);
void iop_vlc_rqst(uint32_t a, uint32_t b);
void iop_vlc_msg(uint8_t a, uint8_t b);

// Audio messages (iop_aud_msg_cnfg.cpp), registry sharing, remote keys, display versions, weather-radar unit.
void iop_aud_msg_init(void);
void iop_aud_msg_rqst_put(const uint8_t* msg);
void iop_aud_msg_vol_test_put(const uint8_t* msg);
void iohub_xfil_init(void);
void iohub_xfil_send_item(uint32_t item, uint32_t size);
void iohub_b_dspl_vers_chk(uint32_t unit);
void iohub_b_manifest_chk(uint32_t pkt_id);
void iohub_dru_cnfg_unit_back(void);
void iohub_b_cdu_cnfg_apply(void);

}

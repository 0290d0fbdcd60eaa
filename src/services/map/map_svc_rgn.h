// The service regions that the map task maps besides its own: attach and reset operations (the
// start-up resets them all so that each attaches again on first use), the small readers of the
// traffic and terrain-awareness regions, and the semaphore calls of the map task.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  XM_WX_INTF_SIZE = 0x532C44,
};

extern "C" {
// The satellite weather region, mapped read-only by the map task alone.
extern const mem_usr_share_desc xm_wx_intf_desc;
extern void* xm_wx_intf_data;
extern uint32_t xm_wx_state[2];

bool iop_strm_attach(void);
bool xm_wx_attach(void);
bool prx_intf_attach(void);
bool iohub_d_pkt_attach(void);
bool iohub_c_pkt_attach(void);
bool prx_taws_attach(void);

void iop_trfc_reset(void);
void iop_tcas_reset(void);
void xm_wx_reset(void);
void prx_intf_reset(void);
void iohub_d_pkt_reset(void);
void iohub_d_pkt_reset2(void);
void iohub_c_pkt_reset(void);
void prx_taws_reset(void);
void udb_wpt_list_reset(void);
void nav_intf_reset(void);
// Every reset above, at the map task's start.
void mpm_svc_rgn_reset_all(void);

// First byte of the traffic region; 0 when it is not attached.
uint8_t iop_trfc_get_byte(void);
// Bytes 28 and 273 of the terrain-awareness region (semaphore 43); 0 when not attached.
uint8_t prx_taws_get_byte28(void);
uint8_t prx_taws_get_byte273(void);

// Semaphore n when it is free at once, inside the kernel bracket; the kernel's result.
uint32_t tsk_usr_reserve_avbl_smphr(uint32_t n);
uint32_t tsk_usr_reserve_smphr2(uint32_t n, int32_t timeout);
}

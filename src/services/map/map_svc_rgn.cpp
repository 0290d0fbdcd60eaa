// The map task's attach, reset and reader operations of the service regions it maps, over the
// client libraries' own region descriptors; the satellite weather region's descriptor is the
// map task's alone.
#include "map_svc_rgn.h"

#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"

namespace {

// Region access here is lazy: a reader attaches through a descriptor when its slot holds no usable
// pointer, and the start-up reset forgets old mappings. The attach and reset functions forward to
// the shared memory and client libraries; the weather region alone keeps its pointer and state
// here. The byte readers turn failure into 0, so callers cannot tell it from a stored 0.
enum : uint32_t {
  RGN_READER = 2,
  TAWS_SMPHR = 43,
  TAWS_SMPHR_MS = 60000,
  TAWS_OFS_BYTE28 = 28,
  TAWS_OFS_BYTE273 = 273,
};

// Slot values from -60 to -1 count as unmapped just like null: -12 is refused, while -61 would
// pass as an address.
bool mapped(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// The region's data, attached on first use; null when it cannot be attached.
const uint8_t* attached(const mem_usr_share_desc& d) {
  if (!mapped(*d.slot) && !mem_usr_share_attach(&d)) return nullptr;
  // The slot is tested again because a successful attach alone does not prove that it holds a
  // usable pointer.
  return mapped(*d.slot) ? static_cast<const uint8_t*>(*d.slot) : nullptr;
}

uint8_t taws_byte(uint32_t at) {
  const uint8_t* r = attached(prx_taws_intf_desc);
  // Attaching comes before reserving, so a failed attach leaves no semaphore to release.
  if (!r || tsk_usr_reserve_smphr(TAWS_SMPHR, TAWS_SMPHR_MS) != 0) return 0;
  const uint8_t v = r[at];
  tsk_usr_release_smphr(TAWS_SMPHR);
  return v;
}

}  // namespace

extern "C" {

void* xm_wx_intf_data;
uint32_t xm_wx_state[2];
// The descriptor points at xm_wx_intf_data itself, so attaching and xm_wx_reset work on the same
// slot.
const mem_usr_share_desc xm_wx_intf_desc = {"/shr_mem/wyk12_xm_wx_intf.shr", RGN_READER, XM_WX_INTF_SIZE, 0,
                                            &xm_wx_intf_data};

bool iop_strm_attach(void) { return mem_usr_share_attach(&iop_strm_intf_desc); }
bool xm_wx_attach(void) { return mem_usr_share_attach(&xm_wx_intf_desc); }
bool prx_intf_attach(void) { return mem_usr_share_attach(&prx_intf_desc); }
bool iohub_d_pkt_attach(void) { return mem_usr_share_attach(&iohub_d_pkt_intf_desc); }
bool iohub_c_pkt_attach(void) { return mem_usr_share_attach(&iohub_c_pkt_intf_desc); }
bool prx_taws_attach(void) { return mem_usr_share_attach(&prx_taws_intf_desc); }

void iop_trfc_reset(void) { iop_trfc_reset_map(); }
void iop_tcas_reset(void) { iop_tcas_reset_mapping(); }
void xm_wx_reset(void) {
  // This forgets the pointer without unmapping anything.
  xm_wx_intf_data = nullptr;
  xm_wx_state[0] = xm_wx_state[1] = 0;
}
void prx_intf_reset(void) { prx_intf_reset_mapping(); }
void iohub_d_pkt_reset(void) { iohub_d_pkt_reset_mapping(); }
void iohub_d_pkt_reset2(void) { iohub_d_pkt_reset_mapping(); }
void iohub_c_pkt_reset(void) { iohub_c_pkt_reset_mapping(); }
void prx_taws_reset(void) { prx_taws_intf_reset_mapping(); }
void udb_wpt_list_reset(void) { udb_intf_reset_mapping(); }
void nav_intf_reset(void) { nav_intf_reset_mapping(); }

void mpm_svc_rgn_reset_all(void) {
  iop_trfc_reset();
  iop_tcas_reset();
  xm_wx_reset();
  prx_intf_reset();
  iohub_d_pkt_reset();
  iohub_d_pkt_reset2();
  iohub_c_pkt_reset();
  prx_taws_reset();
  udb_wpt_list_reset();
  nav_intf_reset();
}

uint8_t iop_trfc_get_byte(void) {
  const uint8_t* r = attached(iop_trfc_intf_desc);
  return r ? r[0] : 0;
}

uint8_t prx_taws_get_byte28(void) { return taws_byte(TAWS_OFS_BYTE28); }
uint8_t prx_taws_get_byte273(void) { return taws_byte(TAWS_OFS_BYTE273); }

uint32_t tsk_usr_reserve_avbl_smphr(uint32_t n) {
  SYS_enter_krnl();
  // The result is kept in a local so that the kernel bracket is closed before returning.
  const uint32_t r = TSK_pvg_reserve_avbl_smphr(n);
  SYS_exit_krnl();
  return r;
}

uint32_t tsk_usr_reserve_smphr2(uint32_t n, int32_t timeout) { return tsk_usr_reserve_smphr(n, timeout); }

}  // extern "C"

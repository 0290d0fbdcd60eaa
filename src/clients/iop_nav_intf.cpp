// The NAV receiver client: the receivers' status packets of store B, tuning by message to I/O
// process B once the VLC region is there, the receiver bytes stored in the registry and sent or
// commanded, and the same-frequency rule that commands one receiver's byte 6 away from the
// other's (the registry keeps the pilot's values).
#include "iop_nav_intf.h"

#include <cstring>

#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "reg_usr.h"
#include "iop_sensor_select.h"
#include "utl_bytes.h"
#include "utl.h"
#include "utl_err.h"

namespace {

enum : uint32_t { NAV_FREQ_MIN = 108000, NAV_FREQ_MAX = 117950, LVL_SEP = 6, SIDE_NAV2 = 2 };

void* g_vlc;

bool nav_radio(uint32_t radio) { return radio == 2 || radio == 3; }

bool read_u8(uint32_t tag, uint8_t* v) { return REG_read(tag, v, 1) == ERR_OK; }

bool read_u32(uint32_t tag, uint32_t* v) {
  uint8_t b[4];
  if (REG_read(tag, b, sizeof b) != ERR_OK) return false;
  *v = utl_get_le32(b);
  return true;
}

uint8_t sep_from(uint8_t moving, uint8_t fixed) {
  return static_cast<uint8_t>(moving > fixed ? fixed + LVL_SEP : fixed - LVL_SEP);
}

}  // namespace

const mem_usr_share_desc iop_vlc_intf_desc = {IOP_VLC_INTF_PATH, MEM_USR_SHARE_READER, IOP_VLC_INTF_SIZE, 0, &g_vlc};

extern "C" uint8_t IOP_get_vlc_data(uint32_t radio, void* out) {
  if (!out) return 0;
  memset(out, 0, IOP_VLC_DATA_SIZE);
  if (!nav_radio(radio)) return 0;
  return iohub_b_pkt_read_part(radio == 2 ? IOP_VLC1_DATA : IOP_VLC2_DATA, 0, IOP_VLC_DATA_SIZE, out);
}

extern "C" bool iop_nav_get_radio_sts(uint32_t radio, void* out) { return IOP_get_vlc_data(radio, out) == 1; }

extern "C" bool iop_nav_get_radio_freq(uint32_t radio, uint32_t* khz) {
  uint8_t b[IOP_VLC_DATA_SIZE];
  bool ok = IOP_get_vlc_data(radio, b) == 1;
  if (khz) *khz = ok ? utl_get_le32(b + 4) : 0;
  return ok;
}

extern "C" bool iop_nav_tune(uint32_t radio, uint32_t khz) {
  if (!iop_vlc_intf_is_attached() || !nav_radio(radio) || khz < NAV_FREQ_MIN || khz > NAV_FREQ_MAX) return false;
  uint8_t m[12] = {};
  utl_put_le16(m, IOP_MSG_NAV_TUNE);
  m[4] = static_cast<uint8_t>(radio);
  utl_put_le32(m + 8, khz);
  iohub_b_send_msg(m);
  uint32_t f1, f2;
  if (read_u32(REG_NAV1_ACTV, &f1) && read_u32(REG_NAV2_ACTV, &f2)) {
    if (f1 == f2)
      iop_nav_sep_same_freq();
    else
      iop_nav_send_stored_bytes();
  }
  return true;
}

extern "C" void iop_nav_send_rcvr_byte(uint32_t radio, uint8_t value) {
  if (!nav_radio(radio) || value > IOP_NAV_LVL_MAX) return;
  uint8_t m[6] = {};
  utl_put_le16(m, IOP_MSG_NAV_RCVR_BYTE);
  m[4] = static_cast<uint8_t>(radio);
  m[5] = value;
  iohub_b_send_msg(m);
}

extern "C" void iop_nav_send_stored_byte(uint32_t radio) {
  if (!nav_radio(radio)) return;
  uint8_t v = 0;
  if (!read_u8(radio == 2 ? REG_NAV1_LVL : REG_NAV2_LVL, &v)) v = 0;
  iop_nav_send_rcvr_byte(radio, v);
}

extern "C" void iop_nav_send_stored_bytes(void) {
  iop_nav_send_stored_byte(2);
  iop_nav_send_stored_byte(3);
}

extern "C" void iop_nav_cmd_rcvr_byte(uint32_t radio, uint8_t value) {
  if (!nav_radio(radio) || value > IOP_NAV_LVL_MAX) return;
  uint8_t p[IOP_VLC_CMD_SIZE] = {0x20, 1, value};
  uint16_t id = radio == 2 ? IOP_VLC1_ASYNC_TX : IOP_VLC2_ASYNC_TX;
  iohub_b_pkt_send(id, p, 0, IOP_VLC_CMD_SIZE, 1);
  iohub_b_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

extern "C" bool iop_nav_sep_same_freq(void) {
  if (!iop_hux_sts_nav_ok(IOP_HUX1_STATE) && !iop_hux_sts_nav_ok(IOP_HUX2_STATE)) return false;
  uint32_t f1, f2;
  if (!read_u32(REG_NAV1_ACTV, &f1) || !read_u32(REG_NAV2_ACTV, &f2) || f1 != f2) return false;
  uint8_t n1, n2;
  if (!read_u8(REG_NAV1_LVL, &n1) || !read_u8(REG_NAV2_LVL, &n2)) return false;
  if (static_cast<uint32_t>(n1 > n2 ? n1 - n2 : n2 - n1) >= LVL_SEP) return false;
  if (usr_get_side_sel() == SIDE_NAV2)
    n2 = sep_from(n2, n1);
  else
    n1 = sep_from(n1, n2);
  iop_nav_cmd_rcvr_byte(2, n1);
  iop_nav_cmd_rcvr_byte(3, n2);
  return true;
}

extern "C" bool iop_nav_split_set_lvls(void) { return iop_nav_sep_same_freq(); }
extern "C" void iop_nav_split_restore_lvls(void) { iop_nav_send_stored_bytes(); }

extern "C" bool iop_vlc_intf_is_attached(void) { return mem_usr_share_attach(&iop_vlc_intf_desc); }

extern "C" void iop_vlc_intf_init(void) {
  __atomic_store_n(&g_vlc, nullptr, __ATOMIC_RELEASE);
  iop_hux_sts_slct_pkt();
}

namespace {

enum : uint32_t { VLC_STS_OFS = 0, VLC_RAD_OFS = 10, VLC_IDENT_OFS = 12, VLC_IDENT_FIELD = 8, CMND_34 = 34 };

struct vlc_rec {
  uint8_t read;
  uint16_t sts;
  uint8_t b[IOP_VLC_DATA_SIZE];
};

vlc_rec read_vlc(uint32_t radio) {
  vlc_rec r;
  r.read = IOP_get_vlc_data(radio, r.b);
  r.sts = utl_get_le16(r.b + VLC_STS_OFS);
  return r;
}

uint8_t sts_bit(uint32_t radio, uint16_t bit, uint8_t* out) {
  vlc_rec r = read_vlc(radio);
  if (out) *out = (r.sts & bit) ? 1 : 0;
  return r.read;
}

}  // namespace

extern "C" bool IOP_get_vlc_ident(uint32_t radio, char* out) {
  if (!out) return false;
  vlc_rec r = read_vlc(radio);
  const char* id = reinterpret_cast<const char*>(r.b + VLC_IDENT_OFS);
  if (r.read == 1 && strnlen(id, VLC_IDENT_FIELD) > 0 && !(r.sts & IOP_VLC_STS_INVALID)) {
    char field[VLC_IDENT_FIELD + 1] = {};
    memcpy(field, id, VLC_IDENT_FIELD);
    UTL_strncpy(out, field, IOP_VLC_IDENT_SIZE);
    return true;
  }
  strcpy(out, (r.sts & IOP_VLC_STS_VOR) ? "___" : "____");
  return false;
}

extern "C" uint8_t IOP_get_vlc_ident_flt(uint32_t radio, uint8_t* out) { return sts_bit(radio, IOP_VLC_STS_IDENT_FLT, out); }
extern "C" uint8_t IOP_get_vlc_obs_status(uint32_t radio, uint8_t* out) { return sts_bit(radio, IOP_VLC_STS_OBS, out); }
extern "C" uint8_t IOP_get_vlc_vor_mode(uint32_t radio, uint8_t* out) { return sts_bit(radio, IOP_VLC_STS_VOR, out); }

extern "C" bool IOP_get_vlc_vor_rad(uint32_t radio, int16_t* out) {
  vlc_rec r = read_vlc(radio);
  if (out) *out = static_cast<int16_t>(utl_get_le16(r.b + VLC_RAD_OFS));
  return r.read == 1 && !(r.sts & IOP_VLC_STS_INVALID) && (r.sts & IOP_VLC_STS_VOR);
}

extern "C" uint32_t IOP_send_vlc_cmnd_34(uint32_t radio) {
  if (radio != 2 && radio != 3) return 1;
  const uint16_t id = static_cast<uint16_t>(radio == 2 ? IOP_VLC1_CMND_TX : IOP_VLC2_CMND_TX);
  const uint8_t cmd = CMND_34;
  iohub_b_pkt_send(id, &cmd, 0, 1, 1);
  iohub_b_pkt_rqst(id, IOP_VLC_ALL_UNITS);
  return 0;
}

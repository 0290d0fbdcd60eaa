// The data-link weather and audio client: fixed tables of the weather products, getters over
// the receiver's two regions (absent in this system, so every getter has its default), the
// coverage area and the commands to the data-link task.
#include "iop_wyk12_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_prod_info.h"
#include "sys_usr.h"
#include "utl_rpt.h"


static const char SRC[] = "iop_wyk12_intf";

namespace {

struct prod_row {
  uint32_t ofst, size, code, number;
};

const prod_row PRODS[IOP_WYK12_PRODS] = {
    {3356, 788480, 250, 1},      {1807521, 10240, 65535, 2},  {2413386, 788480, 255, 3},
    {4089441, 788480, 244, 4},   {1658017, 149504, 254, 5},   {2361361, 52025, 252, 6},
    {3392330, 9728, 243, 7},     {3363658, 28672, 65535, 8},  {1201436, 432005, 65535, 9},
    {1633441, 24576, 249, 10},   {3888737, 200704, 65535, 11}, {3489098, 33024, 251, 12},
    {3685985, 200704, 246, 13},  {3522122, 163863, 248, 14},  {3201866, 161792, 253, 15},
    {3402058, 87040, 245, 16},   {3886689, 2048, 247, 17},    {791836, 409600, 65535, 18},
    {4960921, 393216, 250, 19},  {5354137, 6144, 65535, 20},  {4877921, 3000, 249, 21},
    {4880921, 80000, 65535, 22}, {5360281, 80000, 65535, 23}, {5440281, 10461, 253, 60},
};

const uint8_t PROD_IDS[IOP_WYK12_PRODS] = {60, 61, 55, 52, 58, 62, 63, 50, 59, 57, 65, 64,
                                           51, 56, 67, 53, 54, 66, 60, 61, 57, 59, 65, 67};

enum : uint32_t {
  STS_ROW = 20,
  STS_TYPE = 6,
  TYPE_LIMIT = 29,
  TYPE_NONE = 28,
  BLK_TBL = 492,
  BLK_PROD_STRIDE = 112,
  BLK_STRIDE = 6,
  WX_RCVR_STS = 5450742,
  WX_SIG_QLTY = 5450743,
  WX_SVC_LVL = 5450816,
  SIG_QLTY_MAX = 16,
  CVRG_LAT_MIN = 262470223,
  CVRG_LAT_MAX = 1037950429,
  LRU_DATALINK = 0x800,
  DEST_MASK = 0x801,
  // Audio region.
  AUD_TEXT0 = 0,
  AUD_TEXT17 = 17,
  AUD_BYTE34 = 34,
  AUD_TEXT35 = 35,
  AUD_BYTE52 = 52,
  AUD_TEXT53 = 53,
  AUD_BYTE70 = 70,
  AUD_BYTE71 = 71,
  AUD_CHNL = 73,
  AUD_CAT = 10057,
  AUD_ENTRY = 14409,
  AUD_COUNT = 14666,
  AUD_TEXT33 = 14668,
  AUD_TEXT33_MAX = 32,
  AUD_SEL = 15229,
  AUD_15485 = 15485,
  AUD_15486 = 15486,
  AUD_FLAG = 15487,
  AUD_LEVEL = 15488,
  AUD_CH_CNT = 15490,
  AUD_RADIO = 15506,
  AUD_PAIR_B = 15515,
  AUD_VER = 15525,
  AUD_15528 = 15528,
  TEXT_CHARS = 16,
  CHNL_FIELD_MAX = 31,
  LEVEL_MIN = 160,
};

constexpr int32_t CVRG_LON_MIN = -1789569706;
constexpr int32_t CVRG_LON_MAX = -536870912;

void* g_wx = nullptr;
void* g_aud = nullptr;

const uint8_t* wx() {
  return mem_usr_share_attach(&iop_wyk12_wx_intf_desc) ? static_cast<const uint8_t*>(g_wx) : nullptr;
}
const uint8_t* aud() {
  return mem_usr_share_attach(&iop_wyk12_aud_intf_desc) ? static_cast<const uint8_t*>(g_aud) : nullptr;
}

uint8_t sts_byte(uint32_t n, uint32_t b) {
  const uint8_t* r = n < IOP_WYK12_PRODS ? wx() : nullptr;
  return r ? r[STS_ROW * n + b] : 0;
}

uint8_t aud_byte(uint32_t ofst, uint8_t dflt) {
  const uint8_t* r = aud();
  return r ? r[ofst] : dflt;
}

// An audio byte below limit; 0 otherwise.
uint8_t aud_byte_below(uint32_t ofst, uint8_t limit) {
  const uint8_t v = aud_byte(ofst, 0);
  return v < limit ? v : 0;
}

bool aud_text(uint32_t ofst, char* out) {
  const uint8_t* r = aud();
  if (!r || !out) return false;
  memcpy(out, r + ofst, TEXT_CHARS);
  out[TEXT_CHARS] = 0;
  return true;
}

bool aud_copy(uint32_t ofst, void* out, uint32_t len) {
  const uint8_t* r = aud();
  if (!r || !out) return false;
  memcpy(out, r + ofst, len);
  return true;
}

void send44(uint16_t code, const uint8_t* payload, uint32_t n) {
  uint8_t m[8] = {};
  memcpy(m, &code, 2);
  if (n) memcpy(m + 4, payload, n);
  iop_send_msg_tsk44(m);
}

}  // namespace

extern "C" const mem_usr_share_desc iop_wyk12_wx_intf_desc = {IOP_WYK12_WX_PATH, MEM_USR_SHARE_READER, IOP_WYK12_WX_SIZE,
                                                              0, &g_wx};
extern "C" const mem_usr_share_desc iop_wyk12_aud_intf_desc = {IOP_WYK12_AUD_PATH, MEM_USR_SHARE_READER,
                                                               IOP_WYK12_AUD_SIZE, 0, &g_aud};

extern "C" void iop_wyk12_reset_mapping(void) {
  g_wx = nullptr;
  g_aud = nullptr;
}

extern "C" uint32_t iop_wyk12_get_prod_id(uint32_t n) {
  if (n >= IOP_WYK12_PRODS) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "product index out of range");
    return IOP_WYK12_BAD_PROD_ID;
  }
  return PROD_IDS[n];
}

extern "C" const uint32_t* iop_wyk12_get_prod_size(uint32_t n) { return n < IOP_WYK12_PRODS ? &PRODS[n].size : nullptr; }

extern "C" int32_t iop_wyk12_get_prod_loc(uint32_t n, uint32_t* size) {
  if (n >= IOP_WYK12_PRODS) {
    if (size) *size = 0;
    return -1;
  }
  if (size) *size = PRODS[n].size;
  return static_cast<int32_t>(PRODS[n].ofst);
}

extern "C" uint32_t iop_wyk12_fold_type(uint32_t type) {
  static const uint8_t FOLDED[6] = {0, 1, 9, 8, 10, 14};   // types 18..23
  return type >= 18 && type <= 23 ? FOLDED[type - 18] : type;
}

extern "C" uint8_t iop_wyk12_wx_get_prod_state(uint32_t n) { return sts_byte(n, 0); }
extern "C" uint8_t iop_wyk12_wx_get_prod_byte2(uint32_t n) { return sts_byte(n, 2); }
extern "C" uint8_t iop_wyk12_wx_get_prod_byte16(uint32_t n) { return sts_byte(n, 16); }
extern "C" uint8_t iop_wyk12_wx_get_prod_byte17(uint32_t n) { return sts_byte(n, 17); }

extern "C" uint8_t iop_wyk12_wx_get_prod_type(uint32_t n) {
  const uint32_t row = iop_wyk12_fold_type(n);
  const uint8_t* r = row < IOP_WYK12_PRODS ? wx() : nullptr;
  if (!r) return TYPE_NONE;
  const uint8_t t = r[STS_ROW * row + STS_TYPE];
  return t < TYPE_LIMIT ? t : static_cast<uint8_t>(TYPE_NONE);
}

extern "C" bool iop_wyk12_wx_get_prod_data(uint32_t n, const uint8_t** data) {
  if (n >= IOP_WYK12_PRODS || !data || PRODS[n].ofst == 0) return false;
  const uint8_t* r = wx();
  if (!r) return false;
  *data = r + PRODS[n].ofst;
  return true;
}

extern "C" uint32_t iop_wyk12_wx_get_prod_blk(uint32_t n, uint32_t m) {
  if (n >= IOP_WYK12_PRODS || m >= IOP_WYK12_BLKS) return 0;
  const uint8_t* r = wx();
  if (!r) return 0;
  uint32_t a;
  memcpy(&a, r + BLK_TBL + BLK_PROD_STRIDE * n + BLK_STRIDE * m, 4);
  return a;
}

extern "C" uint8_t iop_wyk12_wx_get_status(void) {
  const uint8_t* r = wx();
  return r ? r[WX_RCVR_STS] : 0xFF;
}

extern "C" uint8_t iop_wyk12_wx_get_sig_qlty(void) {
  const uint8_t* r = wx();
  return r && r[WX_SIG_QLTY] <= SIG_QLTY_MAX ? r[WX_SIG_QLTY] : 0;
}

extern "C" uint8_t iop_wyk12_wx_get_svc_lvl(void) {
  const uint8_t* r = wx();
  return r ? r[WX_SVC_LVL] : 0;
}

extern "C" bool iop_wyk12_in_cvrg(int32_t lat, int32_t lon) {
  const uint32_t ulat = static_cast<uint32_t>(lat);
  return ulat >= CVRG_LAT_MIN && ulat <= CVRG_LAT_MAX && lon >= CVRG_LON_MIN && lon <= CVRG_LON_MAX;
}

extern "C" uint32_t iop_get_wyk12_dest_mask(void) { return SYS_get_lrus_present() & LRU_DATALINK ? static_cast<uint32_t>(DEST_MASK) : 0u; }

extern "C" bool iop_wyk12_has_info(void) {
  iop_prod_info info{};
  if (!iop_get_unit_info(IOP_WYK12_INFO_PRODUCT, &info)) return false;
  return info.zero != 0;
}

extern "C" bool iop_wyk12_aud_get_text0(char* out) { return aud_text(AUD_TEXT0, out); }
extern "C" bool iop_wyk12_aud_get_text17(char* out) { return aud_text(AUD_TEXT17, out); }
extern "C" bool iop_wyk12_aud_get_text35(char* out) { return aud_text(AUD_TEXT35, out); }
extern "C" bool iop_wyk12_aud_get_text53(char* out) { return aud_text(AUD_TEXT53, out); }
extern "C" uint8_t iop_wyk12_aud_get_byte34(void) { return aud_byte(AUD_BYTE34, 0); }
extern "C" uint8_t iop_wyk12_aud_get_byte52(void) { return aud_byte_below(AUD_BYTE52, 33); }
extern "C" uint8_t iop_wyk12_aud_get_byte70(void) { return aud_byte(AUD_BYTE70, 0); }
extern "C" uint8_t iop_wyk12_aud_get_byte71(void) { return aud_byte(AUD_BYTE71, 0); }

extern "C" bool iop_wyk12_aud_get_chnl_rec(uint32_t n, uint8_t* out) {
  const uint8_t* r = n < IOP_WYK12_CHNLS ? aud() : nullptr;
  if (!r || !out) return false;
  const uint8_t* rec = r + AUD_CHNL + IOP_WYK12_CHNL_REC_SIZE * n;
  for (uint32_t i = 1; i <= 4; ++i)
    if (rec[i] > CHNL_FIELD_MAX) return false;
  memcpy(out, rec, IOP_WYK12_CHNL_REC_SIZE);
  return true;
}

extern "C" bool iop_wyk12_aud_get_cat_text(uint32_t n, char* out) {
  return n < IOP_WYK12_CHNLS && aud_text(AUD_CAT + IOP_WYK12_TEXT_SIZE * n, out);
}

extern "C" uint8_t iop_wyk12_aud_get_entry_byte(uint32_t n) {
  return n < IOP_WYK12_CHNLS ? aud_byte(AUD_ENTRY + n, 0) : 0;
}

extern "C" uint16_t iop_wyk12_aud_get_count(void) {
  uint16_t c = 0;
  if (!aud_copy(AUD_COUNT, &c, 2)) return 0;
  return c > IOP_WYK12_CHNLS ? 0 : c;
}

extern "C" bool iop_wyk12_aud_get_text33(uint32_t n, char* out) {
  return n <= AUD_TEXT33_MAX && aud_text(AUD_TEXT33 + IOP_WYK12_TEXT_SIZE * n, out);
}

// A selection beyond the 33 channel texts reads as none.
extern "C" uint8_t iop_wyk12_aud_get_sel_byte(uint32_t n) {
  const uint8_t v = n <= AUD_TEXT33_MAX ? aud_byte(AUD_SEL + n, 0) : 0;
  return v <= AUD_TEXT33_MAX ? v : 0;
}
extern "C" uint8_t iop_wyk12_aud_get_byte15485(void) { return aud_byte_below(AUD_15485, 33); }
extern "C" uint8_t iop_wyk12_aud_get_byte15486(void) { return aud_byte_below(AUD_15486, 32); }
extern "C" uint8_t iop_wyk12_aud_get_flag15487(void) { return aud_byte(AUD_FLAG, 1); }

extern "C" void iop_wyk12_aud_get_level(uint8_t* out) {
  if (!out) return;
  const uint8_t v = aud_byte(AUD_LEVEL, 0);
  *out = v >= LEVEL_MIN ? v : static_cast<uint8_t>(LEVEL_MIN);
}

// A count beyond the 33 channel texts is reported; the byte is answered as the region holds it.
extern "C" uint8_t iop_wyk12_intf_get_ch_cnt(void) {
  const uint8_t v = aud_byte(AUD_CH_CNT, 0);
  if (v > AUD_TEXT33_MAX) UTL_rpt_err(SRC, __LINE__, 0, "channel count out of range");
  return v;
}

extern "C" bool iop_wyk12_aud_get_radio_info(uint8_t* out) { return aud_copy(AUD_RADIO, out, IOP_WYK12_RADIO_INFO_SIZE); }
extern "C" bool iop_wyk12_aud_get_pair_a(uint32_t* out) { return aud_copy(AUD_RADIO, out, 8); }
extern "C" bool iop_wyk12_aud_get_pair_b(uint32_t* out) { return aud_copy(AUD_PAIR_B, out, 8); }

extern "C" bool iop_wyk12_aud_get_chnl(uint16_t* word, uint8_t* byte) {
  if (!word || !byte) return false;
  uint8_t v[3];
  if (!aud_copy(AUD_VER, v, 3)) return false;
  *word = static_cast<uint16_t>(v[0] | v[1] << 8);
  *byte = v[2];
  return true;
}

extern "C" uint8_t iop_wyk12_aud_get_byte15528(void) {
  const uint8_t v = aud_byte(AUD_15528, 9);
  return v < 9 ? v : 9;
}

extern "C" void iop_wyk12_send_8027(uint8_t a) { send44(0x8027, &a, 1); }
extern "C" void iop_wyk12_send_8028(uint8_t a) { send44(0x8028, &a, 1); }
extern "C" void iop_wyk12_send_8029(void) { send44(0x8029, nullptr, 0); }
extern "C" void iop_wyk12_send_802a(uint8_t a) { send44(0x802A, &a, 1); }
extern "C" void iop_wyk12_send_802b(uint8_t a) { send44(0x802B, &a, 1); }
extern "C" void iop_wyk12_send_802c(uint8_t a) { send44(0x802C, &a, 1); }
extern "C" void iop_wyk12_send_802d(uint8_t a, uint8_t b) {
  const uint8_t p[2] = {a, b};
  send44(0x802D, p, 2);
}
extern "C" void iop_wyk12_send_802e(uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t p[3] = {a, b, c};
  send44(0x802E, p, 3);
}
extern "C" void iop_wyk12_send_802f(uint8_t a, uint8_t b) {
  const uint8_t p[2] = {a, b};
  send44(0x802F, p, 2);
}

// ---- further readers of the configuration and test pages ----

namespace {

enum : uint32_t {
  AUD_REC = 15530,
  AUD_REC_SIZE = 72,
  WX_BLK_A = 1817761,
  WX_BLK_B = 5450744,
  WX_BLK_C = 3324,
};

bool wx_at(uint32_t ofst, const uint8_t** out) {
  const uint8_t* r = wx();
  if (!r || !out) return false;
  *out = r + ofst;
  return true;
}

}  // namespace

extern "C" uint16_t iop_wyk12_wx_get_prod_code(uint32_t n) {
  return n < IOP_WYK12_PRODS ? static_cast<uint16_t>(PRODS[n].code) : 0xFFFF;
}

extern "C" bool iop_wyk12_audio_attach(void) { return aud() != nullptr; }
extern "C" bool iop_wyk12_wx_attach(void) { return wx() != nullptr; }

extern "C" bool iop_wyk12_audio_get_rec(uint8_t out[72]) {
  if (!out) return false;
  memset(out, 0, AUD_REC_SIZE);
  return aud_copy(AUD_REC, out, AUD_REC_SIZE);
}

extern "C" bool iop_wyk12_wx_get_blk_a(const uint8_t** out) { return wx_at(WX_BLK_A, out); }
extern "C" bool iop_wyk12_wx_get_blk_b(const uint8_t** out) { return wx_at(WX_BLK_B, out); }
extern "C" bool iop_wyk12_wx_get_blk_c(const uint8_t** out) { return wx_at(WX_BLK_C, out); }

extern "C" uint8_t iop_wyk12_wx_get_type_state(uint32_t type) {
  const uint32_t n = iop_wyk12_fold_type(type);
  return n < IOP_WYK12_PRODS ? sts_byte(n, 0) : 0;
}

extern "C" uint32_t iop_wyk12_wx_set_item(uint8_t item, uint8_t on) {
  uint8_t m[8] = {};
  const uint16_t code = 0x802F;
  memcpy(m, &code, 2);
  m[4] = item;
  m[5] = on;
  return iop_send_msg_tsk44(m);
}

extern "C" uint16_t iop_wyk12_get_prod_icon(uint32_t n) { return iop_wyk12_wx_get_prod_code(n); }
extern "C" bool iop_wyk12_wx_get_cov_mask(const uint8_t** out) { return wx_at(WX_BLK_A, out); }
extern "C" bool iop_wyk12_wx_get_status_text(const uint8_t** out) { return wx_at(WX_BLK_C, out); }
extern "C" bool iop_wyk12_wx_get_diag_txt(const uint8_t** out) { return wx_at(WX_BLK_B, out); }

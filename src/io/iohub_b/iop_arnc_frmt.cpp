// The label formats of the ARINC 429 ports: the air data computer's and the attitude and
// heading system's label tables, their regions with one channel per installation side, the
// port set-up from the display's configuration entry, and the per-tick publishing of every
// label as a packet of I/O process B's store.
#include <cstring>

#include "iohub_b.h"
#include "iohub_b_alrt.h"
#include "iop_arnc.h"
#include "iop_hsdb.h"
#include "iop_pyb_intf.h"
#include "iop_vah_frmt.h"
#include "mem_usr_share.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC_ADC[] = "iop_arnc_adc_frmt";
const char SRC_AHRS[] = "iop_arnc_ahrs_frmt";

enum : uint32_t {
  LINE_ADC_RGN = 582,
  LINE_AHRS_RGN = 630,
  LINE_ADC_FMT = 213,
  LINE_AHRS_FMT = 263,
  LINE_AHRS_DEC = 379,
  ADC_LBLS = 11,
  AHRS_LBLS = 12,
  ADC_RGN_SIZE = 504,
  AHRS_RGN_SIZE = 544,
  ADC_CHNL_STEP = 120,
  AHRS_CHNL_STEP = 128,
  ADC_TBL_OFST = 240,
  AHRS_TBL_OFST = 256,
  OWNER_FLAGS = MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
  ADC_IDX_ALT = 1,
  ADC_IDX_IAS = 3,
  AHRS_IDX_DIS1 = 10,
  AHRS_IDX_DIS2 = 11,
};

constexpr iop_arnc_lbl_desc bnr(uint32_t octal, uint8_t lsb, uint8_t msb, float scale, uint32_t tmo) {
  return {iop_arnc_lbl_byte(octal), 4, lsb, msb, 0, 0, 1, IOP_ARNC_DEC_SCALED, 0, {}, tmo, scale, 0};
}
constexpr iop_arnc_lbl_desc left(uint32_t octal, uint8_t lsb) {
  return {iop_arnc_lbl_byte(octal), 4, lsb, 29, 0, 0, 1, IOP_ARNC_DEC_LEFT, 0, {}, 100, 0.0f, 0};
}
constexpr iop_arnc_lbl_desc dscrt(uint32_t octal) {
  return {iop_arnc_lbl_byte(octal), 4, 11, 29, 0, 0, 0, IOP_ARNC_DEC_RAW, 2, {}, 2000, 0.0f, 0};
}

const iop_arnc_lbl_desc ADC_TBL[ADC_LBLS] = {
    bnr(0162, 13, 29, 0.6096074f, 2000), bnr(0203, 12, 29, 0.3048037f, 200), bnr(0205, 13, 29, 6.25e-05f, 400),
    bnr(0206, 14, 29, 0.01607676f, 400), bnr(0210, 13, 29, 0.01607676f, 400), bnr(0211, 18, 29, 0.25f, 2000),
    bnr(0212, 18, 29, 0.08128016f, 200), bnr(0213, 18, 29, 0.25f, 2000),      bnr(0215, 15, 29, 3.125f, 400),
    bnr(0217, 13, 29, 3.307018f, 400),   dscrt(0270),
};
// Packets of each row for the pilot (format 3) and copilot (format 4) computer.
const uint16_t ADC_PKTS[ADC_LBLS][2] = {{62, 63}, {70, 71}, {66, 67}, {64, 65},   {74, 75}, {78, 79},
                                        {80, 81}, {72, 73}, {119, 120}, {117, 118}, {28, 29}};
// The error-correction flag packets after labels 203 and 206.
const uint16_t ALT_EC_PKTS[2] = {24, 25};
const uint16_t IAS_EC_PKTS[2] = {30, 31};

const iop_arnc_lbl_desc AHRS_TBL[AHRS_LBLS] = {
    left(0320, 14), left(0324, 15), left(0325, 15),
    bnr(0331, 17, 29, 0.009568011f, 100), bnr(0332, 17, 29, 0.009568011f, 100), bnr(0333, 17, 29, 0.009568011f, 100),
    left(0336, 16), left(0337, 16), left(0340, 16),
    bnr(0364, 17, 29, 0.009568011f, 100), dscrt(0270), dscrt(0271),
};
const uint16_t AHRS_PKTS[AHRS_LBLS - 1][2] = {{96, 97}, {98, 99}, {100, 101}, {104, 105}, {106, 107}, {108, 109},
                                              {84, 85}, {86, 87}, {82, 83},   {102, 103}, {94, 95}};

// One format family: its region, table and the formats of its two channels.
struct frmt_set {
  const char* src;
  const char* path;
  uint32_t size, step, tbl_ofst, lbls, fmt0, rgn_line, fmt_line;
  const iop_arnc_lbl_desc* tbl;
  void* slot;
  mem_usr_share_desc desc;
};

frmt_set g_adc = {SRC_ADC, "/shr_mem/iop_arnc_adc_intf.shr", ADC_RGN_SIZE, ADC_CHNL_STEP, ADC_TBL_OFST, ADC_LBLS, 3,
                  LINE_ADC_RGN, LINE_ADC_FMT, ADC_TBL, nullptr, {}};
frmt_set g_ahrs = {SRC_AHRS, "/shr_mem/iop_arnc_ahrs_intf.shr", AHRS_RGN_SIZE, AHRS_CHNL_STEP, AHRS_TBL_OFST, AHRS_LBLS, 1,
                   LINE_AHRS_RGN, LINE_AHRS_FMT, AHRS_TBL, nullptr, {}};

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

uint8_t* rgn_of(frmt_set& f) { return static_cast<uint8_t*>(f.slot); }

void rgn_init(frmt_set& f) {
  f.slot = nullptr;
  f.desc = {f.path, OWNER_FLAGS, f.size, 0, &f.slot};
  void* p = mem_usr_share_owner_map(&f.desc);
  if (!is_mapped(p)) {
    f.slot = nullptr;
    UTL_rpt_err(f.src, f.rgn_line, UTL_RPT_FATAL, nullptr);
    return;
  }
  f.slot = p;
  mem_usr_share_is_valid(&f.desc);
}

// The channel of a format (fmt0 or fmt0 + 1), or null for another format or without a region.
iop_arnc_chnl* chnl_of(frmt_set& f, uint32_t fmt) {
  if (!f.slot || fmt < f.fmt0 || fmt > f.fmt0 + 1) return nullptr;
  return reinterpret_cast<iop_arnc_chnl*>(rgn_of(f) + (fmt - f.fmt0) * f.step);
}

// Copies the table into the region, fills the channel's fields one by one (the record of the
// first channel is shorter than the structure) and opens the port.
void setup(frmt_set& f, uint32_t port, const uint8_t* entry, uint8_t sdi) {
  iop_arnc_chnl* ch = entry ? chnl_of(f, entry[1]) : nullptr;
  if (!ch) {
    UTL_rpt_err(f.src, f.fmt_line, entry && f.slot ? static_cast<uint32_t>(UTL_RPT_FATAL) : 0u, nullptr);
    return;
  }
  uint8_t* tbl = rgn_of(f) + f.tbl_ofst;
  memcpy(tbl, f.tbl, f.lbls * sizeof(iop_arnc_lbl_desc));
  ch->line = entry[0];
  ch->cnt = static_cast<int32_t>(f.lbls);
  ch->port = port;
  ch->tbl = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tbl));
  ch->slots = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ch->slot[0]));
  ch->sdi = sdi;
  ch->setup = 1;
  iop_arnc_open(ch);
}

// A valid label goes in with its receive time; any other status with the current time, so that
// the store takes the invalid value instead of refusing it as produced too long ago. The store
// copies as many bytes as the packet's row holds: the n bytes of the value come first in a
// zeroed buffer larger than any label's row, so a row wider than the value reads zeros.
void put(uint16_t id, uint8_t sts, const void* v, size_t n, uint32_t ms) {
  uint8_t buf[256] = {};
  memcpy(buf, v, n < sizeof buf ? n : sizeof buf);
  iop_hsdb_put(iohub_b_ctx(), id, sts, buf, sts == 1 ? ms : tsk_usr_get_timer());
}

// The error-correction alerts of the flag packets 24, 25 (altitude) and 30, 31 (airspeed).
const iohub_b_alrt EC_ALRTS[] = {{2142, "ADC1 ALT EC", "ADC1 altitude error correction is unavailable."},
                                 {2143, "ADC2 ALT EC", "ADC2 altitude error correction is unavailable."},
                                 {2144, "ADC1 AS EC", "ADC1 airspeed error correction is unavailable."},
                                 {2145, "ADC2 AS EC", "ADC2 airspeed error correction is unavailable."}};

// The flag of word bit 10 of a label, into its one-byte packet with the label's status, and the
// packet's alert.
void put_ec_flag(iop_arnc_chnl* ch, uint32_t idx, uint16_t id) {
  iop_arnc_val raw{};
  uint32_t ms = 0;
  iop_arnc_get_raw(idx, &raw, ch, &ms);
  const uint8_t flag = static_cast<uint8_t>((raw.u >> 10) & 1);
  put(id, raw.sts, &flag, sizeof flag, ms);
  iop_pyb_ec_alrt_updt(id);
}

}  // namespace

extern "C" void iop_pyb_ec_alrt_updt(uint16_t pkt_id) {
  const iohub_b_alrt* a = nullptr;
  switch (pkt_id) {
    case 24: a = &EC_ALRTS[0]; break;
    case 25: a = &EC_ALRTS[1]; break;
    case 30: a = &EC_ALRTS[2]; break;
    case 31: a = &EC_ALRTS[3]; break;
    default: return;
  }
  if (!iop_pyb_intf_alrt_enbld(a->id)) return;
  hsdb_ctx* ctx = iohub_b_ctx();
  const uint16_t row = iop_hsdb_lut(ctx, pkt_id);
  uint8_t buf[256] = {};
  if (row == HSDB_NO_ROW || ctx->tbl[row].size > sizeof buf || iop_hsdb_get(ctx, pkt_id, buf) == 0) return;
  if (buf[0] == 1)
    iohub_b_alrt_clr(a);
  else
    iohub_b_alrt_set(a);
}

extern "C" void iop_arnc_adc_init(void) { rgn_init(g_adc); }
extern "C" void iop_arnc_ahrs_init(void) { rgn_init(g_ahrs); }

// The process's start of its ARINC 429 inputs: both regions, every channel without slots.
extern "C" void iop_a429_init(void) {
  iop_arnc_adc_init();
  iop_arnc_ahrs_init();
}

extern "C" void iop_arnc_adc_setup(uint32_t port, const uint8_t* entry, uint8_t sdi) { setup(g_adc, port, entry, sdi); }

extern "C" void iop_arnc_ahrs_setup(uint32_t port, const uint8_t* entry, uint8_t sdi) {
  HWM_pvg_arnc_close(port);
  setup(g_ahrs, port, entry, sdi);
}

extern "C" void iop_arnc_adc_decode(uint32_t fmt) {
  iop_arnc_chnl* ch = chnl_of(g_adc, fmt);
  if (!ch || !ch->slots) return;
  const uint32_t side = fmt - g_adc.fmt0;
  iop_arnc_rcv(ch);
  for (uint32_t i = 0; i < ADC_LBLS; ++i) {
    iop_arnc_val v{};
    uint32_t ms = 0;
    iop_arnc_get(i, &v, ch, &ms);
    put(ADC_PKTS[i][side], v.sts, &v.u, sizeof v.u, ms);
    if (i == ADC_IDX_ALT) put_ec_flag(ch, i, ALT_EC_PKTS[side]);
    if (i == ADC_IDX_IAS) put_ec_flag(ch, i, IAS_EC_PKTS[side]);
  }
}

extern "C" void iop_arnc_ahrs_decode(uint32_t fmt) {
  if (fmt != 1 && fmt != 2) {
    UTL_rpt_err(SRC_AHRS, LINE_AHRS_DEC, UTL_RPT_FATAL, nullptr);
    return;
  }
  iop_arnc_chnl* ch = chnl_of(g_ahrs, fmt);
  if (!ch || !ch->slots) return;
  const uint32_t side = fmt - g_ahrs.fmt0;
  iop_arnc_rcv(ch);
  for (uint32_t i = 0; i < AHRS_IDX_DIS1; ++i) {
    iop_arnc_val v{};
    uint32_t ms = 0;
    iop_arnc_get(i, &v, ch, &ms);
    // The three rates: the left-aligned field divided by 45 and moved up five bits.
    if (i >= 6 && i <= 8) v.u = static_cast<uint32_t>(v.i / 45) << 5;
    put(AHRS_PKTS[i][side], v.sts, &v.u, sizeof v.u, ms);
  }
  iop_arnc_val w1{}, w2{};
  uint32_t ms = 0, ms2 = 0;
  iop_arnc_get(AHRS_IDX_DIS1, &w1, ch, &ms);
  iop_arnc_get(AHRS_IDX_DIS2, &w2, ch, &ms2);
  // The two words, 270's first; the store's row of the packet decides how many bytes it keeps.
  uint8_t dis[8];
  memcpy(dis, &w1.u, 4);
  memcpy(dis + 4, &w2.u, 4);
  put(AHRS_PKTS[AHRS_IDX_DIS1][side], static_cast<uint8_t>(w1.sts & w2.sts), dis, sizeof dis, ms);
  iop_vah_dscrt_alrt_updt(AHRS_PKTS[AHRS_IDX_DIS1][side], iohub_b_ctx());
}

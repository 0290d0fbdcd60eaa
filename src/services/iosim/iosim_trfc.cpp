// The simulated traffic system. Its three targets fly straight tracks relative to the aircraft
// that start again every four minutes: one converges from 4 NM at 120 kt to pass 300 ft above,
// one proximate 1.6 NM away at 200 degrees true, 1000 ft below, and one proximate 1.8 NM away at
// 300 degrees true, 900 ft above, both drifting at 3 kt (so that they stay within the traffic
// page's 2 NM ring). The system classes a target as an advisory within 2 NM and 600 ft,
// proximate within 6 NM and 1200 ft, and other beyond. Every second
// the block is renewed with the aircraft's position as its reference; a failed system leaves
// the last block in place with its data state "no data", so that no reader takes it.
#include "iosim_trfc.h"

#include <cmath>
#include <cstring>

#include "iohub_dru_intf.h"
#include "iop_tcas_intf.h"
#include "iosim_pkt.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NM_M = 1852.0, FT_M = 0.3048, KT_MPS = 1852.0 / 3600.0;
constexpr double TA_NM = 2.0, TA_FT = 600.0, PROX_NM = 6.0, PROX_FT = 1200.0;
constexpr uint8_t CLS_OTHER = 0, CLS_TA = 1, CLS_PROX = 3, AIRBORNE = 2;
constexpr uint8_t DATA_OK = 0, SYS_OK = 0, SRC_TRAFFIC_SYSTEM = 0;

// A target's track: where it starts (true bearing and range from the aircraft), its relative
// altitude and its velocity relative to the aircraft.
struct track {
  double brg_deg, nm, rel_ft, vel_deg, kt;
};
const track TRACKS[IOSIM_TRFC_TRGTS] = {
    {40, 4.0, 300, 220, 120},   // converging: overhead after two minutes
    {200, 1.6, -1000, 90, 3},
    {300, 1.8, 900, 180, 3},
};

void* g_tcas_slot;
void* g_tcas_look;
void* g_src_slot;
void* g_src_look;
const mem_usr_share_desc TCAS_OWNER = {IOP_TCAS_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_TCAS_INTF_SIZE, 0, &g_tcas_slot};
const mem_usr_share_desc TCAS_LOOK = {IOP_TCAS_INTF_PATH, MEM_USR_SHARE_READER, IOP_TCAS_INTF_SIZE, 0, &g_tcas_look};
const mem_usr_share_desc SRC_OWNER = {IOP_TRFC_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_TRFC_INTF_SIZE, 0, &g_src_slot};
const mem_usr_share_desc SRC_LOOK = {IOP_TRFC_INTF_PATH, MEM_USR_SHARE_READER, IOP_TRFC_INTF_SIZE, 0, &g_src_look};

uint16_t bam16(double rad) {
  double turns = std::fmod(rad / (2 * PI), 1.0);
  if (turns < 0) turns += 1.0;
  return static_cast<uint16_t>(static_cast<uint32_t>(std::lround(turns * 65536.0)) & 0xFFFF);
}

int16_t clamp16(double v) { return static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v)))); }

int32_t semicircles(double rad) { return static_cast<int32_t>(static_cast<int64_t>(std::llround(rad / PI * 2147483648.0))); }

uint8_t class_of(double nm, double rel_ft) {
  if (nm <= TA_NM && std::fabs(rel_ft) <= TA_FT) return CLS_TA;
  return nm <= PROX_NM && std::fabs(rel_ft) <= PROX_FT ? CLS_PROX : CLS_OTHER;
}

// The source region's mode: the traffic system.
void put_source(iosim_trfc* t) {
  uint8_t* s = iosim_rgn_own(&t->src);
  if (s) s[IOP_OVL_TRFC_MODE_AT] = SRC_TRAFFIC_SYSTEM;
}

void put_block(uint8_t* r, const iosim_fdm* f, uint32_t ms) {
  const double hdg = iosim_fdm_hdg(f);
  iop_ovl_tcas_put_head(r, DATA_OK, SYS_OK, IOP_OVL_TCAS_TRGTS_MAX);
  iop_ovl_tcas_put_blk(r, 0, IOSIM_TRFC_TRGTS, 1, semicircles(f->lat), semicircles(f->lon));
  for (uint32_t i = 0; i < IOSIM_TRFC_TRGTS; ++i) {
    iop_ovl_trgt t;
    iosim_trfc_trgt(i, ms, hdg, &t);
    iop_ovl_tcas_put_trgt(r, i, t);
  }
}

}  // namespace

extern "C" void iosim_trfc_start(iosim_trfc* t, uint32_t now) {
  *t = iosim_trfc{};
  iosim_rgn_init(&t->tcas, &TCAS_OWNER, &TCAS_LOOK, IOP_TCAS_SMPHR);
  iosim_rgn_init(&t->src, &SRC_OWNER, &SRC_LOOK, IOSIM_RGN_NO_SMPHR);
  t->start_ms = now;
  t->renewed_ms = now - IOSIM_TRFC_MS;
}

extern "C" void iosim_trfc_trgt(uint32_t i, uint32_t ms, double hdg, iop_ovl_trgt* out) {
  *out = iop_ovl_trgt{};
  const track& k = TRACKS[i < IOSIM_TRFC_TRGTS ? i : 0];
  const double s = (ms % IOSIM_TRFC_CYCLE_MS) / 1000.0;
  const double b = k.brg_deg * PI / 180, v = k.vel_deg * PI / 180;
  const double n = k.nm * NM_M * std::cos(b) + k.kt * KT_MPS * s * std::cos(v);
  const double e = k.nm * NM_M * std::sin(b) + k.kt * KT_MPS * s * std::sin(v);
  const double nm = std::hypot(n, e) / NM_M;
  out->air_gnd = AIRBORNE;
  out->cls = class_of(nm, k.rel_ft);
  out->alt_ok = out->brg_ok = 1;
  out->brg = bam16(std::atan2(e, n) - hdg);
  out->rel_alt = clamp16(k.rel_ft / 25.0);
  out->range = clamp16(nm * 128.0);
  out->addr = 0xFFFFFFFFu;
}

extern "C" void iosim_put_trfc(iosim_trfc* t, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  const bool works = iosim_works(fail, IOSIM_FAIL_TRFC);
  if (works && !t->failed && now - t->renewed_ms < IOSIM_TRFC_MS) return;
  if (!works && t->failed) return;
  uint8_t* r = iosim_rgn_own(&t->tcas);
  if (!r) return;
  put_source(t);
  if (!iosim_rgn_lock(&t->tcas)) return;   // renewed at the next step
  if (works) put_block(r, f, now - t->start_ms);
  else r[IOP_OVL_TCAS_STATE_AT] = IOP_OVL_TCAS_NO_DATA;
  iosim_rgn_unlock(&t->tcas);
  t->renewed_ms = now;
  t->failed = !works;
}

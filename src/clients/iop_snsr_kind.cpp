// Sensor packets by kind and source: the table of each kind's packet pair in I/O process C's
// store, the source that a display selects for a kind (its side's second selection record), and
// the heading of the two sides' selected sources averaged on the circle.
#include "iop_snsr_kind.h"

#include <cmath>
#include <cstring>

#include "iohub_b_data.h"
#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "reg_pvg.h"

namespace {

const uint16_t KIND_PKTS[IOP_SNSR_KINDS][2] = {
    {552, 557}, {1, 2}, {211, 228}, {214, 231}, {215, 232}, {216, 233}, {219, 236}, {220, 237}, {221, 238},
};

constexpr double PI = 3.14159265358979323846;
constexpr double SC_TO_RAD = PI / 2147483648.0;
constexpr double RAD_TO_SC = 2147483648.0 / PI;
constexpr float CORR_TO_SC = 683565248.0f;
enum : uint32_t { HDG_KIND = 0, HDG_GRP = 1, SEL2_KIND = 1 };

// A heading item from a source into v.
bool read_hdg(uint8_t src, int32_t* v) {
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  if (!iop_snsr_get_data_from(IOP_SNSR_ITEM_HDG, src, buf)) return false;
  memcpy(v, buf, sizeof *v);
  return true;
}

// Radians to semicircles, wrapped into the 32-bit circle.
int32_t rad_to_sc(double r) {
  double sc = std::fmod(r * RAD_TO_SC, 4294967296.0);
  if (sc < 0) sc += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(sc));
}

}  // namespace

extern "C" const uint16_t* iop_snsr_kind_pkts(uint32_t kind) { return kind < IOP_SNSR_KINDS ? KIND_PKTS[kind] : nullptr; }
extern "C" const uint16_t* iop_snsr_kind_pkts_fwd(uint32_t kind) { return iop_snsr_kind_pkts(kind); }

extern "C" uint8_t iop_snsr_kind_src_of_pkt(uint32_t kind, uint16_t pkt) {
  const uint16_t* p = iop_snsr_kind_pkts(kind);
  if (!p) return IOP_SNSR_NO_SRC;
  if (p[0] == pkt) return 0;
  if (p[1] == pkt) return 1;
  return IOP_SNSR_NO_SRC;
}

extern "C" uint8_t iop_snsr_get_slot_src(uint32_t slot) {
  if (slot >= IOP_SNSR_LIST_SIZE) return 0;
  uint8_t rec[IOP_SNSR_LIST_SIZE];
  if (REG_read(iop_sensor_select_get_reg_id(SEL2_KIND, iop_utl_get_side()), rec, sizeof rec) != 0) return 0;
  return rec[slot];
}

extern "C" bool iop_snsr_get_kind_pkt(uint32_t kind, uint8_t source, void* out) {
  const uint16_t* p = iop_snsr_kind_pkts(kind);
  if (!p || source > 1 || !out) return false;
  return iohub_c_pkt_get(p[source], out) == 1;
}

extern "C" bool iop_snsr_get_sel_pkt(uint32_t kind, void* out) {
  if (kind >= IOP_SNSR_KINDS) return false;
  return iop_snsr_get_kind_pkt(kind, iop_snsr_get_slot_src(kind), out);
}

extern "C" bool iop_snsr_get_data_src0(uint32_t item, void* out) { return iop_snsr_get_data_from(item, 0, out); }
extern "C" bool iop_air_get_item_side2(uint32_t item, void* out) { return iop_snsr_get_data_from(item, 1, out); }

extern "C" bool iop_snsr_get_hdg(uint8_t magnetic, int32_t* out) {
  if (!out) return false;
  int32_t h[2];
  bool ok[2];
  for (uint8_t side = 0; side < 2; ++side)
    ok[side] = read_hdg(iop_sensor_select_get_selected(HDG_KIND, side, HDG_GRP), &h[side]);
  if (!ok[0] && !ok[1]) return false;
  int32_t v;
  if (ok[0] && ok[1]) {
    // Half the wrapped difference added to the first: 350 and 10 degrees give 0, not 180.
    const double a = h[0] * SC_TO_RAD;
    double d = h[1] * SC_TO_RAD - a;
    if (d > PI) d -= 2 * PI;
    if (d < -PI) d += 2 * PI;
    v = rad_to_sc(a + d / 2);
  } else {
    v = ok[0] ? h[0] : h[1];
  }
  if (magnetic == 1) {
    const int32_t corr = static_cast<int32_t>(NAV_corr(NAV_hdg_ref()) * CORR_TO_SC);
    v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(corr));
  }
  *out = v;
  return true;
}

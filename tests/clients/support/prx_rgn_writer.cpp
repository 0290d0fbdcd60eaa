// A writer of the proximity region for its readers' tests.
#include "prx_rgn_writer.h"

#include <cstring>

#include "prx_intf.h"
#include "utl_bytes.h"

namespace stand_in {

namespace {

// Writes the proximity region field by field at fixed offsets, with no task or requests involved.
// install() has to come first, because the writers and readers all work through the region pointer
// it sets. Lists hold a count, a state and a fixed number of id slots, while alerts are spread
// over parallel arrays.
enum : uint32_t { OFS_ALRT_BASE = 984, OFS_ALRT_IDX = 988, OFS_ALRT_KIND = 1068, OFS_ALRT_TIME = 1088 };

}  // namespace

void prx_rgn::install() {
  rgn = kf::iop_build_region(PRX_INTF_PATH, PRX_INTF_SIZE);
  // Clearing comes first, since the calls below write defaults that are not zero, such as
  // PRX_NO_WPT in unused id slots.
  memset(rgn, 0, PRX_INTF_SIZE);
  for (uint32_t c = 0; c < PRX_CLASS_CNT; ++c) set_list(c, {});
  set_ids({});
  set_p(-1, -1, -1, -1);
  set_kscale(1.0f);
}

void prx_rgn::set_list(uint32_t c, const std::vector<uint32_t>& ids, uint16_t state) {
  const uint32_t o = PRX_OFS_LISTS + PRX_LIST_STRIDE * c;
  kf::put_u16(rgn, o, static_cast<uint16_t>(ids.size()));
  kf::put_u16(rgn, o + 2, state);
  // Every slot is rewritten, so a shorter list leaves no old ids behind: {7, 9} fills slots 0 and
  // 1 and the rest get PRX_NO_WPT.
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) kf::put_u32(rgn, o + 4 + 4 * i, i < ids.size() ? ids[i] : PRX_NO_WPT);
}

int16_t prx_rgn::list_count(uint32_t c) const {
  return static_cast<int16_t>(utl_get_le16(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c));
}
uint16_t prx_rgn::list_state(uint32_t c) const { return utl_get_le16(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c + 2); }
uint32_t prx_rgn::list_id(uint32_t c, uint32_t i) const {
  return utl_get_le32(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c + 4 + 4 * i);
}

void prx_rgn::set_list_posn(float lat, float lon) {
  kf::put_f32(rgn, PRX_OFS_LIST_POSN, lat);
  kf::put_f32(rgn, PRX_OFS_LIST_POSN + 4, lon);
}

void prx_rgn::set_kscale(float k) { kf::put_f32(rgn, PRX_OFS_KSCALE, k); }

void prx_rgn::set_ref(const uint8_t* cfg8, float v) {
  memcpy(rgn + PRX_OFS_SUA_CFG, cfg8, 8);
  kf::put_f32(rgn, PRX_OFS_REF_V, v);
}

// Alert i is split over three arrays with steps of 4, 1 and 2 bytes: alert 2 has its index at 996,
// kind at 1070 and time at 1092. Slots past the new alerts keep their former content.
void prx_rgn::set_alerts(uint32_t base, const std::vector<alrt>& a) {
  kf::put_u16(rgn, PRX_OFS_ALRTS, static_cast<uint16_t>(a.size()));
  kf::put_u32(rgn, OFS_ALRT_BASE, base);
  for (uint32_t i = 0; i < a.size() && i < PRX_ALRT_MAX; ++i) {
    kf::put_u32(rgn, OFS_ALRT_IDX + 4 * i, a[i].index);
    kf::put_u8(rgn, OFS_ALRT_KIND + i, a[i].kind);
    kf::put_u16(rgn, OFS_ALRT_TIME + 2 * i, static_cast<uint16_t>(a[i].time));
  }
}

// No count is stored with these ids; PRX_NO_WPT marks the unused slots.
void prx_rgn::set_ids(const std::vector<uint32_t>& ids) {
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) kf::put_u32(rgn, PRX_OFS_IDS + 4 * i, i < ids.size() ? ids[i] : PRX_NO_WPT);
}

void prx_rgn::set_p(int16_t a, int16_t b, int16_t c, int16_t d) {
  const int16_t v[4] = {a, b, c, d};
  // The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
  for (uint32_t i = 0; i < 4; ++i) kf::put_u16(rgn, PRX_OFS_P + 2 * i, static_cast<uint16_t>(v[i]));
}

// The sites decide how many entries are written: a missing value becomes 0 and surplus values are
// ignored. Entry 1 has its value at +6 and its site at +20.
void prx_rgn::set_sites_a(const std::vector<int16_t>& values, const std::vector<int16_t>& sites) {
  kf::put_u16(rgn, PRX_OFS_SITES_A, static_cast<uint16_t>(sites.size()));
  for (uint32_t i = 0; i < sites.size() && i < PRX_SITE_A_MAX; ++i) {
    kf::put_u16(rgn, PRX_OFS_SITES_A + 4 + 2 * i, static_cast<uint16_t>(i < values.size() ? values[i] : 0));
    kf::put_u16(rgn, PRX_OFS_SITES_A + 18 + 2 * i, static_cast<uint16_t>(sites[i]));
  }
}

void prx_rgn::set_sites_b(const std::vector<int16_t>& sites) {
  kf::put_u16(rgn, PRX_OFS_SITES_B, static_cast<uint16_t>(sites.size()));
  for (uint32_t i = 0; i < sites.size() && i < PRX_SITE_B_MAX; ++i)
    kf::put_u16(rgn, PRX_OFS_SITES_B + 4 + 2 * i, static_cast<uint16_t>(sites[i]));
}

}  // namespace stand_in

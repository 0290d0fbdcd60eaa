// Test stand-in of the proximity thread (task 38).
#include "prx_task_fake.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "prx_intf.h"
#include "utl_bytes.h"

namespace stand_in {

namespace {

// Plays the proximity thread along two paths that share the region and the candidate table.
// Requests with a reply are answered at once by the replier that install() sets, while plain
// messages take effect only when serve() walks the send log. install() has to run before serve()
// and the region writers, as it sets the region pointer. The replier holds a pointer to this
// object, which must therefore stay alive and in place while requests can arrive.
enum : uint32_t {
  RQST_SIZE = 36,
  KIND_MARKED_VOR = 10,
  KIND_VOR = 3,
  LIST_USR = 4,
  OFS_ALRT_BASE = 984, OFS_ALRT_IDX = 988, OFS_ALRT_KIND = 1068, OFS_ALRT_TIME = 1088,
};

// Copies no more than the caller's buffer holds. short_reply changes only the reported size: with
// 4 bytes of data, room for them and short_reply 2, all 4 are copied but the size says 2. The
// kernel result is TSK_OK in every case, so failures show in the reply's result.
uint32_t answer(tsk_reply_type* rp, const void* data, uint32_t n, int32_t status, int32_t short_reply) {
  if (!rp) return TSK_OK;
  const uint32_t k = n < rp->size ? n : rp->size;
  if (data && rp->buf && k) memcpy(rp->buf, data, k);
  rp->size = short_reply >= 0 ? static_cast<uint32_t>(short_reply) : k;
  rp->result = status;
  return TSK_OK;
}

float f32_of(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

}  // namespace

// Haversine formula on radians. From (0, 0) to (0, pi/2), a is 0.5 and the result is about
// 10,007,543 m.
double prx_task::dist(double lat1, double lon1, double lat2, double lon2) {
  const double s1 = std::sin((lat2 - lat1) / 2), s2 = std::sin((lon2 - lon1) / 2);
  const double a = s1 * s1 + std::cos(lat1) * std::cos(lat2) * s2 * s2;
  // Rounding can push a slightly above 1 for opposite points, where asin would give NaN.
  return 2 * 6371000.0 * std::asin(std::sqrt(std::min(1.0, a)));
}

std::vector<uint32_t> prx_task::search(uint8_t kind, double lat, double lon, float limit) const {
  const uint8_t k = kind == KIND_MARKED_VOR ? uint8_t{KIND_VOR} : kind;
  std::vector<std::pair<double, uint32_t>> found;
  for (const cand& c : cands) {
    if (c.kind != k) continue;
    const double d = dist(lat, lon, c.lat, c.lon);
    // A candidate exactly at the limit is kept. A limit of PRX_NO_LIMIT_M or more turns the check
    // off.
    if (limit < PRX_NO_LIMIT_M && d > limit) continue;
    found.push_back({d, c.id});
  }
  // Only distances are compared, and the stable sort leaves equally distant candidates in table
  // order, so results are repeatable.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint32_t> ids;
  // The cut comes after sorting, so the farthest candidates are the ones dropped.
  for (size_t i = 0; i < found.size() && i < PRX_LIST_MAX; ++i) ids.push_back(found[i].second);
  return ids;
}

void prx_task::install() {
  rgn = kf::iop_build_region(PRX_INTF_PATH, PRX_INTF_SIZE);
  memset(rgn, 0, PRX_INTF_SIZE);
  for (uint32_t c = 0; c < PRX_CLASS_CNT; ++c) set_list(c, {});
  set_ids({});
  set_p(-1, -1, -1, -1);
  set_kscale(1.0f);
  kf::set_replier(PRX_TSK, [this](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    // Logged before the busy check, so refused attempts appear in rqsts too.
    rqsts.push_back(rq);
    if (busy > 0) {
      --busy;
      return answer(rp, nullptr, 0, BUSY, short_reply);
    }
    // A request of the wrong size gets the same status as a busy one, but doesn't lower the busy
    // counter.
    if (rq.size() != RQST_SIZE) return answer(rp, nullptr, 0, BUSY, short_reply);
    const uint16_t code = utl_get_le16(rq.data());
    switch (code) {
      case PRX_RQST_PATH_ALT: return answer(rp, &path_alt, 4, path_code, short_reply);
      case PRX_RQST_FIND_NRST: {
        std::vector<uint32_t> ids = search(rq[4], f32_of(&rq[8]), f32_of(&rq[12]), f32_of(&rq[16]));
        uint8_t out[PRX_RPLY_SIZE];
        utl_put_le32(out, static_cast<uint32_t>(ids.size()));
        // The reply has a fixed size: two hits give the count 2, two ids, then PRX_NO_WPT in the
        // remaining slots.
        for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) utl_put_le32(out + 4 + 4 * i, i < ids.size() ? ids[i] : PRX_NO_WPT);
        return answer(rp, out, sizeof out, 0, short_reply);
      }
      case PRX_RQST_NRST_VOR: {
        const uint32_t id = utl_get_le32(rq.data() + 4);
        uint32_t vor = PRX_NO_WPT;
        // The first candidate with this id gives the search position. An unknown id, or a table
        // without a VOR, answers PRX_NO_WPT with status 0. A VOR can find itself, at distance 0.
        for (const cand& c : cands)
          if (c.id == id) {
            std::vector<uint32_t> v = search(KIND_VOR, c.lat, c.lon, PRX_NO_LIMIT_M);
            if (!v.empty()) vor = v[0];
            break;
          }
        uint8_t out[4];
        utl_put_le32(out, vor);
        return answer(rp, out, 4, 0, short_reply);
      }
      default: return answer(rp, nullptr, 0, BUSY, short_reply);
    }
  });
}

void prx_task::serve() {
  const std::vector<kf::sent>& log = kf::sends();
  // The cursor is reset only when the log is shorter than it. A log cleared and refilled to at
  // least the old length before this call is not noticed, and its first entries are skipped.
  if (served > log.size()) served = 0;   // the log was cleared
  for (; served < log.size(); ++served) {
    if (log[served].to != PRX_TSK || log[served].kind != kf::sent::MSG) continue;
    const kf::bytes& m = log[served].data;
    // The 4-byte header plus the longest payload read below, 12 bytes for PRX_RQST_SET_REF, makes
    // 16.
    if (m.size() < 16) continue;
    const uint8_t* p = m.data() + 4;
    switch (utl_get_le16(m.data())) {
      case PRX_RQST_SUA_UPDT:
        if (p[0]) ++sua_evals;
        break;
      case PRX_RQST_ALT_BUF: {
        kf::reg_set(ALT_BUF_TAG, kf::bytes(p, p + 8));
        // Only the count and state of list 0 change; its id slots keep their old values.
        kf::put_u16(rgn, PRX_OFS_LISTS, 0);
        kf::put_u16(rgn, PRX_OFS_LISTS + 2, PRX_STATE_CHGD);
        break;
      }
      case PRX_RQST_SET_REF:
        // The message carries the float first and the 8 configuration bytes after it, and it
        // counts as an evaluation without any flag.
        memcpy(rgn + PRX_OFS_REF_V, p, 4);
        memcpy(rgn + PRX_OFS_SUA_CFG, p + 4, 8);
        ++sua_evals;
        break;
      case PRX_RQST_LIST_RMV: {
        const uint32_t id = utl_get_le32(p);
        // The remaining ids are gathered before set_list() overwrites the slots they are read
        // from. All copies of the id go, and the list is marked changed even if the id was not in
        // it.
        std::vector<uint32_t> keep;
        for (int16_t i = 0; i < list_count(LIST_USR); ++i)
          if (list_id(LIST_USR, static_cast<uint32_t>(i)) != id) keep.push_back(list_id(LIST_USR, static_cast<uint32_t>(i)));
        set_list(LIST_USR, keep, PRX_STATE_CHGD);
        break;
      }
      default: break;
    }
  }
}

void prx_task::set_list(uint32_t c, const std::vector<uint32_t>& ids, uint16_t state) {
  const uint32_t o = PRX_OFS_LISTS + PRX_LIST_STRIDE * c;
  kf::put_u16(rgn, o, static_cast<uint16_t>(ids.size()));
  kf::put_u16(rgn, o + 2, state);
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) kf::put_u32(rgn, o + 4 + 4 * i, i < ids.size() ? ids[i] : PRX_NO_WPT);
}

int16_t prx_task::list_count(uint32_t c) const {
  // The stored word is read back as signed, so 0xFFFF gives -1 and the removal loop in serve()
  // then does nothing.
  return static_cast<int16_t>(utl_get_le16(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c));
}
uint16_t prx_task::list_state(uint32_t c) const { return utl_get_le16(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c + 2); }
uint32_t prx_task::list_id(uint32_t c, uint32_t i) const {
  return utl_get_le32(rgn + PRX_OFS_LISTS + PRX_LIST_STRIDE * c + 4 + 4 * i);
}

void prx_task::set_list_posn(float lat, float lon) {
  kf::put_f32(rgn, PRX_OFS_LIST_POSN, lat);
  kf::put_f32(rgn, PRX_OFS_LIST_POSN + 4, lon);
}

void prx_task::set_kscale(float k) { kf::put_f32(rgn, PRX_OFS_KSCALE, k); }

void prx_task::set_ref(const uint8_t* cfg8, float v) {
  memcpy(rgn + PRX_OFS_SUA_CFG, cfg8, 8);
  kf::put_f32(rgn, PRX_OFS_REF_V, v);
}

void prx_task::set_alerts(uint32_t base, const std::vector<alrt>& a) {
  kf::put_u16(rgn, PRX_OFS_ALRTS, static_cast<uint16_t>(a.size()));
  kf::put_u32(rgn, OFS_ALRT_BASE, base);
  for (uint32_t i = 0; i < a.size() && i < PRX_ALRT_MAX; ++i) {
    kf::put_u32(rgn, OFS_ALRT_IDX + 4 * i, a[i].index);
    kf::put_u8(rgn, OFS_ALRT_KIND + i, a[i].kind);
    kf::put_u16(rgn, OFS_ALRT_TIME + 2 * i, static_cast<uint16_t>(a[i].time));
  }
}

void prx_task::set_ids(const std::vector<uint32_t>& ids) {
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) kf::put_u32(rgn, PRX_OFS_IDS + 4 * i, i < ids.size() ? ids[i] : PRX_NO_WPT);
}

void prx_task::set_p(int16_t a, int16_t b, int16_t c, int16_t d) {
  const int16_t v[4] = {a, b, c, d};
  for (uint32_t i = 0; i < 4; ++i) kf::put_u16(rgn, PRX_OFS_P + 2 * i, static_cast<uint16_t>(v[i]));
}

// Values and sites lie in two arrays 14 bytes apart, which leaves room for seven 16-bit values
// before the first site.
void prx_task::set_sites_a(const std::vector<int16_t>& values, const std::vector<int16_t>& sites) {
  kf::put_u16(rgn, PRX_OFS_SITES_A, static_cast<uint16_t>(sites.size()));
  for (uint32_t i = 0; i < sites.size() && i < PRX_SITE_A_MAX; ++i) {
    kf::put_u16(rgn, PRX_OFS_SITES_A + 4 + 2 * i, static_cast<uint16_t>(i < values.size() ? values[i] : 0));
    kf::put_u16(rgn, PRX_OFS_SITES_A + 18 + 2 * i, static_cast<uint16_t>(sites[i]));
  }
}

void prx_task::set_sites_b(const std::vector<int16_t>& sites) {
  kf::put_u16(rgn, PRX_OFS_SITES_B, static_cast<uint16_t>(sites.size()));
  for (uint32_t i = 0; i < sites.size() && i < PRX_SITE_B_MAX; ++i)
    kf::put_u16(rgn, PRX_OFS_SITES_B + 4 + 2 * i, static_cast<uint16_t>(sites[i]));
}

}  // namespace stand_in

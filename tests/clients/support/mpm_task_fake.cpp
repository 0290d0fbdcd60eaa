// The map task's control thread stand-in (see mpm_task_fake.h).
#include "mpm_task_fake.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "mpm_intf.h"
#include "mpm_utl_intf.h"
#include "tsk_types.h"
#include "utl_bytes.h"

namespace mpmf {
namespace {

// Answers map task requests from one shared state that the setters fill and serve() reads. serve()
// picks a handler by the request's first two bytes, takes its answer, applies the pending one-time
// changes of length and status, then fills the caller's reply. install() replaces the whole state,
// so views, replies and faults have to be set up after it.
struct state {
  view views[VIEWS];
  std::vector<ctrl> ctrls;
  int busy = 0;
  int len_delta = 0;
  int32_t status = 0;
  uint8_t opts_result = 0;
  std::map<uint8_t, kf::bytes> props;
  std::map<uint16_t, kf::bytes> ctrl_replies;
  kf::bytes item = kf::bytes(MPM_ITEM_SIZE, 0);
  uint8_t* rgn = nullptr;
};

state& st() {
  static state s;
  return s;
}

kf::bytes sized(kf::bytes b, size_t n) {
  b.resize(n, 0);
  return b;
}

bool selects(uint8_t value, uint8_t id) { return value == MPM_ALL_VIEWS || value == id; }

// The reply of one request: its data and the map task's status.
struct answer {
  kf::bytes data;
  int32_t status = 0;
  bool fill = true;   // false: the record is left as it was
};

answer open_view(const kf::bytes& rq) {
  for (uint8_t id = 0; id < VIEWS; ++id) {
    view& v = st().views[id];
    if (v.open) continue;
    // set_opts() also writes to closed slots, so an opened slot has to start from defaults.
    v = view{};
    v.open = true;
    v.kind = rq[4];
    v.depth = rq[5];
    v.owner = utl_get_le32(rq.data() + 8);
    return {{0, id}};
  }
  return {{3, MPM_NO_VIEW}};
}

// An id outside the table stores nothing, yet the pending result byte is still used up and
// returned.
answer set_opts(const kf::bytes& rq) {
  const uint8_t id = rq[12];
  if (id < VIEWS) {
    st().views[id].opts1 = utl_get_le32(rq.data() + 4);
    st().views[id].opts2 = utl_get_le32(rq.data() + 8);
  }
  const uint8_t r = st().opts_result;
  st().opts_result = 0;
  return {{r}};
}

// The request is logged before any view is checked. Status is 1 when no open view is selected:
// with views 0 and 1 open, value 2 gives 1, but the data still has the channel's reply size.
answer control(const kf::bytes& rq) {
  const uint16_t ch = utl_get_le16(rq.data() + 4);
  const uint8_t value = rq[6];
  const kf::bytes args(rq.begin() + MPM_CTRL_HDR, rq.end());
  st().ctrls.push_back({ch, value, args});
  bool any = false;
  for (uint8_t id = 0; id < VIEWS; ++id) any = any || (st().views[id].open && selects(value, id));
  const uint32_t m = mpm_utl_intf_ctrl_rply_size(ch);
  auto it = st().ctrl_replies.find(ch);
  return {sized(it != st().ctrl_replies.end() ? it->second : args, m), any ? 0 : 1};
}

answer property(const kf::bytes& rq) {
  auto it = st().props.find(rq[4]);
  return {sized(it != st().props.end() ? it->second : kf::bytes{}, mpm_utl_intf_prop_size(rq[4]))};
}

answer item(const kf::bytes& rq) {
  const uint8_t id = rq[4];
  // The caller's buffer stays untouched here, although the reply still reports the full record
  // size and status 0.
  if (id >= VIEWS || !st().views[id].open) return {kf::bytes(MPM_ITEM_SIZE), 0, false};
  return {st().item};
}

answer reset(const kf::bytes& rq) {
  const uint8_t id = rq[4];
  // Failure is told by the data byte 3; the reply status stays 0.
  if (id >= VIEWS || !st().views[id].open) return {{3}};
  st().views[id] = view{};
  return {{0}};
}

uint32_t serve(const kf::bytes& rq, tsk_reply_type* rp) {
  // A busy answer leaves the reply untouched and keeps a pending length or status change for the
  // next request served.
  if (st().busy > 0) {
    --st().busy;
    return MPM_BUSY;
  }
  if (rq.size() < 2) return TSK_INVALID;
  answer a;
  switch (utl_get_le16(rq.data())) {
    case MPM_RQST_OPEN: a = open_view(rq); break;
    case MPM_RQST_OPTS: a = set_opts(rq); break;
    case MPM_RQST_CTRL: a = control(rq); break;
    case MPM_RQST_PROP: a = property(rq); break;
    case MPM_RQST_ITEM: a = item(rq); break;
    case MPM_RQST_RESET: a = reset(rq); break;
    default: a = {{}, 1, false}; break;   // a request the control thread does not know
  }
  if (st().len_delta != 0) {
    // The sum is done in int so that it can go below zero: 2 bytes with delta -3 become 0 bytes,
    // with delta +1 they become 3.
    a.data.resize(static_cast<size_t>(std::max<int>(0, static_cast<int>(a.data.size()) + st().len_delta)), 0xCC);
    st().len_delta = 0;
  }
  // Zero means nothing is pending, so next_status(0) can't override a handler's status 1.
  if (st().status != 0) {
    a.status = st().status;
    st().status = 0;
  }
  // Without a reply record the request has still taken effect and used up the pending changes.
  if (!rp) return TSK_OK;
  if (a.fill && rp->buf && !a.data.empty()) memcpy(rp->buf, a.data.data(), std::min<size_t>(a.data.size(), rp->size));
  rp->size = static_cast<uint32_t>(a.data.size());
  rp->result = a.status;
  return TSK_OK;
}

}  // namespace

void install() {
  st() = state{};
  kf::set_replier(MPM_TSK, serve);
}

void open_views(uint8_t n) {
  for (uint8_t id = 0; id < n && id < VIEWS; ++id) st().views[id] = view{true, 0, 0, 0, 0, 0};
}

// The modulo keeps the index inside the table: id 7 reads view 2.
const view& view_at(uint8_t id) { return st().views[id % VIEWS]; }
const std::vector<ctrl>& ctrls() { return st().ctrls; }
void busy(int n) { st().busy = n; }
void next_len_delta(int delta) { st().len_delta = delta; }
void next_status(int32_t status) { st().status = status; }
void next_opts_result(uint8_t r) { st().opts_result = r; }
void set_prop(uint8_t type, const kf::bytes& data) { st().props[type] = data; }
void set_ctrl_reply(uint16_t channel, const kf::bytes& data) { st().ctrl_replies[channel] = data; }
void set_item(const kf::bytes& rec100) { st().item = sized(rec100, MPM_ITEM_SIZE); }

uint8_t* write_view(int16_t w, int16_t h, uint8_t seed) {
  // install() clears this pointer, so the first call after it builds the region again.
  if (!st().rgn) st().rgn = kf::iop_build_region(MPM_INTF_PATH, MPM_INTF_SIZE);
  uint8_t* d = st().rgn;
  const uint32_t stride = mpm_intf_view_stride(w);
  for (int32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < stride; ++x)
      d[size_t(y) * stride + x] = x < uint32_t(w) ? pixel(int32_t(x), y, seed) : 0xEE;
  return d;
}

}  // namespace mpmf

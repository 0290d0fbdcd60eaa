// The high-speed data bus on the kernel test double: frames that tasks put are logged (and handed
// to a bus stand-in when one is set), frames queued by the test are delivered to the pipe's
// next get, the online mask is the test's real units plus the simulated ones, and the router
// entries are the ones the test has set.
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "hwm_ethr_pvg.h"
#include "hwm_hsdb_pvg.h"
#include "krnl_fake.h"
#include "tsk_pvg.h"

namespace kf {
namespace {

struct rx_frame {
  uint32_t src;
  bytes data;
};

// State shared by the test's setters and the bus services that tasks call. Queues are indexed by
// pipe, and `put_n` and `get_n` count the injected results still to be given.
struct bus {
  std::mutex mu;
  std::deque<rx_frame> rx[5];
  std::vector<hsdb_frame> puts;
  uint32_t real = 0, sim = 0;
  int32_t put_r = 0, get_r = 0;
  int put_n = 0, get_n = 0;
  void (*on_put)(const hsdb_frame&) = nullptr;
  std::map<uint32_t, uint32_t> routes;   // unit bit -> the union of its direct masks
};

bus& b() {
  static bus g;
  return g;
}

// The pipe follows from the calling task, not from the request: task 28 gives 2, and a task
// outside 26 to 29 gives -1, which put and get answer with HWM_HSDB_ERR_BAD.
int32_t pipe_of(uint32_t task) {
  switch (task) {
    case 26: return 0;
    case 27: return 1;
    case 28: return 2;
    case 29: return 3;
    default: return -1;
  }
}

// Requests carry buffer addresses in 32 bits, so the buffers must lie in the low 4 GiB of the
// host's address space.
uint8_t* sim_ptr(uint32_t a) { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(a)); }

}  // namespace

// The pipe is not range-checked and must be below 5; gets reach only queues 0 to 3.
void hsdb_rx_push(uint8_t pipe, uint32_t src, const bytes& frame) {
  std::lock_guard<std::mutex> l(b().mu);
  b().rx[pipe].push_back({src, frame});
}
size_t hsdb_rx_waiting(uint8_t pipe) {
  std::lock_guard<std::mutex> l(b().mu);
  return b().rx[pipe].size();
}
// Hands out the live log, so a later put may move its elements; copy a frame that must outlast
// one.
const std::vector<hsdb_frame>& hsdb_puts() { return b().puts; }
void hsdb_clear_puts() {
  std::lock_guard<std::mutex> l(b().mu);
  b().puts.clear();
}
// Also resets the bus apart from the counters, so call it before queueing frames, adding routes,
// injecting results or setting the hook.
void hsdb_set_online(uint32_t real) {
  b().real = real;
  b().sim = 0;
  for (auto& q : b().rx) q.clear();
  b().puts.clear();
  b().put_n = b().get_n = 0;
  b().on_put = nullptr;
  b().routes.clear();
}
void hsdb_set_router(uint32_t unit_bit, uint32_t direct_all) {
  std::lock_guard<std::mutex> l(b().mu);
  b().routes[unit_bit] = direct_all;
}
uint32_t hsdb_sim_online() { return b().sim; }
void hsdb_inject_put(int32_t r, int n) {
  b().put_r = r;
  b().put_n = n;
}
void hsdb_inject_get(int32_t r, int n) {
  b().get_r = r;
  b().get_n = n;
}
void hsdb_on_put(void (*fn)(const hsdb_frame&)) { b().on_put = fn; }

}  // namespace kf

using namespace kf;

extern "C" {

int32_t HWM_pvg_hsdb_put(const HWM_hsdb_put_type* rq) {
  int32_t pipe = pipe_of(TSK_pvg_get_id());
  if (pipe < 0 || !rq || rq->len > HWM_HSDB_MSG_MAX) return HWM_HSDB_ERR_BAD;
  // The bytes are copied, so the log stays valid when the caller reuses its buffer.
  hsdb_frame f{rq->dst, static_cast<uint8_t>(pipe), rq->mode, bytes(sim_ptr(rq->data), sim_ptr(rq->data) + rq->len)};
  void (*fn)(const hsdb_frame&) = nullptr;
  {
    std::lock_guard<std::mutex> l(b().mu);
    // Only requests that passed the checks above use up an injected result.
    if (b().put_n > 0) {
      --b().put_n;
      return b().put_r;
    }
    b().puts.push_back(f);
    fn = b().on_put;
  }
  // Called with the mutex released, because a hook that forwards the frame through hsdb_rx_push
  // locks the same non-recursive mutex.
  if (fn) fn(f);
  return 0;
}

int32_t HWM_pvg_hsdb_get(HWM_hsdb_get_type* rq, uint32_t capacity) {
  int32_t pipe = pipe_of(TSK_pvg_get_id());
  if (pipe < 0 || !rq) return HWM_HSDB_ERR_BAD;
  std::lock_guard<std::mutex> l(b().mu);
  // An injected answer leaves the queue and the request untouched, even when it is 1.
  if (b().get_n > 0) {
    --b().get_n;
    return b().get_r;
  }
  auto& q = b().rx[pipe];
  if (q.empty()) return 0;
  // The frame stays at the front: 100 bytes against a capacity of 64 fail, and a retry with 100
  // gets them.
  if (q.front().data.size() > capacity) return HWM_HSDB_ERR_TOO_BIG;
  rx_frame f = q.front();
  q.pop_front();
  if (!f.data.empty()) memcpy(sim_ptr(rq->data), f.data.data(), f.data.size());
  rq->src = f.src;
  rq->pipe = static_cast<uint8_t>(pipe);
  rq->unack = 0;
  rq->len = static_cast<uint16_t>(f.data.size());
  return 1;
}

uint32_t HWM_pvg_hsdb_get_lrus_online(void) { return b().real | b().sim; }

uint32_t HWM_pvg_hsdb_set_sim_lrus_online(uint32_t mask) {
  b().sim = mask;
  return mask;
}

int32_t HWM_pvg_hsdb_get_router_entry(uint32_t unit_bit, HWM_hsdb_router_entry_type* out) {
  std::lock_guard<std::mutex> l(b().mu);
  const auto it = b().routes.find(unit_bit);
  // Looked up before `out` is checked, so an unknown unit gives this result even with a null
  // `out`.
  if (it == b().routes.end()) return HWM_HSDB_ERR_NO_ENTRY;
  if (!out) return HWM_HSDB_ERR_BAD;
  memset(out, 0, sizeof *out);
  out->hops = 1;
  out->rec.unit = unit_bit;
  out->rec.direct_all = it->second;
  out->rec.port_cnt = 1;
  out->rec.direct[0] = it->second;
  return 0;
}
// The bus counters (107 words) and each Ethernet port's (24 words) that the tests set; none until set.
namespace {
std::mutex g_stats_mu;
kf::bytes g_hsdb_stats;
kf::bytes g_ethr_stats[4];
}  // namespace
int32_t HWM_pvg_hsdb_get_stats(void* out) {
  std::lock_guard<std::mutex> lk(g_stats_mu);
  if (g_hsdb_stats.empty() || !out) return HWM_HSDB_ERR_BAD;
  // Copies as many bytes as the test set, so `out` needs room for them all.
  memcpy(out, g_hsdb_stats.data(), g_hsdb_stats.size());
  return 0;
}
int32_t HWM_pvg_ethr_get_stats(uint32_t port, void* out) {
  std::lock_guard<std::mutex> lk(g_stats_mu);
  if (port >= 4) return -15;
  if (!out) return -12;
  if (g_ethr_stats[port].empty()) return -16;
  memcpy(out, g_ethr_stats[port].data(), g_ethr_stats[port].size());
  return 0;
}
}

void kf::hsdb_stats_set(const kf::bytes& v) {
  std::lock_guard<std::mutex> lk(g_stats_mu);
  g_hsdb_stats = v;
}
void kf::ethr_stats_set(uint32_t port, const kf::bytes& v) {
  std::lock_guard<std::mutex> lk(g_stats_mu);
  if (port < 4) g_ethr_stats[port] = v;
}

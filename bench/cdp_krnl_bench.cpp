// The display task on the kernel: a key message from another task until the display task's
// redraw reaches gdi_usr_update_display_wdw, against a two-task event ping-pong (the host wakes
// one task, which wakes the other) in the same run. The demo display application of the tests
// is the display task; this program's own gdi_pvg_update_display_wdw stamps the time and hands
// on to the kernel's. Run by hand (./bench/cdp_krnl_bench).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "gdi_krnl.h"
#include "gdi_wdw.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_gfx.h"
#include "plat_thread.h"
#include "plat_wnd.h"
#include "tsk_proc_hdrs.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

using bench_host::mono_ns;
using bench_host::wait_until;

std::atomic<uint64_t> g_upd_ns{0};
std::atomic<uint32_t> g_upd_cnt{0};
std::atomic<uint64_t> g_pong_ns{0};
std::atomic<uint32_t> g_pong_cnt{0};

}  // namespace

// The display task's update of its window: stamped, then the kernel's own.
extern "C" int32_t gdi_pvg_update_display_wdw(void) {
  using fn = int32_t (*)();
  static fn real = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "gdi_pvg_update_display_wdw"));
  g_upd_ns.store(mono_ns(), std::memory_order_relaxed);
  g_upd_cnt.fetch_add(1, std::memory_order_release);
  return real ? real() : 0;
}

namespace {

enum : uint32_t { MNGR = 30, PING = 31, PONG = 32, DEMO = 16 };
enum : uint32_t { EV_KEY = 0x100, EV_GO = 0x200, EV_PING = 0x1000 };
constexpr int kRounds = 100;
constexpr int kTicksBetween = 70;   // a periodic event of the demo (66 ms): its new top page is shown

void mngr_main() {
  TSK_pvg_set_proc_status(5);
  gdi_pvg_mngr_init();
  gdi_pvg_mngr_push_alloc(DEMO);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & EV_KEY) {
      uint8_t key[204] = {};
      key[0] = 0x3F;
      key[1] = 0x80;
      key[10] = 1;   // the demo's popup key: opens or closes its popup
      TSK_pvg_send_msg(DEMO, key, 1000, 1);
    }
  }
}

void ping_main() { bench_host::ping_loop(PONG, EV_GO, EV_PING); }
void pong_main() { bench_host::pong_loop(EV_PING, g_pong_ns, g_pong_cnt); }

intptr_t wnd_proc(void*, uint32_t, uintptr_t, intptr_t) { return 0; }

const int32_t kMngrIds[] = {MNGR};
const int32_t kPingIds[] = {PING, PONG};
tsk_desc_type g_mngr[1], g_pp[2];

// The kernel with the drawing device, the display manager's stand-in, the ping-pong pair and
// the demo display task, its base page shown.
class Session {
 public:
  Session() {
    plat_own_code_add(reinterpret_cast<const void*>(&krnl_host_send));
    if (!&tsk_cdp_test_hdr || gfx_device::create(1266, 902, &dev_) != GFX_OK) return;
    gdi_dev.dev = dev_;
    wnd_ = plat_wnd_register(wnd_proc, nullptr);
    gdi_dev.host_wnd = wnd_;
    g_mngr[0] = test_desc(mngr_main, 5, "bench manager");
    g_pp[0] = test_desc(ping_main, 10, "bench ping");
    g_pp[1] = test_desc(pong_main, 10, "bench pong");
    if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return;
    tsk_reset();
    tsk_load_hdr(0, &tsk_krnl_hdr);
    mngr_hdr_ = test_hdr(1, 1, kMngrIds, g_mngr, "MNGR");
    pp_hdr_ = test_hdr(17, 2, kPingIds, g_pp, "PINGPONG");
    tsk_load_hdr(1, &mngr_hdr_);
    tsk_load_hdr(17, &pp_hdr_);
    tsk_load_hdr(16, &tsk_cdp_test_hdr);
    tsk_boot_dispatch();
    if (!wait_until(krnl_only_background_ready, 5.0)) return;
    for (uint32_t id : {MNGR, PING, PONG, DEMO}) {
      krnl_host_send(id, TSK_EVNT_START);
      if (!wait_until(krnl_only_background_ready, 5.0)) return;
    }
    for (int i = 0; i < 200; ++i) {
      tsk_win_step_ticks(1);
      if (!wait_until(krnl_only_background_ready, 5.0)) return;
    }
    ok_ = true;
  }
  ~Session() {
    TSK_win_shutdown();
    TSK_sch_running = 0;
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.host_wnd = 0;
    if (wnd_) plat_wnd_unregister(wnd_);
    if (dev_) dev_->release();
  }
  bool ok() const { return ok_; }

 private:
  gfx_device* dev_ = nullptr;
  uint32_t wnd_ = 0;
  tsk_hdr_type mngr_hdr_{}, pp_hdr_{};
  bool ok_ = false;
};

// Nanoseconds from the host's event to the stamp of the chain it starts.
double chain_ns(uint32_t task, uint32_t bits, std::atomic<uint32_t>& cnt, std::atomic<uint64_t>& at) {
  uint32_t before = cnt.load(std::memory_order_acquire);
  uint64_t t0 = mono_ns();
  krnl_host_send(task, bits);
  if (!wait_until([&] { return cnt.load(std::memory_order_acquire) != before; }, 5.0)) return -1;
  double ns = static_cast<double>(at.load(std::memory_order_relaxed) - t0);
  wait_until(krnl_only_background_ready, 5.0);
  return ns;
}

void BM_key_to_display_update(benchmark::State& st) {
  Session s;
  if (!s.ok()) {
    st.SkipWithError("kernel, device or demo display task not up");
    return;
  }
  for (auto _ : st) {
    std::vector<double> key, ping;
    for (int r = 0; r < kRounds; ++r) {
      double k = chain_ns(MNGR, EV_KEY, g_upd_cnt, g_upd_ns);
      double p = chain_ns(PING, EV_GO, g_pong_cnt, g_pong_ns);
      if (k < 0 || p < 0) {
        fprintf(stderr, "round %d: key %s, ping-pong %s (updates %u, process status %u)\n", r, k < 0 ? "stuck" : "done",
                p < 0 ? "stuck" : "done", g_upd_cnt.load(), TSK_pvg_proc_status(16));
        st.SkipWithError("a round did not finish");
        return;
      }
      key.push_back(k);
      ping.push_back(p);
      // A page takes keys once it has been shown, after its first update.
      for (int t = 0; t < kTicksBetween; ++t) {
        tsk_win_step_ticks(1);
        wait_until(krnl_only_background_ready, 5.0);
      }
    }
    bench_floor::paired pr{bench_floor::median(key), bench_floor::median(ping)};
    bench_floor::report(st, pr, "key message to display update / two-task event ping-pong", 2.5);
  }
}
BENCHMARK(BM_key_to_display_update)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }

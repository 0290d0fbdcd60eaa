// The input path: a bezel key bit until its key message 0x803F is queued at the task that owns
// the key (the input task's scan with its debounce re-read, state machine, key-event record and
// the key router), one press and one release per call, against a floor that does the path's
// outputs plainly on the same bits: read the keys, read them again, map the bit to its code,
// send the key message to the owner and the event record, read the release. The path's time is
// also given against the 40 ms scan that carries it. Runs on the kernel test double; run by
// hand (./bench/cdp_input_bench).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_floor.h"
#include "cdp_key_intf.h"
#include "cdp_mngr_input.h"
#include "hwm_pvg.h"
#include "iohub_c_store.h"
#include "iohub_cdu_intf.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

// The manager's process as the double runs it: the input task 7 beside the manager, task 8.
static const int32_t MNGR_TASK_IDS[] = {8, 7};
static const tsk_hdr_type MNGR_HDR = {TSK_HDR_MAGIC, 1, 2, 8, MNGR_TASK_IDS, nullptr, "8.20au", "417-K4853-6A", "KVR MNGR APP"};
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &MNGR_HDR;

namespace {

constexpr uint32_t KEY_BIT = 7;       // a key that goes out at its press: no long press, no repeat
constexpr uint16_t KEY_CODE = 1;
constexpr uint32_t EVENT_TASK = 29;   // the key-event records' receiver
constexpr double SCAN_NS = 40e6;
// The input task's CPU budget: 100 of 10000 of its 40 ms window.
constexpr double SCAN_SHARE = 0.01;
constexpr int CLEAR_EVERY = 64;
constexpr uint16_t AP_PKT = 42;       // the autopilot-key packet of MFD1
constexpr uint16_t AP_PKT_SIZE = 8;       // the double's record of sends is emptied this often

struct rig {
  uint32_t now = 0;
  uint32_t owner = 0;
  int calls = 0;
  uint32_t prev[3] = {};
  iohub_c_store* store = nullptr;

  rig() {
    kf::reset();
    // I/O process C's store with this display's autopilot-key packet, no key held in it.
    store = new iohub_c_store({{AP_PKT, AP_PKT_SIZE}});
    const uint8_t clear[AP_PKT_SIZE] = {0, 0, 0, 0, 2, 0, 0, 0};
    if (store->ok()) store->put(AP_PKT, clear, AP_PKT_SIZE);
    uint8_t v = 1;
    kf::var_set(28, &v, 1);   // normal mode
    v = 2;
    kf::var_set(33, &v, 1);   // normal display state
    uint32_t lru = 4;         // MFD1
    kf::var_set(35, &lru, 4);
    for (uint32_t id = 0; id < TSK_TSK_CNT; ++id) kf::set_msg_size(id, CDP_MSG_SIZE_BYTES);
    kf::set_caller(8);
    cdp_io_init();
    kf::set_caller(CDP_IO_TASK_ID);
  }
  ~rig() {
    delete store;
    kf::reset();
  }
  bool ready() const { return store->ok(); }
  enum : uint32_t { CDP_MSG_SIZE_BYTES = 204 };

  void keys(bool down) {
    kf::keys_set(down ? 1u << KEY_BIT : 0, 0, 0);
    now += 40;
    kf::set_ms(now);
  }
  void tidy() {
    if (++calls % CLEAR_EVERY == 0) kf::clear_sends();
  }
  // One press and one release through the input task's scan.
  void path() {
    keys(true);
    cdp_io_scan_keys();
    keys(false);
    cdp_io_scan_keys();
    tidy();
  }
  // The same outputs done plainly.
  void floor() {
    keys(true);
    uint32_t cur[3];
    SYS_enter_krnl();
    HWM_pvg_read_keys(cur);
    SYS_exit_krnl();
    for (uint32_t bit = 0; bit < 96; ++bit) {
      if (!(cur[bit / 32] >> (bit % 32) & 1)) continue;
      uint32_t again[3];
      SYS_enter_krnl();
      HWM_pvg_read_keys(again);
      SYS_exit_krnl();
      if (!(again[bit / 32] >> (bit % 32) & 1)) continue;
      send_key(bit == KEY_BIT ? KEY_CODE : 0, bit, 1);
    }
    memcpy(prev, cur, sizeof prev);
    keys(false);
    SYS_enter_krnl();
    HWM_pvg_read_keys(cur);
    SYS_exit_krnl();
    if (!(cur[0] | cur[1] | cur[2])) {
      uint8_t pkt[AP_PKT_SIZE];
      iohub_c_pkt_get(iohub_cdu_pkt_id(), pkt);
    }
    for (uint32_t w = 0; w < 3; ++w) {
      uint32_t released = prev[w] & ~cur[w];
      for (uint32_t b = 0; released && b < 32; ++b)
        if (released >> b & 1) send_event(KEY_CODE, w * 32 + b, 0);
    }
    memcpy(prev, cur, sizeof prev);
    tidy();
  }
  void send_key(uint16_t code, uint32_t bit, uint8_t pressed) {
    uint8_t m[20] = {};
    utl_put_le16(m, CDP_KEY_OP);
    m[8] = 1;
    utl_put_le16(m + 10, code);
    tsk_usr_send_msg(owner, m, 0, 1);
    send_event(code, bit, pressed);
  }
  void send_event(uint16_t code, uint32_t bit, uint8_t pressed) {
    uint8_t m[48] = {};
    utl_put_le16(m, 0x8036);
    utl_put_le16(m + 4 + 34, code);
    m[4 + 37] = static_cast<uint8_t>(bit);
    m[4 + 40] = pressed;
    tsk_usr_send_msg(EVENT_TASK, m, 0, 1);
  }
  // One press through the path: the owner that its key message reached, 0 when none did.
  uint32_t find_owner() {
    kf::clear_sends();
    keys(true);
    cdp_io_scan_keys();
    uint32_t to = 0;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG && s.op() == CDP_KEY_OP && utl_get_le16(&s.data[10]) == KEY_CODE) to = s.to;
    keys(false);
    cdp_io_scan_keys();
    kf::clear_sends();
    return to;
  }
};

void BM_key_bit_to_owner(benchmark::State& st) {
  rig r;
  if (!r.ready()) {
    st.SkipWithError("no packet store of I/O process C");
    return;
  }
  r.owner = r.find_owner();
  if (!r.owner) {
    st.SkipWithError("the key message reached no owner");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { r.path(); }, [&] { r.floor(); }, 21, 2000);
    bench_floor::report(st, p, "key press and release to 0x803F at its owner / plain floor", 1.5);
    bench_floor::targets().push_back({"key press and release to its owner / the 40 ms scan", p.work_ns / SCAN_NS, SCAN_SHARE});
    st.counters["x_scan"] = p.work_ns / SCAN_NS;
  }
}
BENCHMARK(BM_key_bit_to_owner)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }

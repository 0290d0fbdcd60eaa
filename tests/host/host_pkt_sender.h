// The engine units' packets of a trainer test program: a packet of store C as an engine unit
// would send it, and, with DEMO_VARIANT_PACKETS, the program's own I/O process D (process 12,
// task 28, which the trainer does not carry) that stores the packets the test asks for every
// 50 ms of the kernel's clock, and meanwhile reads the unit's files for the test's thread
// (host_unit_reader.h). The store is mapped into a process: a thread of the test, which belongs to
// none, would map it and use its file handles as whichever process the kernel dispatched last, so
// a task of the unit stores them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(DEMO_VARIANT_PACKETS)
#include <atomic>

#include "host_test_proc.h"
#include "host_unit_reader.h"
#include "task_fixture.h"
#include "tsk_pvg.h"
#endif

namespace host_test {

// A packet of store C: its id and its 4-byte value.
struct unit_pkt {
  uint16_t id;
  uint32_t word;
};

[[maybe_unused]] inline unit_pkt f32_pkt(uint16_t id, float v) {
  unit_pkt p{id, 0};
  memcpy(&p.word, &v, sizeof v);
  return p;
}

#if defined(DEMO_VARIANT_PACKETS)
constexpr uint32_t IOHUB_D_PROC = 12, IOHUB_D_TASK = 28, PKT_SENDER_CLS = 2, PKT_PERIOD_MS = 50;
inline std::atomic<const std::vector<unit_pkt>*> g_send_pkts{nullptr};   // stored while set
inline std::atomic<uint32_t> g_pkt_rounds{0};                             // rounds stored whole
inline std::atomic<bool> g_pkt_failed{false};                             // a packet could not be stored

// Stores the packets again every 50 ms of the kernel's clock while the test asks for them.
inline void pkt_sender_main() {
  TSK_pvg_set_proc_status(5);
  for (;;) {
    if (const std::vector<unit_pkt>* pkts = g_send_pkts.load()) {
      bool whole = true;
      for (const unit_pkt& p : *pkts)
        if (!fixture_store_c_pkt(p.id, &p.word, sizeof p.word)) whole = false;
      if (whole)
        g_pkt_rounds.fetch_add(1);
      else
        g_pkt_failed.store(true);
    }
    unit_reader_suspend(PKT_PERIOD_MS);
  }
}

inline const int32_t PKT_SENDER_IDS[] = {IOHUB_D_TASK};
inline const tsk_desc_type PKT_SENDER_DESCS[] = {
    test_proc_desc(pkt_sender_main, "PKT SENDER", 16384, PKT_SENDER_CLS)};
#endif

}  // namespace host_test

#if defined(DEMO_VARIANT_PACKETS)
extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC,
                                      host_test::IOHUB_D_PROC,
                                      1,
                                      host_test::IOHUB_D_TASK,
                                      host_test::PKT_SENDER_IDS,
                                      host_test::PKT_SENDER_DESCS,
                                      "8.20au",
                                      "TEST",
                                      "PKT SENDER"};
}
#endif

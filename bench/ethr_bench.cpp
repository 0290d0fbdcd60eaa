// Frames per second through the kernel's Ethernet device and the host's port over UDP on
// loopback (the kernel queues a bus frame, the controller hands it to the port, the port's
// threads carry it through the loopback and the controller stores it in the receive ring, where
// the kernel takes it), next to two bare UDP sockets exchanging the same datagrams. The ratio
// counter of the first is its rate over the bare sockets' rate.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "CEthrPort.h"
#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kLen = 512;

void setup_kernel() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ORL_ETHR_UDP_OFFSET", "35000", 1);
  sim_set_timescale(0);
  mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
  tsk_reset();
  hwm_set_unit_model(18);
  hwm_ethr_init();
  sim_ethr_port_cfg c;
  c.dest = "LOOPBACK";
  sim_ethr_open(0, c);
}

// One frame out and back in; false when it did not come back within a second.
bool round_trip(const uint8_t* data, const uint8_t* hdr) {
  if (hwm_ethr_send(0, data, kLen, hdr, 0) != 0) return false;
  hwm_ethr_isr_poll();
  for (int i = 0; i < 200000; ++i) {
    uint8_t* h;
    uint8_t* d;
    int32_t n = hwm_ethr_rcv(0, &h, &d);
    if (n > 0) {
      hwm_ethr_free_rx(0, d);
      return true;
    }
    tsk_ms_counter += 1;
    hwm_ethr_isr_poll();
    if (i > 1000) std::this_thread::sleep_for(std::chrono::microseconds(5));
  }
  return false;
}

void BM_BareUdp(benchmark::State& st) {
  int a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(36501);
  bind(b, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  uint8_t buf[2048] = {};
  for (auto _ : st) {
    sendto(a, buf, kLen, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    benchmark::DoNotOptimize(recv(b, buf, sizeof buf, 0));
  }
  close(a);
  close(b);
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.SetItemsProcessed(st.iterations());
}

void BM_EthrDeviceAndHostPort(benchmark::State& st) {
  setup_kernel();
  uint8_t data[kLen];
  memset(data, 0x33, sizeof data);
  uint8_t hdr[14] = {};
  uint16_t type = 0x6009;
  memcpy(hdr + 12, &type, 2);
  int64_t lost = 0;
  for (auto _ : st)
    if (!round_trip(data, hdr)) ++lost;
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["lost"] = static_cast<double>(lost);
  st.SetItemsProcessed(st.iterations());
}

}  // namespace

BENCHMARK(BM_BareUdp)->UseRealTime();
BENCHMARK(BM_EthrDeviceAndHostPort)->UseRealTime();

// Prints the ratio of the two rates after the runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct ratio_reporter : benchmark::ConsoleReporter {
    double bare = 0, dev = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs) {
        double rate = 1e9 / r.GetAdjustedRealTime();   // nanoseconds per frame
        if (r.benchmark_name().find("BareUdp") != std::string::npos) bare = rate;
        if (r.benchmark_name().find("EthrDevice") != std::string::npos) dev = rate;
      }
      ConsoleReporter::ReportRuns(runs);
    }
  } rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  if (rep.bare > 0) printf("device and port / bare sockets: %.4f\n", rep.dev / rep.bare);
  sim_ethr_close_all();
  return 0;
}

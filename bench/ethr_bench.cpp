// Frames per second through the kernel's Ethernet device and the host's port over UDP on
// loopback (the kernel queues a bus frame, the controller hands it to the port, the port's
// transmit thread sends it through the loopback, its receive thread stores it in the receive
// ring, where the kernel takes it), next to two floors with the same bytes: a plain copy loop
// that moves each frame the way the device path does (into a transmit ring entry, onto a wire
// buffer, into a receive ring entry, out to the reader) and compares it with the sent one; and
// one that crosses the same threads: the benchmark's thread hands the frame to a sending thread
// through a signalled event, a receiving thread takes the datagram and hands it back through a
// slot that the benchmark's thread polls. Neither waits by sleeping. The ratios printed are the
// device's time per frame over the copy loop's (the floor of the work) and the device's rate
// over the two threads' (for comparison); a frame changed on any path, or more than one in a
// thousand lost, fails the benchmark.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "bench_load.h"
#include "CEthrPort.h"
#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kLen = 512;
constexpr uint32_t kHdr = 14;
// A frame not back by then is lost: a round trip on loopback takes well under a millisecond,
// the device's transmit window 4 ms.
constexpr auto kFrameLimit = std::chrono::milliseconds(100);
// The device's time per frame over the copy loop's: at most this (the port's wake-ups and the
// loopback's system calls make most of it). And its rate over the two threads' at least this.
constexpr double kCopyTarget = 400, kThreadsTarget = 1;
int g_failed = 0;    // the floor did not run
int g_changed = 0;   // a frame came back with other bytes than were sent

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

// The kernel's millisecond counter follows the real clock, as the tick would move it.
void follow_clock() {
  static const auto start = std::chrono::steady_clock::now();
  tsk_ms_counter = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// One frame out and back in, polled without sleeping: its sequence number in its first four
// data bytes. A frame of an earlier round that comes in late is dropped and counted; the result
// is false when the frame did not come back within the limit.
bool round_trip(uint8_t* data, const uint8_t* hdr, uint32_t seq, int64_t* late) {
  memcpy(data, &seq, 4);
  follow_clock();
  if (hwm_ethr_send(0, data, kLen, hdr, 0) != 0) return false;
  hwm_ethr_isr_poll();
  const auto until = std::chrono::steady_clock::now() + kFrameLimit;
  for (uint32_t i = 0;; ++i) {
    uint8_t* h;
    uint8_t* d;
    int32_t n = hwm_ethr_rcv(0, &h, &d);
    if (n > 0) {
      uint32_t got = 0;
      memcpy(&got, d, 4);
      const bool same = n == static_cast<int32_t>(kLen) && memcmp(d + 4, data + 4, kLen - 4) == 0;
      hwm_ethr_free_rx(0, d);
      if (!same || got > seq) {
        g_changed = 1;
        return false;
      }
      if (got == seq) return true;
      ++*late;
      continue;
    }
    follow_clock();
    hwm_ethr_isr_poll();
    if (i % 1024 == 0 && std::chrono::steady_clock::now() > until) return false;
  }
}

// The floor's event: a flag under a mutex with a condition variable, as the port's.
struct event {
  std::mutex m;
  std::condition_variable cv;
  bool set = false;
  void signal() {
    {
      std::lock_guard<std::mutex> l(m);
      set = true;
    }
    cv.notify_one();
  }
  void wait(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> l(m);
    cv.wait_for(l, limit, [this] { return set; });
    set = false;
  }
};

// One frame's slot between two threads: the writer fills it and publishes its length, the
// reader takes it and clears the length.
struct slot {
  std::atomic<uint32_t> len{0};
  uint8_t data[2048];
};

// The floor: a sending and a receiving thread on two UDP sockets on loopback.
class thread_pair {
 public:
  thread_pair() {
    rx_fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    tx_fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    to_.sin_family = AF_INET;
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to_.sin_port = htons(36501);
    timeval tv{0, 100000};
    ok_ = rx_fd_ >= 0 && tx_fd_ >= 0 && bind(rx_fd_, reinterpret_cast<sockaddr*>(&to_), sizeof to_) == 0 &&
          setsockopt(rx_fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
    if (!ok_) return;
    rx_ = std::thread([this] { rx_main(); });
    tx_ = std::thread([this] { tx_main(); });
  }
  ~thread_pair() {
    stop_ = true;
    tx_evt_.signal();
    if (tx_.joinable()) tx_.join();
    if (rx_.joinable()) rx_.join();
    if (rx_fd_ >= 0) close(rx_fd_);
    if (tx_fd_ >= 0) close(tx_fd_);
  }
  bool ok() const { return ok_; }

  // One frame of len bytes out and back in, its sequence number in the first four data bytes
  // (after the header); false when it was lost. Late frames are dropped and counted.
  bool round_trip(uint8_t* frame, uint32_t len, uint32_t seq, int64_t* late) {
    memcpy(frame + kHdr, &seq, 4);
    memcpy(tx_slot_.data, frame, len);
    tx_slot_.len.store(len, std::memory_order_release);
    tx_evt_.signal();
    const auto until = std::chrono::steady_clock::now() + kFrameLimit;
    for (uint32_t i = 0;; ++i) {
      uint32_t n = rx_slot_.len.load(std::memory_order_acquire);
      if (n > 0) {
        uint8_t got[2048];
        memcpy(got, rx_slot_.data, n);
        rx_slot_.len.store(0, std::memory_order_release);
        uint32_t s = 0;
        memcpy(&s, got + kHdr, 4);
        if (n != len || memcmp(got, frame, kHdr) != 0 || memcmp(got + kHdr + 4, frame + kHdr + 4, len - kHdr - 4) != 0 ||
            s > seq) {
          g_changed = 1;
          return false;
        }
        if (s == seq) return true;
        ++*late;
        continue;
      }
      if (i % 1024 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
  }

 private:
  void tx_main() {
    while (!stop_) {
      tx_evt_.wait(std::chrono::milliseconds(1000));
      uint32_t n = tx_slot_.len.load(std::memory_order_acquire);
      if (n == 0) continue;
      uint8_t buf[2048];
      memcpy(buf, tx_slot_.data, n);
      tx_slot_.len.store(0, std::memory_order_release);
      sendto(tx_fd_, buf, n, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }
  }
  void rx_main() {
    uint8_t buf[2048];
    while (!stop_) {
      ssize_t n = recv(rx_fd_, buf, sizeof buf, 0);
      if (n <= 0) continue;
      memcpy(rx_slot_.data, buf, static_cast<size_t>(n));
      rx_slot_.len.store(static_cast<uint32_t>(n), std::memory_order_release);
      rx_evt_.signal();
    }
  }

  int rx_fd_ = -1, tx_fd_ = -1;
  sockaddr_in to_{};
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  event tx_evt_, rx_evt_;
  slot tx_slot_, rx_slot_;
  std::thread rx_, tx_;
};

// Lost frames of a run: more than one in a thousand fails the benchmark.
int64_t g_lost = 0, g_late = 0, g_sent = 0;
void count_lost(int64_t lost, int64_t late, uint32_t sent) {
  g_lost += lost;
  g_late += late;
  g_sent += sent;
}

// The frame's header (type 0x6009) and its data.
void test_frame(uint8_t* data, uint8_t* hdr) {
  for (uint32_t i = 0; i < kLen; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  memset(hdr, 0, kHdr);
  uint16_t type = 0x6009;
  memcpy(hdr + 12, &type, 2);
}

void BM_FloorThreadsUdp(benchmark::State& st) {
  thread_pair pair;
  if (!pair.ok()) {
    st.SkipWithError("the floor's sockets did not open");
    g_failed = 1;
    return;
  }
  // The frame as the controller puts it on the wire: its header, then its data.
  uint8_t data[kLen], hdr[kHdr], frame[kHdr + kLen];
  test_frame(data, hdr);
  memcpy(frame, hdr, kHdr);
  memcpy(frame + kHdr, data, kLen);
  int64_t lost = 0, late = 0;
  uint32_t seq = 0;
  for (auto _ : st)
    if (!pair.round_trip(frame, sizeof frame, ++seq, &late)) ++lost;
  count_lost(lost, late, seq);
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["lost"] = static_cast<double>(lost);
  st.SetItemsProcessed(st.iterations());
}

// The floor of the work: each frame, its sequence number in its first four data bytes, copied
// into a transmit ring entry with its header, onto a wire buffer, into a receive ring entry and
// out to the reader, and compared with the frame sent.
void BM_FloorCopyFrames(benchmark::State& st) {
  constexpr uint32_t kRing = 64;
  static uint8_t tx_ring[kRing][kHdr + kLen], rx_ring[kRing][kHdr + kLen], wire[kHdr + kLen];
  uint8_t data[kLen], hdr[kHdr], got[kLen];
  test_frame(data, hdr);
  uint32_t seq = 0;
  for (auto _ : st) {
    ++seq;
    memcpy(data, &seq, 4);
    uint8_t* t = tx_ring[seq % kRing];
    memcpy(t, hdr, kHdr);
    memcpy(t + kHdr, data, kLen);
    memcpy(wire, t, sizeof wire);
    uint8_t* r = rx_ring[seq % kRing];
    memcpy(r, wire, sizeof wire);
    memcpy(got, r + kHdr, kLen);
    benchmark::ClobberMemory();
    if (memcmp(got, data, kLen) != 0) g_changed = 1;
  }
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.SetItemsProcessed(st.iterations());
}

void BM_EthrDeviceAndHostPort(benchmark::State& st) {
  setup_kernel();
  uint8_t data[kLen], hdr[kHdr];
  test_frame(data, hdr);
  int64_t lost = 0, late = 0;
  static uint32_t seq = 0;   // the port stays open between the runs
  const uint32_t first = seq;
  for (auto _ : st)
    if (!round_trip(data, hdr, ++seq, &late)) ++lost;
  count_lost(lost, late, seq - first);
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["lost"] = static_cast<double>(lost);
  st.SetItemsProcessed(st.iterations());
}

}  // namespace

BENCHMARK(BM_FloorCopyFrames)->UseRealTime();
BENCHMARK(BM_FloorThreadsUdp)->UseRealTime();
BENCHMARK(BM_EthrDeviceAndHostPort)->UseRealTime();

// Prints the ratio of the two rates after the runs; fails when a frame came back changed or
// more than one in a thousand was lost.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct ratio_reporter : benchmark::ConsoleReporter {
    double floor = 0, dev = 0, copy_ns = 0, dev_ns = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs) {
        const double ns = r.GetAdjustedRealTime();   // nanoseconds per frame
        if (r.benchmark_name().find("FloorCopy") != std::string::npos) copy_ns = ns;
        if (r.benchmark_name().find("FloorThreads") != std::string::npos) floor = 1e9 / ns;
        if (r.benchmark_name().find("EthrDevice") != std::string::npos) dev = 1e9 / ns, dev_ns = ns;
      }
      ConsoleReporter::ReportRuns(runs);
    }
  } rep;
  printf("floors: the same frames copied through a transmit ring, a wire buffer and a receive ring; and the frame\n"
         "handed to a sending thread, sent over UDP on loopback, handed back by a receiving thread\n");
  bench_print_load("at the start", bench_load_now());
  benchmark::RunSpecifiedBenchmarks(&rep);
  if (rep.copy_ns > 0 && rep.dev_ns > 0) {
    const double r = rep.dev_ns / rep.copy_ns;
    printf("device and port time per frame / plain copy loop of the frame: %.1f  target <= %.0f  %s\n", r, kCopyTarget,
           r <= kCopyTarget ? "met" : "NOT MET");
  }
  if (rep.floor > 0)
    printf("device and port rate / two threads and sockets' rate: %.2f  target >= %.0f  %s\n", rep.dev / rep.floor,
           kThreadsTarget, rep.dev / rep.floor >= kThreadsTarget ? "met" : "NOT MET");
  bench_print_load("at the end", bench_load_now());
  sim_ethr_close_all();
  printf("frames lost: %lld of %lld (of them came in late: %lld)\n", static_cast<long long>(g_lost),
         static_cast<long long>(g_sent), static_cast<long long>(g_late));
  if (g_failed || g_changed || g_lost * 1000 > g_sent) {
    fprintf(stderr, "FAILED: %s\n", g_failed ? "the floor did not run" : g_changed ? "a frame came back changed" : "more than one frame in a thousand was lost");
    return 1;
  }
  return 0;
}

// Data-bus round trips between two kernels: two processes, each with the host's Ethernet ports,
// the kernel's Ethernet device and the data bus over it, port 1 pointed at the other over UDP
// on loopback. One sends an acknowledged 100-byte message, the other sends back the bytes it
// got; next to that the same two processes bounce a datagram of the same size on the wire
// (100 bytes, the bus header and its IPv4/UDP wrapping) between two bare UDP sockets. Both are
// timed in alternating rounds of 200 round trips; the ratio is the bus's median round trip over
// the bare sockets' in each round, min and median over the rounds. Every echo is compared with
// what was sent.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_load.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_simmem.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

constexpr int kRounds = 7;
constexpr int kTrips = 200;
constexpr uint32_t kLen = 100;
constexpr uint32_t kWireLen = 28 + HWM_HSDB_HDR_SIZE + kLen;   // IPv4/UDP wrapping, bus header, message
constexpr uint32_t kMem = 0x5EC00000u;
constexpr uint32_t kOffset = 39000;
// The bus's round trip over bare UDP's: on a quiet machine, and on a busy one.
constexpr double kTargetQuiet = 1.5, kTargetBusy = 2.5;

using clk = std::chrono::steady_clock;

double us_since(clk::time_point t) { return std::chrono::duration<double, std::micro>(clk::now() - t).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The bytes of round trip i of round r.
void fill(uint8_t* p, uint32_t n, int r, int i) {
  for (uint32_t k = 0; k < n; ++k) p[k] = static_cast<uint8_t>((static_cast<uint32_t>(r * kTrips + i) * 131u + k * 7u) ^ k >> 3);
}

uint32_t g_last_tick;

// One turn of the bus: the controllers, the manager's frames and, every 10 ms, its timers.
void turn() {
  hwm_ethr_isr_poll();
  uint32_t now = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(clk::now().time_since_epoch()).count());
  uint32_t bits = HWM_HSDB_EVNT_RX;
  if (now - g_last_tick >= 10) {
    bits |= TSK_EVNT_PERIODIC;
    tsk_ms_counter += now - g_last_tick;
    g_last_tick = now;
  }
  hwm_hsdb_man_step(bits);
}

void turn_for(double us) {
  for (auto t = clk::now(); us_since(t) < us;) turn();
}

// The bare sockets of the two units, bound before either starts.
int g_bare[2];
sockaddr_in g_bare_addr[2];

void bare_sockets() {
  for (int u = 0; u < 2; ++u) {
    g_bare[u] = socket(AF_INET, SOCK_DGRAM, 0);
    g_bare_addr[u] = sockaddr_in{};
    g_bare_addr[u].sin_family = AF_INET;
    g_bare_addr[u].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    g_bare_addr[u].sin_port = htons(static_cast<uint16_t>(kOffset + 100 + u));
    bind(g_bare[u], reinterpret_cast<sockaddr*>(&g_bare_addr[u]), sizeof g_bare_addr[u]);
  }
}

struct unit_times {
  std::vector<double> bus, udp;   // per round: the median round trip, us
};

// A round of bus trips: the first unit sends and checks the echo, the second echoes. 0 or the
// failure's exit code.
int bus_round(bool echo, uint32_t other, uint8_t* mem, int r, std::vector<double>* trips) {
  auto end = clk::now() + std::chrono::seconds(20);
  for (int i = 0; i < kTrips; ++i) {
    auto t0 = clk::now();
    if (!echo) {
      fill(mem, kLen, r, i);
      HWM_hsdb_put_type p{other, kMem, 0, 0, kLen};
      if (hwm_hsdb_put_pipe(1, &p) != 0) return 12;
    }
    HWM_hsdb_get_type g{};
    bool got = false;
    while (!got && clk::now() < end) {
      turn();
      g = HWM_hsdb_get_type{0, kMem + 0x10000, 0, 0, 0};
      got = hwm_hsdb_get_pipe(1, &g, 0x10000) == 1;
    }
    if (!got) return 13;
    if (echo) {
      HWM_hsdb_put_type p{other, kMem + 0x10000, 0, 0, g.len};
      if (hwm_hsdb_put_pipe(1, &p) != 0) return 14;
    } else {
      trips->push_back(us_since(t0));
      if (g.len != kLen || memcmp(mem + 0x10000, mem, kLen) != 0) return 15;
    }
  }
  turn_for(2e4);   // the last acknowledgements
  return 0;
}

// A round of bare datagrams between the same two processes.
int udp_round(bool echo, int r, std::vector<double>* trips) {
  int me = echo ? 1 : 0;
  uint8_t out[kWireLen], in[kWireLen + 1];
  for (int i = 0; i < kTrips; ++i) {
    auto t0 = clk::now();
    if (!echo) {
      fill(out, kWireLen, r, i);
      sendto(g_bare[me], out, kWireLen, 0, reinterpret_cast<sockaddr*>(&g_bare_addr[1]), sizeof g_bare_addr[1]);
    }
    ssize_t n = recv(g_bare[me], in, sizeof in, 0);
    if (n <= 0) return 16;
    if (echo) {
      sendto(g_bare[me], in, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&g_bare_addr[0]), sizeof g_bare_addr[0]);
    } else {
      trips->push_back(us_since(t0));
      if (n != static_cast<ssize_t>(kWireLen) || memcmp(in, out, kWireLen) != 0) return 17;
    }
  }
  return 0;
}

int unit(bool swapped, unit_times* times) {
  setenv("ORL_ETHR_UDP_OFFSET", std::to_string(kOffset).c_str(), 1);
  sim_set_timescale(0);
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return 10;
  tsk_reset();
  sys_var_init();
  uint32_t me = swapped ? 0x2 : 0x1, other = swapped ? 0x1 : 0x2;
  SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &me);
  auto* mem = static_cast<uint8_t*>(plat_simmem_map(kMem, 0x20000));
  if (!mem) return 11;
  hwm_set_unit_model(18);
  hwm_ethr_init();
  hwm_hsdb_init();
  sim_ethr_port_cfg cfg;
  cfg.dest = "127.0.0.1";
  cfg.swap = swapped;
  sim_ethr_open(1, cfg);
  HWM_hsdb_get_type g{0, kMem + 0x10000, 0, 0, 0};
  hwm_hsdb_get_pipe(1, &g, 0);
  auto end = clk::now() + std::chrono::seconds(30);
  while (!(HWM_pvg_hsdb_get_lrus_online() & other) && clk::now() < end) {
    turn();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  turn_for(1.5e6);   // a while more: the other learns this unit too
  for (int r = 0; r < kRounds; ++r) {
    std::vector<double> bus, udp;
    int e = r % 2 ? udp_round(swapped, r, &udp) : bus_round(swapped, other, mem, r, &bus);
    if (e == 0) e = r % 2 ? bus_round(swapped, other, mem, r, &bus) : udp_round(swapped, r, &udp);
    if (e != 0) return e;
    times->bus.push_back(median(bus));
    times->udp.push_back(median(udp));
  }
  turn_for(3e5);   // the last acknowledgements
  sim_ethr_close_all();
  return 0;
}

}  // namespace

int main() {
  const bench_load load0 = bench_load_now();
  bare_sockets();
  pid_t b = fork();
  if (b == 0) {
    unit_times none;
    _exit(unit(true, &none));
  }
  unit_times t;
  int ra = unit(false, &t);
  int sb = 0;
  waitpid(b, &sb, 0);
  if (ra != 0 || !WIFEXITED(sb) || WEXITSTATUS(sb) != 0) {
    fprintf(stderr, "hsdb_bench: FAILED: units ended with %d and %d (15, 17: an echo differed from what was sent)\n",
            ra, WIFEXITED(sb) ? WEXITSTATUS(sb) : -1);
    return 1;
  }
  std::vector<double> ratios;
  for (int r = 0; r < kRounds; ++r) {
    ratios.push_back(t.udp[r] > 0 ? t.bus[r] / t.udp[r] : 0);
    printf("round %d: bus round trip median %.1f us, bare UDP %.1f us, ratio %.2f\n", r, t.bus[r], t.udp[r], ratios[r]);
  }
  printf("\nfloor: a %u-byte datagram bounced between bare UDP sockets of the same two processes on loopback\n", kWireLen);
  const bench_load load1 = bench_load_now();
  bench_print_load("at the start", load0);
  bench_print_load("at the end", load1);
  const double target = load0.busy() || load1.busy() ? kTargetBusy : kTargetQuiet;
  double lo = *std::min_element(ratios.begin(), ratios.end()), mid = median(ratios);
  printf("%-44s min %6.2f  median %6.2f  target <= %.1f  %s\n", "bus round trip / bare UDP round trip", lo, mid, target,
         mid <= target ? "met" : "NOT MET");
  return 0;
}

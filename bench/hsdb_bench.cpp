// Data-bus round trips between two kernels: two processes, each with the host's Ethernet ports,
// the kernel's Ethernet device and the data bus over it, port 1 pointed at the other over UDP
// on loopback. One sends an acknowledged 100-byte message, the other sends it back; the time of
// each round trip is next to that of two bare UDP sockets bouncing a datagram between the two
// processes. The ratio is the bus's median round trip over the bare sockets'.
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

constexpr int kTrips = 200;
constexpr uint32_t kLen = 100;
constexpr uint32_t kMem = 0x5EC00000u;
constexpr uint32_t kOffset = 39000;

using clk = std::chrono::steady_clock;

double us_since(clk::time_point t) { return std::chrono::duration<double, std::micro>(clk::now() - t).count(); }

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

int unit(bool swapped, std::vector<double>* trips) {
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
  // A while more: the other learns this unit too.
  for (auto t = clk::now(); us_since(t) < 1.5e6;) turn();
  HWM_hsdb_put_type p{other, kMem, 0, 0, kLen};
  for (int i = 0; i < kTrips && clk::now() < end; ++i) {
    auto t0 = clk::now();
    if (!swapped && hwm_hsdb_put_pipe(1, &p) != 0) return 12;
    bool got = false;
    while (!got && clk::now() < end) {
      turn();
      g = HWM_hsdb_get_type{0, kMem + 0x10000, 0, 0, 0};
      got = hwm_hsdb_get_pipe(1, &g, 0x10000) == 1;
    }
    if (!got) return 13;
    if (swapped && hwm_hsdb_put_pipe(1, &p) != 0) return 14;
    if (!swapped) trips->push_back(us_since(t0));
  }
  for (auto t = clk::now(); us_since(t) < 3e5;) turn();   // the last acknowledgements
  sim_ethr_close_all();
  return 0;
}

std::vector<double> bare_udp() {
  int a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in sa{}, sb{};
  sa.sin_family = sb.sin_family = AF_INET;
  sa.sin_addr.s_addr = sb.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(kOffset + 100);
  sb.sin_port = htons(kOffset + 101);
  bind(a, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  bind(b, reinterpret_cast<sockaddr*>(&sb), sizeof sb);
  std::vector<double> trips;
  pid_t echo = fork();
  if (echo == 0) {
    char buf[256];
    for (int i = 0; i < kTrips; ++i) {
      ssize_t n = recv(b, buf, sizeof buf, 0);
      sendto(b, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    _exit(0);
  }
  char buf[256] = {};
  for (int i = 0; i < kTrips; ++i) {
    auto t0 = clk::now();
    sendto(a, buf, kLen + 30, 0, reinterpret_cast<sockaddr*>(&sb), sizeof sb);
    recv(a, buf, sizeof buf, 0);
    trips.push_back(us_since(t0));
  }
  waitpid(echo, nullptr, 0);
  close(a);
  close(b);
  return trips;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  pid_t b = fork();
  if (b == 0) {
    std::vector<double> none;
    _exit(unit(true, &none));
  }
  std::vector<double> trips;
  int ra = unit(false, &trips);
  int sb = 0;
  waitpid(b, &sb, 0);
  if (ra != 0 || !WIFEXITED(sb) || WEXITSTATUS(sb) != 0) {
    fprintf(stderr, "hsdb_bench: units ended with %d and %d\n", ra, WEXITSTATUS(sb));
    return 1;
  }
  std::vector<double> floor = bare_udp();
  double bus = median(trips), udp = median(floor);
  printf("bus round trip: min %.1f us, median %.1f us over %zu trips\n", *std::min_element(trips.begin(), trips.end()), bus,
         trips.size());
  printf("bare UDP round trip: min %.1f us, median %.1f us\n", *std::min_element(floor.begin(), floor.end()), udp);
  printf("ratio (median): %.2f\n", udp > 0 ? bus / udp : 0);
  return 0;
}

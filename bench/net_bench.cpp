// TCP throughput of the kernel's stack against Linux's own: in a user and network namespace of
// its own (the programme re-runs itself under unshare -rn) with a TAP device as the unit's port
// 0, Linux sends to the unit's listening socket, which reads with its 17520-byte buffers, and
// the unit's client socket sends to Linux; next to them Linux sends to itself over the
// namespace's loopback. Then the same over a veth pair with offloads off whose one end is the
// host's adapter port (through the capture library) and, taking turns with it, Linux to Linux on
// the same pair with that end lent to a namespace of a child of its own. The ratios are the
// stack's rates over Linux's in the same repetition, min and median of the repetitions; every
// transfer carries the same 32 MB pattern and its receiver compares every byte with it. A
// transfer takes about a tenth of a second: long enough that a hiccup of a few milliseconds in
// the machine's scheduling moves its rate little.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CEthrPort.h"
#include "bench_load.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "plat_simmem.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t MEM = 0x5F000000u;
constexpr uint32_t BYTES = 32u << 20;
constexpr int REPS = 5;
// The stack's veth rates over Linux to Linux on the pair: on a quiet machine, and on a busy one.
constexpr double TARGET_QUIET = 0.6, TARGET_BUSY = 0.4;
int g_tap = -1;
uint32_t g_t0 = 100000;
std::chrono::steady_clock::time_point g_start;

// The bytes every transfer carries, and whether every receiver got exactly them.
std::vector<uint8_t> g_pattern;
std::atomic<bool> g_mismatch{false};

void make_pattern() {
  g_pattern.resize(BYTES);
  for (uint32_t k = 0; k < BYTES; ++k) g_pattern[k] = static_cast<uint8_t>((k * 2654435761u) >> 24);
}

// The next n received bytes at stream offset off compared with the pattern.
void check_bytes(const uint8_t* got, uint32_t off, size_t n) {
  if (off + n > BYTES || memcmp(got, g_pattern.data() + off, n) != 0) g_mismatch = true;
}

int32_t tap_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t) {
  if (port != 0) return -16;
  uint8_t f[1514];
  memcpy(f, hdr, 6);
  HWM_get_ethr_mac_address(0, f + 6);
  uint16_t type;
  memcpy(&type, hdr + 12, 2);
  f[12] = static_cast<uint8_t>(type >> 8);
  f[13] = static_cast<uint8_t>(type);
  memcpy(f + 14, data, static_cast<size_t>(len));
  return write(g_tap, f, 14 + static_cast<size_t>(len)) == 14 + len ? 0 : -16;
}

void pump() {
  pollfd p{g_tap, POLLIN, 0};
  if (poll(&p, 1, 1) > 0) {
    uint8_t f[2048];
    for (int i = 0; i < 64; ++i) {
      ssize_t n = read(g_tap, f, sizeof f);
      if (n < 14) break;
      uint8_t hdr[14];
      memcpy(hdr, f, 12);
      uint16_t type = static_cast<uint16_t>(f[12] << 8 | f[13]);
      memcpy(hdr + 12, &type, 2);
      if (type == 0x0800 || type == 0x0806) iop_net_frame_input(0, hdr, f + 14, static_cast<uint32_t>(n - 14));
    }
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  tsk_ms_counter = g_t0 + static_cast<uint32_t>(ms);
  iop_sk_step();
}
const iop_net_link_type LINK = {tap_send, pump};

// The veth pair: frames through the Ethernet device and the host's adapter port. One turn is
// what the kernel does on a frame: the Ethernet poll and one drain by the bus task, after which
// the socket's owner runs again and reads; when nothing had arrived, a wait of at most 1 ms for
// a frame and a second turn.
void pump_veth() {
  for (int i = 0; i < 2; ++i) {
    uint32_t before = sim_ethr_rx_count(0);
    hwm_ethr_isr_poll();
    hwm_hsdb_man_step(HWM_HSDB_EVNT_RX);
    if (sim_ethr_rx_count(0) != before || i == 1) break;
    if (CEthrPort* p = sim_ethr_port(0)) p->wait_rx(1);
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  tsk_ms_counter = g_t0 + static_cast<uint32_t>(ms);
  iop_sk_step();
}
const iop_net_link_type VETH_LINK = {hwm_ethr_send, pump_veth};
void (*g_pump)() = pump;

double secs_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

sockaddr_in addr(const char* a, uint16_t port) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(port);
  inet_pton(AF_INET, a, &s.sin_addr);
  return s;
}

// Sends the pattern in writes of at most 64 KB.
void linux_send(const char* to, uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = addr(to, port);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    for (uint32_t off = 0; off < BYTES;) {
      ssize_t n = send(s, g_pattern.data() + off, std::min<size_t>(65536, BYTES - off), 0);
      if (n <= 0) break;
      off += static_cast<uint32_t>(n);
    }
  }
  close(s);
}

// Receives on a connected socket until its end, checking every byte: the count.
uint32_t linux_recv(int c) {
  std::vector<uint8_t> buf(65536);
  uint32_t got = 0;
  for (;;) {
    ssize_t n = recv(c, buf.data(), buf.size(), 0);
    if (n <= 0) break;
    check_bytes(buf.data(), got, static_cast<size_t>(n));
    got += static_cast<uint32_t>(n);
  }
  return got;
}

// Linux to the unit's socket 4: MB/s.
double to_unit() {
  iop_sk_act_as(47);
  uint32_t h = IOP_pvg_sk_create_id(4);
  std::thread t([] { linux_send("172.16.10.3", 445); });
  auto t0 = std::chrono::steady_clock::now();
  uint32_t got = 0;
  const auto* mem = static_cast<const uint8_t*>(plat_simmem_ptr(MEM));
  if (IOP_pvg_sk_accept(h, nullptr, 10000) == 0) {
    for (;;) {
      IOP_sk_xfer_type rx{MEM, 65536, 0, 5000};
      int32_t n = IOP_pvg_sk_recv_swi(h, &rx);
      if (n <= 0) break;
      check_bytes(mem, got, static_cast<size_t>(n));
      got += static_cast<uint32_t>(n);
    }
  }
  double s = secs_since(t0);
  IOP_pvg_sk_close(h, 1000);
  t.join();
  return got == BYTES ? got / s / 1e6 : 0;
}

// The unit's socket 0 to Linux: MB/s.
double from_unit() {
  int ls = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in me = addr("172.16.10.50", 445);
  bind(ls, reinterpret_cast<sockaddr*>(&me), sizeof me);
  listen(ls, 1);
  std::atomic<uint32_t> got{0};
  std::atomic<double> took{0};
  auto t0 = std::chrono::steady_clock::now();
  std::thread t([&] {
    int c = accept(ls, nullptr, nullptr);
    std::vector<uint8_t> buf(65536);
    for (;;) {
      ssize_t n = recv(c, buf.data(), buf.size(), 0);
      if (n <= 0) break;
      check_bytes(buf.data(), got, static_cast<size_t>(n));
      got += static_cast<uint32_t>(n);
      if (got == BYTES) took = secs_since(t0);
    }
    close(c);
  });
  iop_sk_act_as(46);
  uint32_t h = IOP_pvg_sk_create_id(0);
  uint32_t off = 0;
  if (IOP_pvg_sk_connect(h, 10000) == 0) {
    auto* mem = static_cast<uint8_t*>(plat_simmem_ptr(MEM));
    while (off < BYTES) {
      uint32_t len = std::min<uint32_t>(65536, BYTES - off);
      memcpy(mem, g_pattern.data() + off, len);
      IOP_sk_xfer_type tx{MEM, len, IOP_SK_PUSH, 5000};
      int32_t k = IOP_pvg_sk_send_swi(h, &tx);
      if (k <= 0) break;
      off += static_cast<uint32_t>(k);
    }
  }
  IOP_pvg_sk_close(h, 10000);
  for (int i = 0; i < 20000 && got < off; ++i) g_pump();
  shutdown(ls, SHUT_RDWR);
  close(ls);
  t.join();
  return got == BYTES && took > 0 ? got / took / 1e6 : 0;
}

// Linux to Linux over the namespace's loopback: MB/s.
double linux_linux() {
  int ls = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in me = addr("127.0.0.1", 5445);
  bind(ls, reinterpret_cast<sockaddr*>(&me), sizeof me);
  listen(ls, 1);
  std::thread t([] { linux_send("127.0.0.1", 5445); });
  int c = accept(ls, nullptr, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  uint32_t got = linux_recv(c);
  double s = secs_since(t0);
  close(c);
  close(ls);
  t.join();
  return got == BYTES ? got / s / 1e6 : 0;
}

// The floor on the veth pair: a child in a network namespace of its own. For each of its
// transfers the unit's end moves into the child's namespace and takes the unit's address, the
// child receives the pattern from Linux on the other end, and the end moves back to the unit.
struct veth_floor {
  pid_t child = -1;
  int up[2] = {-1, -1}, down[2] = {-1, -1};   // child to parent, parent to child

  bool start() {
    if (pipe(up) != 0 || pipe(down) != 0) return false;
    pid_t parent = getpid();
    child = fork();
    if (child == 0) serve(parent);
    char ready = 0;
    return child > 0 && read(up[0], &ready, 1) == 1 && ready == 1;
  }

  [[noreturn]] void serve(pid_t parent) {
    char ok = 0;
    if (unshare(CLONE_NEWNET) != 0 || system("ip link set lo up") != 0) _exit(1);
    int ls = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in me = addr("0.0.0.0", 5445);
    ok = bind(ls, reinterpret_cast<sockaddr*>(&me), sizeof me) == 0 && listen(ls, 1) == 0;
    if (write(up[1], &ok, 1) != 1 || !ok) _exit(1);
    std::string back = "ip link set orlv0 netns " + std::to_string(parent);
    for (char cmd = 0; read(down[0], &cmd, 1) == 1 && cmd == 'g';) {
      ok = system("ip addr add 172.16.10.3/24 dev orlv0 && ip link set orlv0 up") == 0;
      if (write(up[1], &ok, 1) != 1) _exit(1);
      double v = 0;
      if (ok) {
        int c = accept(ls, nullptr, nullptr);
        auto t0 = std::chrono::steady_clock::now();
        uint32_t got = linux_recv(c);
        v = got == BYTES && !g_mismatch ? got / secs_since(t0) / 1e6 : -1;   // -1: wrong bytes
        close(c);
      }
      if (system(back.c_str()) != 0) v = 0;
      if (write(up[1], &v, sizeof v) != sizeof v) _exit(1);
    }
    _exit(0);
  }

  // One transfer with the unit's end lent to the child: MB/s, 0 when it could not, -1 when the
  // bytes differed. The unit's adapter port is closed meanwhile and opened again after.
  double transfer(const sim_ethr_port_cfg& cfg) {
    sim_ethr_close_all();
    char ok = 0, go = 'g';
    double v = 0;
    if (system(("ip neigh flush dev orlv1 && ip link set orlv0 netns " + std::to_string(child)).c_str()) == 0 &&
        write(down[1], &go, 1) == 1 && read(up[0], &ok, 1) == 1 && ok) {
      linux_send("172.16.10.3", 5445);
    }
    if (read(up[0], &v, sizeof v) != sizeof v) v = 0;
    const char* off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
    if (system((std::string("ip neigh flush dev orlv1 && ethtool -K orlv0") + off + " ; ip link set orlv0 up").c_str()) != 0)
      v = 0;
    sim_ethr_open(0, cfg);
    if (!sim_ethr_port(0) || sim_ethr_port(0)->last_error()) v = 0;
    // Linux finds the unit again (ARP) before the next timed transfer.
    std::atomic<bool> done{false};
    std::thread ping([&] {
      if (system("ping -c 1 -W 3 172.16.10.3 >/dev/null 2>&1") != 0) v = 0;
      done = true;
    });
    while (!done) g_pump();
    ping.join();
    return v;
  }

  void stop() {
    if (child > 0) {
      char q = 'q';
      if (write(down[1], &q, 1) != 1) kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    for (int fd : {up[0], up[1], down[0], down[1]})
      if (fd >= 0) close(fd);
  }
};

double median_of(const double* v) {
  double a[REPS];
  memcpy(a, v, sizeof a);
  std::sort(a, a + REPS);
  return a[REPS / 2];
}
double min_of(const double* v) { return *std::min_element(v, v + REPS); }

// One ratio line: each repetition's rate of the stack over the floor's in the same
// repetition, min and median of the repetitions.
void ratio_line(const char* what, const double* unit, const double* floor, double target) {
  double q[REPS];
  for (int r = 0; r < REPS; ++r) q[r] = floor[r] > 0 ? unit[r] / floor[r] : 0;
  double lo = min_of(q), mid = median_of(q);
  if (target > 0)
    printf("%-44s min %6.3f  median %6.3f  target >= %.2f  %s\n", what, lo, mid, target, mid >= target ? "met" : "NOT MET");
  else
    printf("%-44s min %6.3f  median %6.3f\n", what, lo, mid);
}

// Every transfer moved the whole pattern unchanged; otherwise the run fails.
bool all_whole(const double* v, const char* what) {
  bool ok = !g_mismatch;
  for (int r = 0; r < REPS; ++r) ok = ok && v[r] > 0;
  if (!ok) fprintf(stderr, "net_bench: FAILED: %s did not deliver the 32 MB pattern unchanged\n", what);
  return ok;
}

}  // namespace

int main(int, char** argv) {
  if (!getenv("ORL_NETNS")) {
    setenv("ORL_NETNS", "1", 1);
    execlp("unshare", "unshare", "-rn", argv[0], static_cast<char*>(nullptr));
    fprintf(stderr, "net_bench: no network namespace (unshare -rn) on this machine\n");
    return 1;
  }
  g_tap = open("/dev/net/tun", O_RDWR | O_NONBLOCK);
  ifreq ifr{};
  ifr.ifr_flags = IFF_TAP | IFF_NO_PI;
  strncpy(ifr.ifr_name, "orl0", IFNAMSIZ - 1);
  if (g_tap < 0 || ioctl(g_tap, TUNSETIFF, &ifr) != 0 ||
      system("ip link set lo up && ip link set orl0 up && ip addr add 172.16.10.50/24 dev orl0") != 0) {
    fprintf(stderr, "net_bench: no TAP device in the namespace\n");
    return 1;
  }
  make_pattern();
  sim_set_timescale(0);
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return 1;
  tsk_reset();
  sys_var_init();
  uint32_t own = 0x4;
  SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own);
  plat_simmem_map(MEM, 0x20000);
  g_start = std::chrono::steady_clock::now();
  tsk_ms_counter = g_t0;
  hwm_set_unit_model(0);
  hwm_ethr_init();
  hwm_hsdb_init();
  iop_net_init();
  iop_net_set_link(&LINK);
  const bench_load load0 = bench_load_now();
  bench_print_load("at the start", load0);
  double in[REPS], out[REPS], ref[REPS];
  for (int r = 0; r < REPS; ++r) {
    in[r] = to_unit();
    out[r] = from_unit();
    ref[r] = linux_linux();
    printf("rep %d: Linux to unit %.1f MB/s, unit to Linux %.1f MB/s, Linux to Linux %.1f MB/s\n", r, in[r], out[r],
           ref[r]);
  }
  if (!all_whole(in, "Linux to unit (TAP)") || !all_whole(out, "unit to Linux (TAP)") ||
      !all_whole(ref, "Linux to Linux (loopback)"))
    return 1;
  double tap_in[REPS], tap_out[REPS], tap_ref[REPS];
  memcpy(tap_in, in, sizeof in);
  memcpy(tap_out, out, sizeof out);
  memcpy(tap_ref, ref, sizeof ref);

  // The veth pair through the host's adapter port, in place of the TAP device.
  close(g_tap);
  g_tap = -1;
  iop_net_route_del(inet_addr("172.16.10.50"));
  const char* off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
  if (system((std::string("ip link add orlv0 type veth peer name orlv1 && ethtool -K orlv0") + off +
              " && ethtool -K orlv1" + off +
              " && ip link set orlv0 up && ip link set orlv1 up && ip addr add 172.16.10.50/24 dev orlv1")
                 .c_str()) != 0) {
    fprintf(stderr, "net_bench: no veth pair with offloads off (ip, ethtool) in the namespace\n");
    return 1;
  }
  sim_ethr_port_cfg cfg;
  cfg.dest = "pkap:172.16.10.3:\\Device\\NPF_orlv0:veth";
  sim_ethr_open(0, cfg);
  if (!sim_ethr_port(0) || sim_ethr_port(0)->last_error()) {
    fprintf(stderr, "net_bench: no capture on the veth pair\n");
    return 1;
  }
  g_pump = pump_veth;
  iop_net_set_link(&VETH_LINK);
  veth_floor fl;
  if (!fl.start()) {
    fprintf(stderr, "net_bench: no namespace for Linux to Linux on the veth pair\n");
    return 1;
  }
  // The stack and the floor take turns, so that each repetition's rates see the same machine.
  // Beside the rates: the frames the port's capture handed over during the stack's two transfers,
  // each a wake-up of its receive thread at most.
  const auto frames = [] { return sim_ethr_port(0) ? sim_ethr_port(0)->rx_frames() : 0u; };
  for (int r = 0; r < REPS; ++r) {
    const uint32_t f0 = frames();
    in[r] = to_unit();
    out[r] = from_unit();
    const uint32_t taken = frames() - f0;
    ref[r] = fl.transfer(cfg);
    printf("veth rep %d: Linux to unit %.1f MB/s, unit to Linux %.1f MB/s, Linux to Linux %.1f MB/s; %u frames captured\n",
           r, in[r], out[r], ref[r], taken);
  }
  fl.stop();
  iop_net_set_link(nullptr);
  sim_ethr_close_all();
  if (!all_whole(in, "Linux to unit (veth)") || !all_whole(out, "unit to Linux (veth)") ||
      !all_whole(ref, "Linux to Linux (veth)"))
    return 1;
  printf("\nfloors: Linux's TCP moving the same 32 MB socket to socket, on the namespace's loopback (TAP rows) and\n"
         "        on the same veth pair with the unit's end in a child's namespace (veth rows)\n");
  printf("ratios (the stack's rate / the floor's rate in the same repetition):\n");
  ratio_line("TAP: Linux to unit / Linux to Linux on lo", tap_in, tap_ref, 0);
  ratio_line("TAP: unit to Linux / Linux to Linux on lo", tap_out, tap_ref, 0);
  const bench_load load1 = bench_load_now();
  bench_print_load("at the end", load1);
  const double target = load0.busy() || load1.busy() ? TARGET_BUSY : TARGET_QUIET;
  ratio_line("veth: Linux to unit / Linux to Linux", in, ref, target);
  ratio_line("veth: unit to Linux / Linux to Linux", out, ref, target);
  return 0;
}

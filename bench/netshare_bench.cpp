// The file server's transfer rates against plain TCP over the same link: in a user and network
// namespace of its own (the programme re-runs itself under unshare -rn), a veth pair with
// offloads off whose one end is the host's adapter port (through the capture library), Linux on
// the other as 172.16.10.50. smbclient (NT1) gets and puts a 10 MB file on the server's card
// share, the server's six connections served round after round as its task serves them; next
// to that, socat on Linux sends the same bytes to a sink on the unit's socket 4 and reads them
// from a source there. The ratios are the file server's bytes per second over plain TCP's, each
// taken in one repetition and the median of the repetitions printed. Where Samba's smbd is
// installed (and the programme runs as root: smbd cannot run in a user namespace), it serves the
// same 10 MB and 100 MB files from the same machine, on the namespace's loopback, and smbclient's
// reads of them from the unit are set beside its reads from smbd, both by smbclient's own clock
// in the same repetition: target at least 0.8. Beside that, a second smbd serves them from the
// namespace of a child behind a second veth pair with offloads off, so that its reads cross the
// same kind of link of 1514-byte frames as the unit's, and that ratio is printed too. The unit's
// card share is a FAT card image (made
// with mkfs.fat) in its card slot, as on the unit, so that it holds the 100 MB file; without
// mkfs.fat it is a directory of the RAM file system and the 100 MB file is left out. The
// machine's load is printed with the results.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "CEthrPort.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iop_net_cifs.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

// The client task's start-up calls, which this programme never runs (it serves as the server task).
extern "C" int32_t fil_usr_dyn_linker(void) { return 0; }
extern "C" void tsk_usr_set_proc_status(uint32_t) {}

namespace {

constexpr uint32_t BYTES = 10u << 20, BIG_BYTES = 100u << 20;
constexpr int REPS = 3;
constexpr double PEER_TARGET = 0.8;   // the unit's read over smbd's
constexpr uint16_t PEER_PORT = 4450;
constexpr const char* PW = "bench pass";
uint32_t g_t0 = 100000;
std::chrono::steady_clock::time_point g_start;
std::string g_dir;

// The host's answers of a unit without a window, but with the card image in slot 0: a card in
// slot 0 and its path, and nothing else.
class card_window : public sim_wnd_if {
 public:
  explicit card_window(std::string img) : img_(std::move(img)) {}
  intptr_t send(uint32_t, uintptr_t, intptr_t) override { return 0; }
  void post(uint32_t, uintptr_t, intptr_t) override {}
  void get_rqst_item(uint32_t rqst, uint32_t item, void* out) override {
    switch (rqst) {
      case SIM_WND_KEYS: memset(out, 0, 12); break;
      case SIM_WND_KNOBS: memset(out, 0, 8); break;
      case SIM_WND_DEVICE:
      case SIM_WND_MUTEX: *static_cast<void**>(out) = nullptr; break;
      case SIM_WND_TEXT: {
        auto* t = static_cast<sim_text_out*>(out);
        if (t->cap) snprintf(t->buf, t->cap, "%s", item == 2 ? img_.c_str() : "");
        break;
      }
      case SIM_WND_NUM: *static_cast<int32_t*>(out) = item == 1 ? 1 : 0; break;   // item 1: a card in slot 0
      default: break;
    }
  }

 private:
  std::string img_;
};

// A 256 MB FAT card image in the directory, in slot 0 once the file system starts: false
// without mkfs.fat.
bool card_image(const std::string& dir, card_window** wnd) {
  const std::string img = dir + "/card.img";
  if (system(("PATH=/usr/sbin:/sbin:$PATH mkfs.fat -C -F 16 -n UNITCARD " + img + " 262144 >/dev/null 2>&1").c_str()) != 0)
    return false;
  *wnd = new card_window(img);
  sim_set_wnd(*wnd);
  hwm_dev_reset();
  hwm_card_det_init();
  hwm_simdev_register();
  return true;
}

void pump() {
  for (int i = 0; i < 64; ++i) {
    uint32_t before = sim_ethr_rx_count(0);
    hwm_ethr_isr_poll();
    hwm_hsdb_man_step(HWM_HSDB_EVNT_RX);
    if (sim_ethr_rx_count(0) == before) {
      if (i == 0)
        if (CEthrPort* p = sim_ethr_port(0)) p->wait_rx(1);
      break;
    }
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  tsk_ms_counter = g_t0 + static_cast<uint32_t>(ms);
  iop_sk_step();
}
const iop_net_link_type LINK = {hwm_ethr_send, pump};

double secs_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A shell command beside the serving thread.
struct bg_cmd {
  std::string out;
  std::atomic<bool> done{false};
  std::thread thr;
  void start(const std::string& cmd) {
    thr = std::thread([this, cmd] {
      FILE* f = popen(cmd.c_str(), "r");
      char buf[4096];
      size_t n;
      while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      if (f) pclose(f);
      done = true;
    });
  }
  void join() {
    if (thr.joinable()) thr.join();
  }
};

// smbclient's own rate of the transfer ("(N KiloBytes/sec)" or "kb/s"), in MB/s.
double smb_rate(const std::string& out, const char* verb) {
  size_t at = out.find(verb);
  if (at == std::string::npos) return 0;
  size_t open = out.find('(', at);
  if (open == std::string::npos) return 0;
  return atof(out.c_str() + open + 1) * 1024 / 1e6;
}

// One smbclient command against the card share, served until it ends: MB/s of the transfer.
double smb(cifs_block* b, const std::string& cmd, const char* verb, bool want_rate = true) {
  // One round first: the server's sockets listen before smbclient connects.
  cifs_svr_round(b);
  bg_cmd c;
  c.start("cd " + g_dir + " && timeout 120 smbclient //UNIT/card0 -I 172.16.10.3 -p 445 -U test%'" + std::string(PW) +
          "' -s " + g_dir + "/smb.conf -m NT1 -c '" + cmd + "' 2>&1");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(130);
  while (!c.done && std::chrono::steady_clock::now() < end) {
    cifs_svr_round(b);
    pump();
  }
  c.join();
  // smbclient prints its rate also for a transfer the server refused part way: a status in
  // its output is a failed command.
  const bool refused = c.out.find("NT_STATUS_") != std::string::npos;
  double r = refused ? 0 : smb_rate(c.out, verb);
  if ((r == 0 && want_rate) || refused) fprintf(stderr, "netshare_bench: %s: %s\n", cmd.c_str(), c.out.c_str());
  return r;
}

// socat to the unit's socket 4 (to_unit) or from it: MB/s on the unit's side.
double plain(cifs_block* b, bool to_unit) {
  // The server's sockets are the ones plain TCP uses: the file server lets them go meanwhile.
  for (cifs_conn& c : b->svr)
    if (c.sk) {
      IOP_pvg_sk_close(c.sk, 0);
      c.sk = 0;
      c.flags = CIFS_RESET;
    }
  cifs_wait_init(&b->wait);
  uint32_t h = IOP_pvg_sk_create_id(4);
  bg_cmd c;
  c.start(to_unit ? "timeout 60 socat -u FILE:" + g_dir + "/big.bin TCP:172.16.10.3:445 2>&1"
                  : "timeout 60 socat -u TCP:172.16.10.3:445 CREATE:" + g_dir + "/from_unit.bin 2>&1");
  uint8_t* buf = b->reply;   // simulated memory the sink and the source use
  uint32_t moved = 0;
  double took = 0;
  if (IOP_pvg_sk_accept(h, nullptr, 20000) == 0) {
    auto t0 = std::chrono::steady_clock::now();
    while (moved < BYTES) {
      uint32_t n = std::min<uint32_t>(CIFS_MSG_MAX, BYTES - moved);
      IOP_sk_xfer_type x{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buf)), n, to_unit ? 0u : IOP_SK_PUSH, 5000};
      int32_t k = to_unit ? IOP_pvg_sk_recv_swi(h, &x) : IOP_pvg_sk_send_swi(h, &x);
      if (k <= 0) break;
      moved += static_cast<uint32_t>(k);
    }
    took = secs_since(t0);
  }
  IOP_pvg_sk_close(h, 10000);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!c.done && std::chrono::steady_clock::now() < end) pump();
  c.join();
  return moved == BYTES && took > 0 ? moved / took / 1e6 : 0;
}

double median(double* v) {
  double a[REPS];
  memcpy(a, v, sizeof a);
  std::sort(a, a + REPS);
  return a[REPS / 2];
}

// A file of n bytes of the benchmark's pattern.
void write_pattern(const std::string& path, uint32_t n) {
  std::ofstream f(path, std::ios::binary);
  for (uint32_t i = 0; i < n; ++i) f.put(static_cast<char>(i * 31 + (i >> 11)));
}

std::string load_text() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

// Samba's smbd serving the directory dir as share "peer" to guests on the address addr, run with
// its files in the working directory's `run` and by the command prefix `in` (a namespace to enter):
// its pid, 0 when it cannot run (not installed, or it did not start listening).
pid_t start_smbd(const std::string& dir, const char* name, const std::string& addr, const std::string& in) {
  if (system("command -v smbd >/dev/null 2>&1") != 0) return 0;
  const std::string run = g_dir + "/" + name;
  mkdir(run.c_str(), 0700);
  std::ofstream(run + "/smb.conf") << "[global]\n  server min protocol = NT1\n  smb ports = " << PEER_PORT
                                   << "\n  interfaces = " << addr << "\n  bind interfaces only = yes\n"
                                   << "  map to guest = bad user\n  guest account = root\n  load printers = no\n"
                                   << "  disable spoolss = yes\n  server signing = disabled\n  log level = 0\n"
                                   << "  private dir = " << run << "\n  lock directory = " << run
                                   << "\n  state directory = " << run << "\n  cache directory = " << run
                                   << "\n  pid directory = " << run << "\n  ncalrpc dir = " << run << "/ncalrpc"
                                   << "\n  log file = " << run << "/log\n[peer]\n  path = " << dir
                                   << "\n  read only = yes\n  guest ok = yes\n";
  if (system((in + "smbd -D -s " + run + "/smb.conf >/dev/null 2>&1").c_str()) != 0) return 0;
  pid_t pid = 0;
  for (int i = 0; i < 100; ++i) {
    std::ifstream f(run + "/smbd.pid");
    if (f >> pid && pid > 0 &&
        system(("smbclient -N -p " + std::to_string(PEER_PORT) + " -s " + g_dir + "/smb.conf -L " + addr + " -m NT1 -g 2>/dev/null | grep -q peer")
                   .c_str()) == 0)
      return pid;
    usleep(100000);
  }
  if (pid > 0) kill(pid, SIGTERM);   // it started but does not serve the share
  return 0;
}

// The local file a get writes, removed before the get: smbclient opens it for writing inside the
// transfer's clock, and cutting the earlier repetition's 100 MB copy down there takes longer than
// a 10 MB transfer.
void remove_local(const char* name) { unlink((g_dir + "/" + name).c_str()); }

// smbclient's read of a file from smbd at addr: MB/s by smbclient's clock, 0 when it failed.
double smbd_get(const std::string& name, const std::string& addr) {
  remove_local("peer_got.bin");
  const std::string cmd = "cd " + g_dir + " && timeout 120 smbclient //" + addr + "/peer -N -p " + std::to_string(PEER_PORT) +
                          " -s " + g_dir + "/smb.conf -m NT1 -c 'get " + name + " peer_got.bin' 2>&1";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  const double r = smb_rate(out, "getting file");
  if (r == 0) fprintf(stderr, "netshare_bench: smbd: %s\n", out.c_str());
  return r;
}

// A network namespace of a child of this programme behind a second veth pair with offloads off,
// as the unit's pair is: Linux's end here is LINK_HERE, the child's LINK_PEER. smbd serves from
// there, so that its reads cross a link of the same frames as the unit's. The child's pid, 0 when
// the pair cannot be made; the child waits until it is killed.
const char* const LINK_HERE = "172.16.11.1";
const char* const LINK_PEER = "172.16.11.2";
FILE* g_link_child = nullptr;
pid_t start_link_ns() {
  g_link_child = popen("exec unshare -n sh -c 'echo $$; exec sleep 3600'", "r");
  long pid = 0;
  if (!g_link_child || fscanf(g_link_child, "%ld", &pid) != 1 || pid <= 0) return 0;
  const std::string p = std::to_string(pid);
  const char* off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
  const std::string cmd = "ip link add orlp0 type veth peer name orlp1 netns " + p + " && ethtool -K orlp0" + off +
                          " && ip addr add " + LINK_HERE + "/24 dev orlp0 && ip link set orlp0 up && nsenter -t " + p +
                          " -n sh -c 'ip link set lo up && ethtool -K orlp1" + off + " && ip addr add " + LINK_PEER +
                          "/24 dev orlp1 && ip link set orlp1 up'";
  if (system(cmd.c_str()) != 0) {
    kill(static_cast<pid_t>(pid), SIGTERM);
    return 0;
  }
  return static_cast<pid_t>(pid);
}

// Stops smbd and the RPC helpers it started on demand (samba-dcerpcd and its workers, which
// outlive it): each process whose command line names the settings file of the run `name`.
void stop_smbd(pid_t pid, const char* name) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i) usleep(100000);
  const std::string conf = g_dir + "/" + name + "/smb.conf";
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const long p = atol(e->d_name);
      if (p <= 0) continue;
      std::ifstream f("/proc/" + std::string(e->d_name) + "/cmdline", std::ios::binary);
      std::string cmd((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      if (cmd.find(conf) != std::string::npos) kill(static_cast<pid_t>(p), SIGTERM);
    }
    closedir(d);
  }
}

}  // namespace

int main(int, char** argv) {
  if (!getenv("ORL_NETNS")) {
    setenv("ORL_NETNS", "1", 1);
    // Root takes a network namespace of its own alone: smbd cannot change its groups in a user
    // namespace.
    execlp("unshare", "unshare", geteuid() == 0 ? "-n" : "-rn", argv[0], static_cast<char*>(nullptr));
    fprintf(stderr, "netshare_bench: no network namespace (unshare -rn) on this machine\n");
    return 1;
  }
  char tmpl[] = "/tmp/netshare_bench.XXXXXX";
  g_dir = mkdtemp(tmpl);
  const char* off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
  if (system((std::string("ip link set lo up && ip link add orlv0 type veth peer name orlv1 && ethtool -K orlv0") + off +
              " && ethtool -K orlv1" + off +
              " && ip link set orlv0 up && ip link set orlv1 up && ip addr add 172.16.10.50/24 dev orlv1")
                 .c_str()) != 0) {
    fprintf(stderr, "netshare_bench: no veth pair with offloads off (ip, ethtool) in the namespace\n");
    return 1;
  }
  sim_set_timescale(0);
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return 1;
  card_window* wnd = nullptr;
  const bool have_image = card_image(g_dir, &wnd);
  if (fil_vfs_init() != 0) return 1;
  const bool on_card = have_image && hwm_card_mounted(0);
  if (have_image && !on_card) {
    fprintf(stderr, "netshare_bench: the card image did not mount\n");
    if (system(("rm -rf " + g_dir).c_str()) != 0) fprintf(stderr, "netshare_bench: %s is left\n", g_dir.c_str());
    return 1;
  }
  tsk_reset();
  sys_var_init();
  uint32_t own = 0x4;
  SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own);
  g_start = std::chrono::steady_clock::now();
  tsk_ms_counter = g_t0;
  hwm_set_unit_model(0);
  hwm_ethr_init();
  hwm_hsdb_init();
  iop_net_init();
  sim_ethr_port_cfg cfg;
  cfg.dest = "pkap:172.16.10.3:\\Device\\NPF_orlv0:veth";
  sim_ethr_open(0, cfg);
  if (!sim_ethr_port(0) || sim_ethr_port(0)->last_error()) {
    fprintf(stderr, "netshare_bench: no capture on the veth pair\n");
    return 1;
  }
  iop_net_set_link(&LINK);
  iop_sk_act_as(NETSHARE_SVR_TASK);

  // The share's directory, the account and the 10 MB file on both ends.
  if (!on_card) {
    FIL_vfs_mkdir("/mnt", 0777);
    FIL_vfs_mkdir("/mnt/card0", 0777);
  }
  write_pattern(g_dir + "/big.bin", BYTES);
  write_pattern(g_dir + "/big100.bin", BIG_BYTES);
  const std::string peer_dir = g_dir + "/peer";
  mkdir(peer_dir.c_str(), 0700);
  bool peer_files = link((g_dir + "/big.bin").c_str(), (peer_dir + "/big.bin").c_str()) == 0 &&
                    link((g_dir + "/big100.bin").c_str(), (peer_dir + "/big100.bin").c_str()) == 0;

  uint8_t h[16];
  cifs_nt_hash(PW, h);
  std::string acc = g_dir + "/accounts";
  {
    std::ofstream f(acc);
    f << "test=";
    for (uint8_t x : h) {
      char t[3];
      snprintf(t, sizeof t, "%02x", x);
      f << t;
    }
    f << "\n";
  }
  chmod(acc.c_str(), 0600);
  cifs_accounts_load(acc.c_str());
  std::ofstream(g_dir + "/smb.conf") << "[global]\n  client min protocol = NT1\n  client max protocol = NT1\n"
                                     << "  client NTLMv2 auth = no\n  client lanman auth = no\n"
                                     << "  client use spnego = no\n  client signing = disabled\n";
  cifs_block* b = cifs_block_get();
  if (!b) return 1;
  const pid_t smbd = peer_files ? start_smbd(peer_dir, "smbd", "127.0.0.1", "") : 0;
  const pid_t link_ns = smbd ? start_link_ns() : 0;
  const pid_t smbd_link =
      link_ns ? start_smbd(peer_dir, "smbd_link", LINK_PEER, "nsenter -t " + std::to_string(link_ns) + " -n ") : 0;
  printf("machine load (1, 5, 15 min): %s\n", load_text().c_str());
  // A smoke run (ORL_BENCH_SMOKE) checks the 10 MB file's round trips and its peer comparison;
  // the 100 MB file's only a full run on the card image. A share in the RAM file system, whose
  // pages come from the unit's 128 MB of memory, cannot hold the 100 MB file.
  const bool smoke_run = getenv("ORL_BENCH_SMOKE") != nullptr || !on_card;
  printf("the unit's share: %s\n", on_card ? "a 256 MB FAT card image in slot 0" : "a directory of the RAM file system (no mkfs.fat)");
  if (!smbd) printf("smbd is not installed or did not start: no peer comparison\n");
  if (smbd && !smbd_link) printf("smbd behind a veth pair of its own did not start: no comparison on the same kind of link\n");

  double put_tcp[REPS], get_tcp[REPS], peer10[REPS], peer100[REPS], link10[REPS], link100[REPS];
  // Whether the file at got equals the one at want (both in the working directory).
  auto equal = [](const char* want, const char* got) {
    const bool e = system(("cmp -s " + g_dir + "/" + want + " " + g_dir + "/" + got).c_str()) == 0;
    if (!e) {
      struct stat a{}, b{};
      stat((g_dir + "/" + want).c_str(), &a);
      stat((g_dir + "/" + got).c_str(), &b);
      fprintf(stderr, "netshare_bench: %s (%lld bytes) differs from %s (%lld bytes)\n", got, static_cast<long long>(b.st_size),
              want, static_cast<long long>(a.st_size));
    }
    return e;
  };
  bool same = true, worked = true;
  for (int r = 0; r < REPS; ++r) {
    memset(b->svr, 0, sizeof b->svr);
    for (cifs_conn& c : b->svr) c.flags = CIFS_RESET;
    cifs_wait_init(&b->wait);
    const double put = smb(b, "put big.bin", "putting file");
    remove_local("got.bin");
    const double get = smb(b, "get big.bin got.bin", "getting file");
    same = equal("big.bin", "got.bin") && same;
    double put100 = 0, get100 = 0, smbd10 = 0, smbd100 = 0, lnk10 = 0, lnk100 = 0;
    if (smbd) smbd10 = smbd_get("big.bin", "127.0.0.1");
    if (smbd_link) {
      lnk10 = smbd_get("big.bin", LINK_PEER);
      same = equal("big.bin", "peer_got.bin") && same;
    }
    if (smbd && !smoke_run) {
      put100 = smb(b, "put big100.bin", "putting file");
      remove_local("got.bin");
      get100 = smb(b, "get big100.bin got.bin", "getting file");
      same = equal("big100.bin", "got.bin") && same;
      smbd100 = smbd_get("big100.bin", "127.0.0.1");
      same = equal("big100.bin", "peer_got.bin") && same;
      if (smbd_link) {
        lnk100 = smbd_get("big100.bin", LINK_PEER);
        same = equal("big100.bin", "peer_got.bin") && same;
      }
      smb(b, "del big100.bin", "", false);
    }
    for (cifs_conn& c : b->svr) cifs_files_close(&c, nullptr, CIFS_ANY);
    const double sink = plain(b, true), source = plain(b, false);
    worked = worked && put > 0 && get > 0 && sink > 0 && source > 0 && (!smbd || (smbd10 > 0 && (smoke_run || (put100 > 0 && get100 > 0 && smbd100 > 0)))) &&
             (!smbd_link || (lnk10 > 0 && (smoke_run || lnk100 > 0)));
    put_tcp[r] = sink > 0 ? put / sink : 0;
    get_tcp[r] = source > 0 ? get / source : 0;
    peer10[r] = smbd10 > 0 ? get / smbd10 : 0;
    peer100[r] = smbd100 > 0 ? get100 / smbd100 : 0;
    link10[r] = lnk10 > 0 ? get / lnk10 : 0;
    link100[r] = lnk100 > 0 ? get100 / lnk100 : 0;
    printf("rep %d: smbclient put %.2f MB/s, get %.2f MB/s; plain TCP to the unit %.2f MB/s, from it %.2f MB/s\n", r,
           put, get, sink, source);
    if (smbd)
      printf("       smbclient get from the unit / from smbd: 10 MB %.2f / %.2f MB/s, 100 MB %.2f / %.2f MB/s"
             " (100 MB put %.2f MB/s)\n",
             get, smbd10, get100, smbd100, put100);
    if (smbd_link) printf("       smbclient get from smbd behind a veth pair as the unit's: 10 MB %.2f MB/s, 100 MB %.2f MB/s\n", lnk10, lnk100);
  }
  printf("bytes fetched equal the bytes stored: %s\n", same ? "yes" : "NO");
  printf("ratio to plain TCP (median of the repetitions' ratios): put %.4f, get %.4f\n", median(put_tcp), median(get_tcp));
  if (smbd) {
    for (auto [what, v] : {std::pair{"10 MB", peer10}, std::pair{"100 MB", peer100}}) {
      if (smoke_run && v == peer100) {
        printf("smbclient get 100 MB: left out (%s)\n", on_card ? "smoke run" : "no card image");
        continue;
      }
      const double m = median(v);
      printf("smbclient get %-6s from the unit / from smbd   median %.2f  target >= %.1f  %s\n", what, m, PEER_TARGET,
             m >= PEER_TARGET ? "met" : "NOT MET");
    }
    if (smbd_link)
      for (auto [what, v] : {std::pair{"10 MB", link10}, std::pair{"100 MB", link100}}) {
        if (smoke_run && v == link100) continue;
        // Beside the target: the same server behind the same kind of link as the unit's.
        printf("smbclient get %-6s from the unit / from smbd behind a veth pair as the unit's   median %.2f  (target on loopback above)\n",
               what, median(v));
      }
    stop_smbd(smbd, "smbd");
  }
  stop_smbd(smbd_link, "smbd_link");
  if (link_ns) kill(link_ns, SIGTERM);
  if (g_link_child) pclose(g_link_child);
  printf("machine load (1, 5, 15 min): %s\n", load_text().c_str());
  iop_net_set_link(nullptr);
  sim_ethr_close_all();
  if (wnd) {
    sim_set_wnd(nullptr);
    delete wnd;
  }
  int rm = system(("rm -rf " + g_dir).c_str());
  if (!worked) fprintf(stderr, "netshare_bench: FAILED: a transfer did not complete\n");
  return same && worked && rm == 0 ? 0 : 1;
}

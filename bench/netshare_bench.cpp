// The file server's transfer rates against plain TCP over the same link: in a user and network
// namespace of its own (the programme re-runs itself under unshare -rn), a veth pair with
// offloads off whose one end is the host's adapter port (through the capture library), Linux on
// the other as 172.16.10.50. smbclient (NT1) gets and puts a 10 MB file on the server's card
// share, the server's six connections served round after round as its task serves them; next
// to that, socat on Linux sends the same bytes to a sink on the unit's socket 4 and reads them
// from a source there. The ratios are the file server's bytes per second over plain TCP's.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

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

constexpr uint32_t BYTES = 10u << 20;
constexpr int REPS = 3;
constexpr const char* PW = "bench pass";
uint32_t g_t0 = 100000;
std::chrono::steady_clock::time_point g_start;
std::string g_dir;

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
double smb(cifs_block* b, const std::string& cmd, const char* verb) {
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
  double r = smb_rate(c.out, verb);
  if (r == 0) fprintf(stderr, "netshare_bench: %s\n", c.out.c_str());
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

}  // namespace

int main(int, char** argv) {
  if (!getenv("ORL_NETNS")) {
    setenv("ORL_NETNS", "1", 1);
    execlp("unshare", "unshare", "-rn", argv[0], static_cast<char*>(nullptr));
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
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0 || fil_vfs_init() != 0) return 1;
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
  FIL_vfs_mkdir("/mnt", 0777);
  FIL_vfs_mkdir("/mnt/card0", 0777);
  {
    std::ofstream f(g_dir + "/big.bin", std::ios::binary);
    for (uint32_t i = 0; i < BYTES; ++i) f.put(static_cast<char>(i * 31 + (i >> 11)));
  }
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

  double put[REPS], get[REPS], sink[REPS], source[REPS];
  for (int r = 0; r < REPS; ++r) {
    memset(b->svr, 0, sizeof b->svr);
    for (cifs_conn& c : b->svr) c.flags = CIFS_RESET;
    cifs_wait_init(&b->wait);
    put[r] = smb(b, "put big.bin", "putting file");
    get[r] = smb(b, "get big.bin got.bin", "getting file");
    for (cifs_conn& c : b->svr) cifs_files_close(&c, nullptr, CIFS_ANY);
    sink[r] = plain(b, true);
    source[r] = plain(b, false);
    printf("rep %d: smbclient put %.2f MB/s, get %.2f MB/s; plain TCP to the unit %.2f MB/s, from it %.2f MB/s\n", r,
           put[r], get[r], sink[r], source[r]);
  }
  bool same = system(("cmp -s " + g_dir + "/big.bin " + g_dir + "/got.bin").c_str()) == 0;
  printf("bytes fetched equal the bytes stored: %s\n", same ? "yes" : "NO");
  printf("ratio to plain TCP (median): put %.4f, get %.4f\n", median(put) / median(sink),
         median(get) / median(source));
  iop_net_set_link(nullptr);
  sim_ethr_close_all();
  int rm = system(("rm -rf " + g_dir).c_str());
  return same && rm == 0 ? 0 : 1;
}

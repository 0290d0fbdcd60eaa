// The packet-capture library loaded by name, the adapter list, the capture-file writer and the
// IPv4 address formatter.
#include "sim_pcap.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "plat_thread.h"
#include "tsk_pvg.h"

namespace {

const char* const DEFAULT_NAMES[] = {"libpcap.so.1", "libpcap.so.0.8", "libpcap.so"};

std::mutex g_mtx;
bool g_tried;
void* g_lib;
sim_pcap_api g_api;
std::vector<std::string> g_names(std::begin(DEFAULT_NAMES), std::end(DEFAULT_NAMES));

// The library's device list entries, as far as the host reads them.
struct pcap_addr_rec {
  pcap_addr_rec* next;
  sockaddr* addr;
  sockaddr* netmask;
  sockaddr* broadaddr;
  sockaddr* dstaddr;
};
struct pcap_if_rec {
  pcap_if_rec* next;
  char* name;
  char* description;
  pcap_addr_rec* addresses;
  uint32_t flags;
};

template <typename F>
bool bind_fn(F*& fn, const char* name) {
  fn = reinterpret_cast<F*>(dlsym(g_lib, name));
  return fn != nullptr;
}

void load_locked() {
  if (g_tried) return;
  g_tried = true;
  for (const std::string& n : g_names) {
    g_lib = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (g_lib) break;
  }
  bool ok = g_lib != nullptr;
  if (ok) {
    ok = bind_fn(g_api.open_live, "pcap_open_live") && bind_fn(g_api.close, "pcap_close") &&
         bind_fn(g_api.next_ex, "pcap_next_ex") && bind_fn(g_api.sendpacket, "pcap_sendpacket") &&
         bind_fn(g_api.findalldevs, "pcap_findalldevs") && bind_fn(g_api.freealldevs, "pcap_freealldevs") &&
         bind_fn(g_api.breakloop, "pcap_breakloop");
    bind_fn(g_api.setmintocopy, "pcap_setmintocopy");
    bind_fn(g_api.setnonblock, "pcap_setnonblock");
    bind_fn(g_api.fileno, "pcap_fileno");
    bind_fn(g_api.dispatch, "pcap_dispatch");
    bool steps = bind_fn(g_api.create, "pcap_create") && bind_fn(g_api.set_snaplen, "pcap_set_snaplen") &&
                 bind_fn(g_api.set_promisc, "pcap_set_promisc") && bind_fn(g_api.set_timeout, "pcap_set_timeout") &&
                 bind_fn(g_api.set_immediate_mode, "pcap_set_immediate_mode") &&
                 bind_fn(g_api.activate, "pcap_activate");
    if (!steps) g_api.create = nullptr;
    bind_fn(g_api.geterr, "pcap_geterr");
  }
  if (!ok) {
    if (g_lib) dlclose(g_lib);
    g_lib = nullptr;
    g_api = sim_pcap_api{};
    printf("Error opening wpcap.dll. Install winpcap\n");
    fflush(stdout);
  }
}

// ---- capture file ----
std::mutex g_log_mtx;
FILE* g_log;
char g_log_name[301];

void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
void put16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

bool open_log(const char* file) {
  snprintf(g_log_name, sizeof g_log_name, "%s", file ? file : "");
  g_log = fopen(g_log_name, "wb");
  if (!g_log) {
    fprintf(stderr, "log open failed %s\n", g_log_name);
    return false;
  }
  uint8_t h[24];
  put32(h, 0xA1B2C3D4u);
  put16(h + 4, 2);
  put16(h + 6, 4);
  put32(h + 8, 0);
  put32(h + 12, 0);
  put32(h + 16, SIM_PCAP_SNAPLEN);
  put32(h + 20, 1);
  if (fwrite(h, 1, sizeof h, g_log) != sizeof h) {
    fprintf(stderr, "log write fail %s len %i ret %i\n", g_log_name, 24, 0);
    return false;
  }
  return true;
}

}  // namespace

const sim_pcap_api* sim_pcap(void) {
  std::lock_guard<std::mutex> l(g_mtx);
  load_locked();
  return g_lib ? &g_api : nullptr;
}

void sim_pcap_set_names(const char* const* names, size_t count) {
  std::lock_guard<std::mutex> l(g_mtx);
  if (g_lib) dlclose(g_lib);
  g_lib = nullptr;
  g_api = sim_pcap_api{};
  g_tried = false;
  g_names.clear();
  if (!names) {
    g_names.assign(std::begin(DEFAULT_NAMES), std::end(DEFAULT_NAMES));
    return;
  }
  for (size_t i = 0; i < count; ++i) g_names.emplace_back(names[i]);
}

std::string sim_pcap_if_name(const char* adapter) {
  std::string a = adapter ? adapter : "";
  for (const char* prefix : {"\\Device\\NPF_", "\\Device\\"}) {
    size_t n = strlen(prefix);
    if (a.compare(0, n, prefix) == 0) return a.substr(n);
  }
  return a;
}

int32_t sim_pcap_adapters(sim_adapter_rec* out, int32_t count) {
  const sim_pcap_api* api = sim_pcap();
  if (!api || !out || count <= 0) return 0;
  void* list = nullptr;
  char err[256];
  bool got = false;
  for (int i = 0; i < 30 && !got; ++i) got = api->findalldevs(&list, err) == 0;
  if (!got) return 0;
  int32_t n = 0;
  for (auto* d = static_cast<pcap_if_rec*>(list); d && n < count; d = d->next, ++n) {
    sim_adapter_rec& r = out[n];
    memset(&r, 0, sizeof r);
    // Named as the settings name adapters, "\Device\NPF_<interface>".
    snprintf(r.name, sizeof r.name, "\\Device\\NPF_%.77s", d->name ? d->name : "");
    snprintf(r.desc, sizeof r.desc, "%.89s", d->description ? d->description : "");
    for (pcap_addr_rec* a = d->addresses; a; a = a->next) {
      if (!a->addr || a->addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->addr);
      inet_ntop(AF_INET, &in->sin_addr, r.ip4, sizeof r.ip4);
    }
  }
  api->freealldevs(list);
  return n;
}

extern "C" int32_t HWM_pcap_log_rx_pkt(uint32_t add_hdr, const void* data, uint64_t time_us, uint32_t cap_len,
                                       uint32_t full_len, const char* file) {
  std::lock_guard<std::mutex> l(g_log_mtx);
  if (!g_log && !open_log(file)) {
    if (g_log) fclose(g_log);
    g_log = nullptr;
    return -1;
  }
  const uint32_t extra = add_hdr ? 14 : 0;
  // The record stays within 4096 bytes; its included length says what was written.
  uint32_t room = SIM_PCAP_REC_MAX - 16 - extra;
  uint32_t n = data ? (cap_len < room ? cap_len : room) : 0;
  uint8_t rec[16 + 14];
  put32(rec, static_cast<uint32_t>(time_us / 1000000u));
  put32(rec + 4, static_cast<uint32_t>(time_us % 1000000u));
  put32(rec + 8, n + extra);
  put32(rec + 12, full_len + extra);
  if (extra) {
    memset(rec + 16, 0xFF, 12);
    rec[22] = static_cast<uint8_t>(plat_thread_self() ? TSK_pvg_get_id() : 0xFF);
    rec[28] = 0x08;
    rec[29] = 0x00;
  }
  size_t want = 16 + extra;
  size_t put = fwrite(rec, 1, want, g_log);
  if (put == want && n) put += fwrite(data, 1, n, g_log);
  want += n;
  fflush(g_log);
  if (put != want) {
    fprintf(stderr, "log write fail %s len %i ret %i\n", g_log_name, static_cast<int>(want), static_cast<int>(put));
    return -1;
  }
  return 0;
}

void sim_pcap_log_close(void) {
  std::lock_guard<std::mutex> l(g_log_mtx);
  if (g_log) fclose(g_log);
  g_log = nullptr;
}

extern "C" bool utl_ip4_addr_str(const void* rec, char* out, uint32_t size, uint32_t flags) {
  bool ok = false;
  if (rec && out && size > 0) {
    const auto* r = static_cast<const uint8_t*>(rec);
    if (r[0] == 4) {
      const char* fmt = (flags & 1) ? "%3u.%3u.%3u.%3u" : "%u.%u.%u.%u";
      int n = snprintf(out, size, fmt, r[4], r[5], r[6], r[7]);
      ok = n > 0 && static_cast<uint32_t>(n) < size;
    }
  }
  if (!ok && out && size > 0) out[0] = 0;
  return ok;
}

void* sim_pcap_open_adapter(const char* dev, int snaplen, int to_ms, char* errbuf) {
  const sim_pcap_api* api = sim_pcap();
  if (!api || !dev) return nullptr;
  if (!api->create) {
    // A library without the steps: the one-call open, whose reads wait for the read time-out or
    // at least 32 bytes.
    void* p = api->open_live(dev, snaplen, 1, to_ms, errbuf);
    if (p && api->setmintocopy) api->setmintocopy(p, 32);
    return p;
  }
  void* p = api->create(dev, errbuf);
  if (!p) return nullptr;
  api->set_snaplen(p, snaplen);
  api->set_promisc(p, 1);
  api->set_timeout(p, to_ms);
  api->set_immediate_mode(p, 1);
  // Warnings (positive results) leave a working handle.
  if (api->activate(p) < 0) {
    const char* why = api->geterr ? api->geterr(p) : nullptr;
    snprintf(errbuf, 256, "%s", why ? why : "cannot activate the capture");
    api->close(p);
    return nullptr;
  }
  return p;
}

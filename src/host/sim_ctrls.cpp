// The flight controls record of demo mode. The window thread alone writes it; the simulation
// task copies it lock-free: the sequence is odd while a write is under way, and a copy counts
// only when the sequence was even and the same before and after it. The record is shared as
// atomic words, so a copy torn by a write is thrown away, never read as a race.
#include "sim_ctrls.h"

#include <QDateTime>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "CJystkDI.h"
#include "CJystkScroll.h"

namespace {

constexpr int COPY_TRIES = 4;
constexpr int DEVICE_TYPE = 4;

struct key_bit {
  uint32_t vk;
  uint16_t bit;
};
const key_bit KEYS[] = {{'J', SIM_KEY_AIL_LEFT},  {'L', SIM_KEY_AIL_RIGHT}, {'K', SIM_KEY_ELEV_UP},
                        {'I', SIM_KEY_ELEV_DOWN}, {'U', SIM_KEY_RUD_LEFT},  {'O', SIM_KEY_RUD_RIGHT},
                        {38, SIM_KEY_THR_UP},     {40, SIM_KEY_THR_DOWN}};

constexpr int WORDS = sizeof(sim_ctrls_blk) / 4;
sim_ctrls_blk g_blk = {sizeof(sim_ctrls_blk), 0, {}, 0, 0, 0, 0.0};   // the window's own copy
std::atomic<uint32_t> g_words[WORDS];                                  // the shared record
std::atomic<uint32_t> g_seq{0};

// The window's own state: the controllers and their bindings.
std::unique_ptr<CJystkDI> g_di;
AxisBinding g_bind[JYSTK_CONTROLS];
int g_dev[JYSTK_CONTROLS] = {-1, -1, -1, -1};
bool g_demo = false;

template <typename F>
void write(F change) {
  change(g_blk);
  const uint32_t seq = g_seq.load(std::memory_order_relaxed) + 1;   // odd: a write is under way
  g_seq.store(seq, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  g_blk.seq = seq + 1;
  uint32_t w[WORDS];
  memcpy(w, &g_blk, sizeof w);
  for (int i = 0; i < WORDS; ++i) g_words[i].store(w[i], std::memory_order_relaxed);
  g_seq.store(seq + 1, std::memory_order_release);
}

double utc_now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

bool read_mapping(AxisBinding (&bind)[JYSTK_CONTROLS], int* use_kbd) {
  FILE* f = fopen(jystk_config_read_path().c_str(), "rb");
  if (!f) return false;
  char buf[JYSTK_FILE_MAX];
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  buf[n] = 0;
  fclose(f);
  jystk_parse_bindings(buf, 0, bind, use_kbd);
  return true;
}

}  // namespace

extern "C" bool SIM_get_controls(sim_ctrls_blk* out) {
  if (!out) return false;
  for (int i = 0; i < COPY_TRIES; ++i) {
    const uint32_t before = g_seq.load(std::memory_order_acquire);
    if (before & 1) continue;
    uint32_t w[WORDS];
    for (int k = 0; k < WORDS; ++k) w[k] = g_words[k].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (g_seq.load(std::memory_order_relaxed) != before || before == 0) continue;
    memcpy(out, w, sizeof w);
    return true;
  }
  return false;
}

bool sim_ctrls_key(uint32_t vk, bool down) {
  for (const key_bit& k : KEYS) {
    if (k.vk != vk) continue;
    if (!g_demo) return false;
    write([&](sim_ctrls_blk& b) { b.keys = down ? b.keys | k.bit : b.keys & ~k.bit; });
    return true;
  }
  return false;
}

void sim_ctrls_release_all() {
  write([](sim_ctrls_blk& b) { b.keys = 0; });
}

void sim_ctrls_start(bool demo) {
  sim_ctrls_stop();
  g_demo = demo;
  int use_kbd = 1;
  for (auto& b : g_bind) b = AxisBinding{};
  // Without a mapping file the keys fly the aircraft.
  const bool mapped = demo && read_mapping(g_bind, &use_kbd);
  if (!mapped) use_kbd = 1;
  uint8_t bound = 0;
  if (mapped) {
    g_di = std::make_unique<CJystkDI>(DEVICE_TYPE);
    g_di->CreateDevices();
    g_di->ConfigureDevices();
    g_di->CaptureInitialStates();
    for (int c = 0; c < JYSTK_CONTROLS; ++c) {
      g_dev[c] = g_bind[c].device.empty() ? -1 : g_di->FindDeviceByGuid(g_bind[c].device);
      if (g_dev[c] >= 0 && g_di->HasAxis(g_dev[c], g_bind[c].axis)) bound |= static_cast<uint8_t>(1u << c);
      else g_dev[c] = -1;
    }
  }
  write([&](sim_ctrls_blk& b) {
    memset(b.axes, 0, sizeof b.axes);
    b.bound = bound;
    b.use_kbd = demo && use_kbd == 1 ? 1 : 0;
    b.keys = 0;
    b.utc_secs = utc_now();
  });
}

void sim_ctrls_poll() {
  float axes[JYSTK_CONTROLS] = {};
  if (g_di) {
    for (int c = 0; c < JYSTK_CONTROLS; ++c) {
      if (g_dev[c] < 0 || !g_di->PollDevice(g_dev[c])) continue;
      const int32_t v = g_di->StateAxis(g_bind[c].axis);
      axes[c] = static_cast<float>(g_bind[c].invert ? 65535 - v : v);
    }
  }
  write([&](sim_ctrls_blk& b) {
    memcpy(b.axes, axes, sizeof axes);
    b.utc_secs = utc_now();
  });
}

void sim_ctrls_stop() {
  g_di.reset();
  for (int& d : g_dev) d = -1;
  g_demo = false;
}

sim_ctrls_blk sim_ctrls_now() {
  sim_ctrls_blk b{};
  SIM_get_controls(&b);
  return b;
}

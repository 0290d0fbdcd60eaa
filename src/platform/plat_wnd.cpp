/*
 * Keeps window handlers in a fixed table under one mutex and runs them on the sender's thread;
 * message boxes use a separate atomic hook.
 */
#include "plat_wnd.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
struct wnd_rec {
  plat_wnd_proc proc;
  void* ctx;
};
constexpr uint32_t WND_CNT = 16;
std::mutex g_mtx;
wnd_rec g_wnd[WND_CNT];
uint32_t g_main;
std::atomic<plat_msg_box_fn> g_msg_box{nullptr};
}  // namespace

uint32_t plat_wnd_register(plat_wnd_proc proc, void* ctx) {
  std::lock_guard<std::mutex> l(g_mtx);
  for (uint32_t i = 0; i < WND_CNT; ++i) {
    if (g_wnd[i].proc) continue;
    g_wnd[i] = {proc, ctx};
    // Handles are the slot index plus one, so slot 0 gives 1 and 0 can mean none.
    if (!g_main) g_main = i + 1;
    return i + 1;
  }
  return 0;
}

void plat_wnd_unregister(uint32_t handle) {
  std::lock_guard<std::mutex> l(g_mtx);
  if (!handle || handle > WND_CNT) return;
  g_wnd[handle - 1] = {};
  // No remaining window is promoted; the next one registered becomes main.
  if (g_main == handle) g_main = 0;
}

uint32_t plat_wnd_main() {
  std::lock_guard<std::mutex> l(g_mtx);
  return g_main;
}

intptr_t plat_wnd_send(uint32_t handle, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  wnd_rec r{};
  {
    std::lock_guard<std::mutex> l(g_mtx);
    if (!handle || handle > WND_CNT) return 0;
    // Copied so the handler runs unlocked and may call these functions itself: the mutex is not
    // recursive.
    r = g_wnd[handle - 1];
  }
  return r.proc ? r.proc(r.ctx, msg, wparam, lparam) : 0;
}

void plat_msg_box_set_handler(plat_msg_box_fn fn) { g_msg_box.store(fn); }

void plat_msg_box(const char* title, const char* text, uint32_t flags) {
  // Loaded once, so the pointer tested is the one called.
  if (plat_msg_box_fn fn = g_msg_box.load()) {
    fn(title ? title : "", text ? text : "", flags);
    return;
  }
  fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

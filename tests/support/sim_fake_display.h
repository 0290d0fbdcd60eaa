// Test double of the host's display side for the drawing tests: the drawing device with its
// back buffer, the display mutex, the host window (it counts the paint and power messages) and
// the bezel key words that the kernel reads.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

struct gfx_device;

struct sim_fake_display {
  gfx_device* dev = nullptr;          // handed out by SIM_load_device
  std::mutex mtx;                     // handed out by SIM_load_device_mutex
  uint32_t wnd = 0;                   // answered by SIM_lock_display
  std::atomic<int> paints{0};         // WM_PAINT messages received
  std::atomic<int> powers{0};         // WM_POWER messages received
  std::atomic<int> locks{0};          // SIM_lock_display calls
  std::atomic<bool> mtx_free_at_paint{true};   // false once a paint arrived with the mutex held
};

// Creates the device (1266 x 902) and registers the window; the key words start at 0.
sim_fake_display* sim_fake_display_open();
// Releases the device and unregisters the window (the kernel must no longer use them).
void sim_fake_display_close();
sim_fake_display* sim_fake_display_get();
// The three key words of the bezel (bit n of the 96 is key bit n).
void sim_fake_keys_set(uint32_t k0, uint32_t k1, uint32_t k2);

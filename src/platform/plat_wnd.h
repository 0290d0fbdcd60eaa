// Window messages between the kernel's threads and the host's windows: a window registers a
// handler under a handle; a send runs the handler and returns its answer (the handler itself
// carries the call over to its window's thread).
#pragma once
#include <cstdint>

enum : uint32_t {
  PLAT_WM_PAINT = 0x000F,
  PLAT_WM_POWER = 0x0048,
  PLAT_WM_USER = 0x0400,
};

typedef intptr_t (*plat_wnd_proc)(void* ctx, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Registers a window; returns its handle (non-zero). The first window registered is the main one.
uint32_t plat_wnd_register(plat_wnd_proc proc, void* ctx);
void plat_wnd_unregister(uint32_t handle);
// The main window's handle, 0 while there is none.
uint32_t plat_wnd_main();
// Sends a message; 0 when the handle names no window.
intptr_t plat_wnd_send(uint32_t handle, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Message boxes without an owner window. The host installs the handler that shows them (and
// returns once the box is dismissed); without one the text goes to standard error.
enum : uint32_t {
  PLAT_MB_ICONEXCLAMATION = 0x30,
};
typedef void (*plat_msg_box_fn)(const char* title, const char* text, uint32_t flags);
void plat_msg_box_set_handler(plat_msg_box_fn fn);
void plat_msg_box(const char* title, const char* text, uint32_t flags);

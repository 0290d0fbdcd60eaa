// Stand-ins for kernel calls in a test program that also runs the kernel's own definitions.
// A test file that defines a kernel call of its own replaces the call for the whole program (the
// program's definition is found first); the stand-in answers while a fixture of that file has it
// switched on and hands every other call on to the kernel's definition:
//
//   static const auto own_HWM_pvg_read_reg = KRNL_OWN(HWM_pvg_read_reg);   // at program start
//   extern "C" int32_t HWM_pvg_read_reg(uint32_t reg) {
//     if (!g_stand_in) return own_HWM_pvg_read_reg(reg);
//     ...the test's answer...
//   }
//
// The kernel's definition is looked up while the program starts, before any task runs.
#pragma once
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// The kernel's own definition of a call that the test program defines again.
inline void* krnl_own_call(const char* name) {
  void* fn = dlsym(RTLD_NEXT, name);
  if (!fn) {
    fprintf(stderr, "no kernel definition of %s\n", name);
    abort();
  }
  return fn;
}
#define KRNL_OWN(fn) (reinterpret_cast<decltype(&fn)>(krnl_own_call(#fn)))

// Switches a stand-in on for the life of a fixture: a member of each fixture whose tests it serves.
class krnl_stand_in {
 public:
  explicit krnl_stand_in(std::atomic<bool>& on) : on_(on) { on_ = true; }
  ~krnl_stand_in() { on_ = false; }
  krnl_stand_in(const krnl_stand_in&) = delete;
  krnl_stand_in& operator=(const krnl_stand_in&) = delete;

 private:
  std::atomic<bool>& on_;
};

// The test-code application's interface start-up list, run from the application's start hook.
#pragma once
#include <cstdint>

struct disptest_startup_entry {
  const char* name;
  void (*run)(void);
};

extern "C" {
// The list in its order, and its length in cnt.
const disptest_startup_entry* disptest_intf_startup_list(uint32_t* cnt);
// Runs every entry of the list once, in order.
void disptest_intf_startup(void);
// The application's own runtime support: the time mark, the field types, the colours and the
// process's pool table, formed afresh at every start before the pages' init calls add to it.
void disptest_rt_support_init(void);
}

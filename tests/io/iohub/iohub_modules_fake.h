// The modules that I/O processes B and C call, as the tests stand them in: every call is
// recorded by name with its first argument, and the configuration-item statuses are the test's.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "iop_pkt_lists.h"

namespace iohub_fake {

struct call {
  std::string name;
  int64_t arg;
};
const std::vector<call>& calls();
void clear();
// Number of calls of a name (with that first argument when arg >= 0).
size_t count(const char* name, int64_t arg = -1);
// Status byte that the configuration manager answers for an item (unset: the lookup fails).
void item_sts_set(uint32_t item, uint8_t v);
// Work of the test's that the stand-ins of the unit watch's start and of the inputs step of each
// tick do in I/O process B's task after recording the call (null: none).
void on_unit_watch_init(void (*fn)());
void on_inputs_step(void (*fn)());
// The weather radar's packet list that I/O process C's enabling pass reads (null: none).
void dru_list_set(const iop_pkt_list_ent* list);
// For the stand-ins of the configuration manager (iohub_cnfg_fake.cpp): a call recorded, the
// test's item status, and the test's work at the unit watch's start.
void record(const char* name, int64_t arg = 0);
bool item_sts_get(uint32_t item, uint8_t* out);
void run_unit_watch_init_hook();

}  // namespace iohub_fake

// A gauge list of an engine page: its entries in drawing order, each the field kind that draws
// it, the flag byte that shows or hides it and its gauge record. Running a list hands the current
// message to every shown entry's field.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { CDP_ENGN_LIST_MAX = 24 };

// Kinds of the entries: the field that draws each.
enum : uint8_t {
  CDP_ENGN_K_INSET = 0x6E, CDP_ENGN_K_DIAL = 0x68, CDP_ENGN_K_BOX = 0x6B, CDP_ENGN_K_TIME = 0x6C,
  CDP_ENGN_K_LIN = 0x69, CDP_ENGN_K_SCALE = 0x6F, CDP_ENGN_K_MULTI = 0x6A, CDP_ENGN_K_BAR = 0x6D, CDP_ENGN_K_TBOX = 0x70,
  CDP_ENGN_K_FLAP = 0x0A,
};

struct cdp_engn_entry {
  uint8_t kind;
  uint8_t flag;
  void* gauge;
};
struct cdp_engn_list {
  cdp_engn_entry e[CDP_ENGN_LIST_MAX];
  uint32_t n;
};

extern "C" {
// Appends an entry; a full list takes no more.
void cdp_engn_list_add(cdp_engn_list* l, uint8_t kind, void* gauge, uint8_t flag);
// Runs every entry whose flag byte (of flag_cnt) has the bit of value 2 on the current message.
void cdp_engn_list_run(cdp_ctx* ctx, const cdp_engn_list* l, const uint8_t* flags, uint32_t flag_cnt);
}

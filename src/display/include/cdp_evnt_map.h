// The event map: the display event that a task event bit stands for.
#pragma once
#include <cstdint>

#include "cdp_main.h"

// One row of the map: a task event bit and the display event it becomes.
struct cdp_evnt_map_row {
  uint32_t bit;
  const cdp_evnt_msg* msg;
};

extern "C" {
// The event template of a bit. A bit without a row is a fatal report ("UNKNOWN EVENT <bit>") and
// answers null.
const cdp_evnt_msg* cdp_evnt_map_get_msg(uint32_t bit);
// Relays the event bits to the display tasks: to tasks 1 and 6 when this display's LRU bit is
// one of 0x23 or the system state is 1, to task 9 otherwise.
void cdp_evnt_post_to_dspl(uint32_t bits);
// A map command of the shell, sent to every map view: kind 0 control channel 63 with the data,
// kind 1 channel 10 (its reply over the data), kind 2 channel 11, each then event 0x100000 to the
// display tasks; kind 3 and 4 channel 6 or 7 when the data's first byte is below 100, then event
// 0x10000, and when that byte is 0 the shell's actions. Other kinds, and a kind with arguments
// without data, do nothing.
void cdp_evnt_map_cmd(uint32_t kind, uint8_t* data);
// The shell's page-level actions that cdp_evnt_map_cmd runs (null: none).
void cdp_evnt_set_shell_actions(void (*fn)(void));
}

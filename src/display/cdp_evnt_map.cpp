// The event map: every task event bit that the display loop hands on has a row naming the
// display event it becomes (a template with no target page). The tick bit is the display task's
// own tick; the redraw bit becomes a draw.
#include "cdp_evnt_map.h"

#include <cinttypes>

#include "mpm_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_evnt_map";
// Cast to int32_t, NOT_FOUND is -1, which the row >= 0 test in cdp_evnt_map_get_msg rejects.
enum : uint32_t { LINE_UNKNOWN_EVENT = 403, NOT_FOUND = 0xFFFFFFFF };

static const cdp_evnt_msg E_800C = {0x800C, 0, 0}, E_800E = {0x800E, 0, 0}, E_800D = {0x800D, 0, 0},
                          E_8005 = {0x8005, 0, 0}, E_8048 = {0x8048, 0, 0}, E_8006 = {0x8006, 0, 0},
                          E_8049 = {0x8049, 0, 0}, E_804A = {0x804A, 0, 0}, E_8007 = {0x8007, 0, 0},
                          E_8008 = {0x8008, 0, 0}, E_8009 = {0x8009, 0, 0}, E_DRAW = {CDP_OP_DRAW, 0, 0},
                          E_800B = {0x800B, 0, 0}, E_805F = {0x805F, 0, 0}, E_807C = {0x807C, 0, 0},
                          E_TICK = {CDP_OP_TICK, 0, 0}, E_8002 = {0x8002, 0, 0}, E_8003 = {0x8003, 0, 0},
                          E_8082 = {0x8082, 0, 0}, E_8083 = {0x8083, 0, 0}, E_8085 = {0x8085, 0, 0};

// The rows are not in ascending order of their bits, so a lookup must not depend on order. The
// templates are shared constants: cdp_main_brdcst_evnt copies one into its own message before it
// fills in a page.
static const cdp_evnt_map_row MAP[] = {
    {0x2000000, &E_800C}, {0x8000000, &E_800E},  {0x4000000, &E_800D}, {0x200, &E_8005},
    {0x400, &E_8048},     {0x800, &E_8006},      {0x1000, &E_8049},    {0x2000, &E_804A},
    {0x4000, &E_8007},    {0x8000, &E_8008},     {0x10000, &E_8009},   {0x80000, &E_DRAW},
    {0x100000, &E_800B},  {0x40000000, &E_805F}, {0x40000, &E_807C},   {CDP_EVNT_TICK_MSG, &E_TICK},
    {0x200000, &E_8002},  {0x400000, &E_8003},   {0x800000, &E_8082},  {0x1000000, &E_8083},
    {0x10000000, &E_8085},
};
constexpr int32_t MAP_ROWS = sizeof MAP / sizeof MAP[0];
static_assert(MAP_ROWS == 21);

// Takes exactly one bit. A combination such as 0x600 has no row even though 0x200 and 0x400 each
// have one; run_wakeup therefore splits its event word before it calls.
extern "C" const cdp_evnt_msg* cdp_evnt_map_get_msg(uint32_t bit) {
  int32_t row = utl_tbl_find(&bit, sizeof bit, MAP, sizeof MAP[0], MAP_ROWS, static_cast<int32_t>(NOT_FOUND));
  if (row >= 0 && row < MAP_ROWS) return MAP[row].msg;
  // The longest text is 14 characters of words, 10 digits, a newline and the terminator, 26 bytes
  // in all.
  char text[40];
  utl_snprintf(text, sizeof text, "UNKNOWN EVENT %" PRIu32 "\n", bit);
  UTL_rpt_err(SRC, LINE_UNKNOWN_EVENT, UTL_RPT_FATAL, text);
  return nullptr;
}

extern "C" void cdp_evnt_post_to_dspl(uint32_t bits) {
  enum : uint32_t { LRUS_OF_TASKS_1_6 = 0x23, TSK_MNGR = 1, TSK_6 = 6, TSK_9 = 9 };
  // Any one of bits 0, 1 and 5 is enough. A unit value of 4 gives 4 & 0x23 = 0, so unless the
  // state is 1 the event goes to task 9 alone.
  if ((SYS_get_this_lru() & LRUS_OF_TASKS_1_6) != 0 || SYS_get_state() == 1) {
    tsk_usr_send_evnt(TSK_MNGR, bits);
    tsk_usr_send_evnt(TSK_6, bits);
  } else {
    tsk_usr_send_evnt(TSK_9, bits);
  }
}

namespace {
void (*g_shell_actions)(void) = nullptr;
}

extern "C" void cdp_evnt_set_shell_actions(void (*fn)(void)) { g_shell_actions = fn; }

extern "C" void cdp_evnt_map_cmd(uint32_t kind, uint8_t* data) {
  enum : uint32_t {
    KIND_CHANNEL_63 = 0, KIND_CHANNEL_10 = 1, KIND_CHANNEL_11 = 2, KIND_CHANNEL_6 = 3, KIND_CHANNEL_7 = 4,
    // In MAP these two bits become the display events 0x800B and 0x8009.
    EVNT_MAP_CHG = 0x100000, EVNT_MAP_SEL = 0x10000, SEL_LIMIT = 100,
  };
  switch (kind) {
    case KIND_CHANNEL_63:
    case KIND_CHANNEL_10:
      if (!data) return;   // both channels carry arguments
      // The control goes to the map before the display task is told of the change.
      mpm_intf_send_ctrl(kind == KIND_CHANNEL_63 ? 63 : 10, MPM_ALL_VIEWS, data);
      cdp_evnt_post_to_dspl(EVNT_MAP_CHG);
      return;
    case KIND_CHANNEL_11:
      // Unlike the two kinds above, this one passes null data on.
      mpm_intf_send_ctrl(11, MPM_ALL_VIEWS, data);
      cdp_evnt_post_to_dspl(EVNT_MAP_CHG);
      return;
    case KIND_CHANNEL_6:
    case KIND_CHANNEL_7:
      // The first byte may be 0 to 99; 100 or more is dropped with neither a control nor an event.
      if (!data || data[0] >= SEL_LIMIT) return;
      mpm_intf_send_ctrl(kind == KIND_CHANNEL_6 ? 6 : 7, MPM_ALL_VIEWS, data);
      cdp_evnt_post_to_dspl(EVNT_MAP_SEL);
      // Only selection 0 runs the shell actions, and only after its event is posted. With no
      // function set the step is skipped.
      if (data[0] == 0 && g_shell_actions) g_shell_actions();
      return;
    default:
      return;
  }
}

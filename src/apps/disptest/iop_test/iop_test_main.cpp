// The packet time-out and main interface screens. The time-out screen's softkeys read packets of
// I/O process B, C or D without yielding until their data time out, for at most ten seconds of
// the kernel's clock; the main interface screen's softkeys run sub-tests of the packet stores and
// the kernel's coverage self-tests, whose results it keeps in the page state and shows. Its
// packet-store coverage runs three sets (as found, with the stores' regions marked stale, and with
// the test runner holding the stores' semaphores), or one set while I/O processes B, C and D are
// stopped, after which only the processes that were running are created again.
#include <cstring>

#include "cdp_pg_test_list.h"
#include "hwm_test_pvg.h"
#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

enum : int16_t { TITLE_X = 20, TITLE_Y = 50, HEAD_X = 40, HEAD_Y = 70, VAL_X = 60, VAL_Y = 90 };
enum : uint32_t { PKT_BUF = 1152, TMO_LIMIT_MS = 10000, HWM_COV_MEM = 34, RSLT_HWM = 1972, RSLT_TEXT_SIZE = 178 };
enum : int16_t { LINE_STEP = 20, VAL_Y_LAST = 740, NEXT_COL = 150, NEXT_SET = 200 };
enum : uint32_t { SMPHR_WAIT_MS = 100, STOPPED_MS = 25000, IOP_PROCS = 3 };
enum : uint8_t { AREA_FILL = 0xCC };

// The softkey number of a key code (key code minus 14).
int32_t skey_of(uint16_t key) { return key - (IOP_KEY_SKEY1 - 1); }

// Reads with the reader until it fails, or until the time limit has passed on the kernel's clock.
template <typename Read>
void read_until_stale(uint32_t start, Read read) {
  while (read() == 1 && tsk_usr_get_timer() - start < TMO_LIMIT_MS) {
  }
}

const char* const TMO_HEADS[] = {"SKEY1 - IOP B Packets", "SKEY2 - IOP C Packets", "SKEY3 - IOP D Packets"};
const char* const MAIN_HEADS[] = {
    "SKEY1 - Cover IOP_?_pkt_intf",
    "SKEY2 - Cover HWM_mem",
    "SKEY3 - Cover IOP_?_data_tbl",
    "SKEY4 - Cover IOP_?_data",
    "SKEY5 - IOP_?_main",
    "SKEY6 - Cover iop_cdu_vrfy_sts",
    "SKEY7 - Cover iop_cdu_frmt_info_tbl",
    "SKEY8 - Cover iop_serl_chnl_txt_tbl",
    "SKEY9 - Packet interface single case",
    "SKEY10 Access D data from outside of D partition",
    "SKEY11 Access D Debug data from outside of D partition",
};

// The stores' regions that the second set reads with their marks stale, and the test runner's
// commands that take (11, 13, 15, 17) and give back (12, 14, 16, 18) semaphores 15, 18, 19, 20.
const char* const STORE_RGNS[] = {IOHUB_B_PKT_PATH, IOHUB_C_PKT_PATH, IOHUB_D_PKT_PATH, IOHUB_D_DBG_PKT_PATH};
const uint8_t HOLD_CMDS[] = {11, 13, 15, 17};
const uint8_t GIVE_CMDS[] = {12, 14, 16, 18};

// The processes of I/O processes B, C and D: slot and image.
struct iop_proc {
  uint32_t slot;
  const char* image;
};
const iop_proc IOP_PROCS_OF[IOP_PROCS] = {{8, "sys_iohub_b.exe"}, {11, "sys_iohub_c.exe"}, {12, "sys_iohub_d.exe"}};

void cover_three_sets(iop_test_pg_state* st) {
  (void)iop_test_pkt_cover(st, 0);
  for (const char* r : STORE_RGNS) (void)iop_test_rgn_stale(r);
  (void)iop_test_pkt_cover(st, 1);
  for (const char* r : STORE_RGNS) (void)iop_test_rgn_fresh(r);
  for (uint8_t c : HOLD_CMDS) iop_test_runner_cmd(c);
  (void)tsk_usr_suspend(SMPHR_WAIT_MS);
  (void)iop_test_pkt_cover(st, 2);
  for (uint8_t c : GIVE_CMDS) iop_test_runner_cmd(c);
}

// One set while the I/O processes are stopped; only those that were running are stopped and
// created again.
void cover_stopped(iop_test_pg_state* st) {
  bool stopped[IOP_PROCS] = {};
  for (uint32_t i = 0; i < IOP_PROCS; ++i) {
    if (tsk_usr_proc_status(IOP_PROCS_OF[i].slot) != TSK_PROC_RUNNING) continue;
    stopped[i] = tsk_usr_kill_process(IOP_PROCS_OF[i].slot, 0, 0, nullptr) == 0;
  }
  (void)tsk_usr_suspend(STOPPED_MS);
  (void)iop_test_pkt_cover(st, 0);
  for (uint32_t i = 0; i < IOP_PROCS; ++i) {
    uint32_t pair[2];
    if (stopped[i]) (void)tsk_usr_create_process(IOP_PROCS_OF[i].image, 0, pair);
  }
}

// The sets' results, "S:%d I:%d = %d" from (x 60, y 90) down; a column that would pass y 740
// goes on 150 to the right, and each set starts 200 to the right of the column before.
void draw_sets(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st, uint32_t sets) {
  int16_t x = VAL_X;
  for (uint32_t s = 0; s < sets; ++s) {
    if (s) x = static_cast<int16_t>(x + NEXT_SET);
    int16_t y = VAL_Y;
    const uint8_t* r = st->main_area + IOP_TEST_COVER_AREA + IOP_TEST_COVER_SET_SIZE * s;
    for (uint32_t i = 0; i < IOP_TEST_COVER_CNT; ++i) {
      if (y > VAL_Y_LAST) {
        x = static_cast<int16_t>(x + NEXT_COL);
        y = VAL_Y;
      }
      iop_test_line(c, font, x, y, "S:%u I:%u = %u", s, i, r[i]);
      y = static_cast<int16_t>(y + LINE_STEP);
    }
  }
}

// The packet readers of one store, and the two packets whose information and names are read.
struct pkt_names_of {
  bool (*get_info)(uint16_t id, iohub_pkt_desc* out);
  bool (*get_name)(uint16_t id, char* out);
  uint16_t ids[2];
  const char* labels[2];
};
const pkt_names_of D_NAMES = {iohub_d_pkt_get_info, iohub_d_pkt_get_name, {0, 336}, {"-   0    = ", "-   336 = "}};
const pkt_names_of D_DBG_NAMES = {iohub_d_dbg_pkt_get_info, iohub_d_dbg_pkt_get_name, {1, 0}, {"-   1 = ", "-   0 = "}};

// The names the store gives for both packets, first from their information, then by name: one
// text whose parts start at each "-", cut at the end of the text area. A failed read gives an
// empty name.
void build_pkt_names(const pkt_names_of& s, char* text) {
  char info_name[2][sizeof(iohub_pkt_desc::name)] = {};
  char name[2][IOHUB_PKT_NAME_MAX + 1] = {};
  for (uint32_t i = 0; i < 2; ++i) {
    iohub_pkt_desc d;
    if (s.get_info(s.ids[i], &d)) memcpy(info_name[i], d.name, sizeof d.name - 1);
    if (!s.get_name(s.ids[i], name[i])) name[i][0] = 0;
    name[i][IOHUB_PKT_NAME_MAX] = 0;
  }
  utl_snprintf(text, RSLT_TEXT_SIZE, "Packet Info.Name%s%s%s%s-Packet Name%s%s%s%s", s.labels[0], info_name[0],
               s.labels[1], info_name[1], s.labels[0], name[0], s.labels[1], name[1]);
}

// Draws the text one part a line, each part up to the next "-".
void draw_parts(GFX_ctx* c, const uint8_t* font, const char* text) {
  char part[RSLT_TEXT_SIZE];
  int16_t y = VAL_Y;
  const char* at = text;
  const char* const end = text + strnlen(text, RSLT_TEXT_SIZE - 1);
  while (at < end) {
    const char* next = static_cast<const char*>(memchr(at + 1, '-', static_cast<size_t>(end - at - 1)));
    if (!next) next = end;
    const size_t n = static_cast<size_t>(next - at);
    memcpy(part, at, n);
    part[n] = 0;
    iop_test_text(c, font, VAL_X, y, part);
    y = static_cast<int16_t>(y + LINE_STEP);
    at = next;
  }
}

}  // namespace

extern "C" void iop_test_scrn_pkt_tmo(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(4));
  if (st->sub_test >= 1 && st->sub_test <= 3) iop_test_text(c, font, HEAD_X, HEAD_Y, TMO_HEADS[st->sub_test - 1]);
}

extern "C" void iop_test_key_pkt_tmo(uint16_t key, iop_test_pg_state* st) {
  st->sub_test = skey_of(key);
  static uint8_t buf[PKT_BUF];
  memset(buf, 0, sizeof buf);
  uint16_t len = 0;
  const uint32_t start = tsk_usr_get_timer();
  switch (st->sub_test) {
    case 1:
      read_until_stale(start, [&] {
        if (iohub_b_pkt_read_part(14, 0, 1, buf) != 1) return 0;
        return static_cast<int>(iohub_b_pkt_get_var(127, buf, &len));
      });
      break;
    case 2:
      read_until_stale(start, [&] {
        if (iohub_c_pkt_get_part(122, 0, 4, buf) != 1) return 0;
        return static_cast<int>(iohub_c_pkt_get_var(267, buf, &len));
      });
      break;
    case 3:
      read_until_stale(start, [&] { return static_cast<int>(iohub_d_pkt_get_part(334, 0, 4, buf)); });
      read_until_stale(start, [&] { return static_cast<int>(iohub_d_pkt_get_var(251, buf, &len)); });
      read_until_stale(start, [&] { return static_cast<int>(iohub_d_pkt_get_var(335, buf, &len)); });
      break;
    default:
      break;
  }
}

extern "C" void iop_test_scrn_main(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(5));
  if (st->sub_test < 1 || st->sub_test > 11) return;
  iop_test_text(c, font, HEAD_X, HEAD_Y, MAIN_HEADS[st->sub_test - 1]);
  if (st->sub_test == 1 || st->sub_test == 9) {
    draw_sets(c, font, st, st->sub_test == 1 ? uint32_t{IOP_TEST_COVER_SETS} : 1u);
  } else if (st->sub_test == 2) {
    int32_t tally;
    memcpy(&tally, st->main_area + RSLT_HWM, sizeof tally);
    iop_test_line(c, font, VAL_X, VAL_Y, "Result tally = %d", tally);
  } else if (st->sub_test == 10 || st->sub_test == 11) {
    draw_parts(c, font, reinterpret_cast<const char*>(st->main_area));
  }
}

// Every key that reaches the screen first fills the sub-test and its result area with 0xCC.
extern "C" void iop_test_key_main(uint16_t key, iop_test_pg_state* st) {
  memset(&st->sub_test, AREA_FILL, sizeof st->sub_test + sizeof st->main_area);
  st->sub_test = skey_of(key);
  if (st->sub_test == 1) {
    cover_three_sets(st);
  } else if (st->sub_test == 9) {
    cover_stopped(st);
  } else if (st->sub_test == 2) {
    const int32_t tally = HWM_test_ws_cov(HWM_COV_MEM);
    memcpy(st->main_area + RSLT_HWM, &tally, sizeof tally);
  } else if (st->sub_test == 10 || st->sub_test == 11) {
    build_pkt_names(st->sub_test == 10 ? D_NAMES : D_DBG_NAMES, reinterpret_cast<char*>(st->main_area));
  }
}

// The FIL TEST page: a list field of file, label and memory-file tests run with ENT, and five
// softkey levels whose number keys run the kernel's file-system self-tests, the region-file and
// CRC exercise and the screen-file stress tests. Each test's text goes to the result line; tests
// that the tester ends on purpose end through the fault path.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_test_fil.h"
#include "cdp_prnt.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "fil_test_pvg.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "fil_zip_test.h"
#include "hwm_pvg.h"
#include "iop_rgn_file.h"
#include "mdb_img.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_fil";
const char SRC_LBL[] = "FIL_test_code";
const char ZIP_TEST_IN[] = "/mnt/card0/zip_test/input";
const char ZIP_TEST_OUT[] = "/mnt/card0/zip_test/output";

enum : uint32_t {
  TICK_MS = 50,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  LIST_STYLE = 0x0B,
  LIST_W = 300,
  OPEN_READ = 4,
  OPEN_READ_WRITE = 6,
  OPEN_CREATE_READ = 10,
  OPEN_CREATE_WRITE = 14,
  OPEN_DIR = 260,
  FILE_PERM = 0x777,
  SEEK_SET_ = 0,
  FIL_COVERAGE = 42,
  FIL_FAT = 40,
  CRC_BLOCK = 4096,
  CRC_BYTES = 4097,
  LBL_TEXT_POS = 2,
  LBL_TEXT_LEN = 10,
  RGN_MAP = 7,
  STRESS_WAIT_MS = 5000,
  CHUNK_MASK = 0x3FF,
  CHUNKS_PER_YIELD = 16,
};
enum : int16_t { LBL_HINT_WHOLE = -1, LBL_HINT_SEEK = 3 };

// Softkey rows: the top level's keys, then four number levels of ten keys and BACK each.
enum : uint8_t {
  ROW_LVL_FIRST = 0,
  ROW_LVL_21 = 2,
  ROW_LVL_31 = 3,
  ROW_FAT = 4,
  ROW_NUM_FIRST = 5,
  NUM_LEVELS = 4,
  NUM_KEYS = 10,
  NUM_ROWS = NUM_KEYS + 1,
  LVL_TOP = 13,
  POS_FAT = 11,
  POS_BACK = 12,
  STATE_SEL = 0,
  STATE_NOT_SEL = 2,
};
enum : int16_t { TXT_BACK = 584, TXT_FAT = 4873 };

const char LBL_PATTERN[] = "0:????????.LBL";
const char HELLO_PATH[] = "/mnt/card0/HelloWorld.txt";
const char HELLO[] = "Hello World";
const char CRC_PATH[] = "/mnt/sys_nand0/CRCTEST.txt";
const char SCREEN_DEV[] = "/dev/Display.bmp";

const char* const ITEMS[TST_FIL_ITEM_CNT] = {"NO TEST",          "SIMULATION TEST COVERAGE", "LEGACY READ TEST",
                                             "LEGACY SEEK TEST", "LEGACY DISK TEST",         "CLOSE",
                                             "WRITE",            "FILE MEMMOVE",             "FILE MEMSET"};
enum : uint16_t {
  ITEM_NONE,
  ITEM_COVERAGE,
  ITEM_READ,
  ITEM_SEEK,
  ITEM_DISK,
  ITEM_CLOSE,
  ITEM_WRITE,
  ITEM_MEMMOVE,
  ITEM_MEMSET,
};

constexpr int16_t NO_LABEL = static_cast<int16_t>(CDP_SKEY_NO_LABEL);
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, STATE_SEL, pos, 0xFF, level, next, 0};
}

struct skey_table {
  cdp_skey_row rows[TST_FIL_SKEY_ROWS];
};
constexpr skey_table skey_rows() {
  skey_table t{};
  for (uint8_t l = 0; l < NUM_LEVELS; ++l)
    t.rows[ROW_LVL_FIRST + l] = key(tst_bank_txt(l), static_cast<uint8_t>(l + 1), LVL_TOP, LVL_TOP + 1 + l);
  t.rows[ROW_FAT] = key(TXT_FAT, POS_FAT, LVL_TOP);
  for (uint8_t l = 0; l < NUM_LEVELS; ++l) {
    const uint8_t first = static_cast<uint8_t>(ROW_NUM_FIRST + l * NUM_ROWS), level = static_cast<uint8_t>(LVL_TOP + 1 + l);
    for (uint8_t i = 0; i < NUM_KEYS; ++i) {
      const int n = l * NUM_KEYS + i + 1;
      t.rows[first + i] = key(tst_num_txt(n), static_cast<uint8_t>(i + 1), level);
    }
    t.rows[first + NUM_KEYS] = key(TXT_BACK, POS_BACK, level, LVL_TOP);
  }
  return t;
}
constexpr skey_table SKEYS = skey_rows();

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
list_fld g_fld;
tst_fil_page_data* g_open;
bool g_vol_tables;
uint32_t g_chunk_seed = 0x2545F491u;

bool is_file(int32_t h) { return h != 0 && static_cast<uint32_t>(h) < 0xFFFFFFC4u; }

void blank(char* result) {
  memset(result, ' ', TST_FIL_RESULT_LEN);
  result[TST_FIL_RESULT_LEN] = 0;
}

// A formatted result, cut to the result line's 40 characters.
void put_result(char* result, const char* fmt, ...) {
  char line[128];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  snprintf(result, TST_FIL_RESULT_LEN + 1, "%.40s", line);
}

// The low 10 bits of the next number of the page's generator: a chunk length of 0 to 1023.
uint32_t next_chunk_len() {
  g_chunk_seed = g_chunk_seed * 1103515245u + 12345u;
  return (g_chunk_seed >> 16) & CHUNK_MASK;
}

// The volume tables, set up once for the tests that do not set them up again themselves.
void ensure_vol_tables() {
  if (g_vol_tables) return;
  mdb_img_init();
  mdb_img_updt_rgn_status();
  g_vol_tables = true;
}

// ---- entry tests ----

void coverage() {
  FIL_test_ws(FIL_COVERAGE);
  const int32_t h = fil_usr_open("/", OPEN_DIR, 0);
  if (is_file(h)) fil_usr_close(h);
  UTL_rpt_err(SRC, TST_FIL_LINE_COVERAGE, UTL_RPT_FATAL, nullptr);
}

void label_read(char* result) {
  mdb_img_init();
  mdb_img_updt_rgn_status();
  g_vol_tables = true;
  mdb_img_file* f = nullptr;
  if (mdb_img_open(&f, LBL_PATTERN, LBL_HINT_WHOLE) != MDB_IMG_OK) {
    put_result(result, "ERROR");
    return;
  }
  char name[9] = {};
  if (mdb_img_get_name(f, name) != nullptr) {
    UTL_rpt_err(SRC_LBL, TST_FIL_LINE_LBL_HNDL, UTL_RPT_FATAL, nullptr);
    return;
  }
  char text[LBL_TEXT_LEN + 1] = {};
  f->pos = LBL_TEXT_POS;
  mdb_img_read(f, text, LBL_TEXT_LEN);
  text[LBL_TEXT_LEN] = 0;
  mdb_img_file* closed = f;
  mdb_img_close(&f);
  char again[9];
  if (mdb_img_get_name(closed, again) == nullptr) {
    UTL_rpt_err(SRC_LBL, TST_FIL_LINE_LBL_CLOSE, UTL_RPT_FATAL, nullptr);
    return;
  }
  put_result(result, "Name: %s, text: %s", name, text);
}

void label_seek(char* result) {
  ensure_vol_tables();
  mdb_img_file* f = nullptr;
  uint32_t pos = 0, left = 0;
  if (mdb_img_open(&f, LBL_PATTERN, LBL_HINT_SEEK) != MDB_IMG_OK || mdb_img_get_pos(f, &pos, &left) != MDB_IMG_OK) {
    put_result(result, "ERROR");
    if (f) mdb_img_close(&f);
    return;
  }
  put_result(result, "Position: %ld, Bytes left %lu", static_cast<long>(pos), static_cast<unsigned long>(left));
  mdb_img_close(&f);
}

void disk_info(char* result) {
  ensure_vol_tables();
  mdb_img_vol_info info{};
  mdb_img_get_vol_info(mdb_img_rgn_to_vol(RGN_MAP), &info);
  put_result(result, "Blocks %u, Blocks used %u", info.clstr_cnt, info.used_clstr_cnt);
}

// A read through a handle after its close, which the file layer refuses; nothing to read
// through when the file did not open.
void read_after_close() {
  const int32_t h = fil_usr_open(HELLO_PATH, OPEN_READ_WRITE, FILE_PERM);
  if (!is_file(h)) return;
  fil_usr_close(h);
  char buf[10];
  fil_usr_read(h, buf, sizeof buf);
}

void write_hello(char* result) {
  const int32_t h = fil_usr_open(HELLO_PATH, OPEN_CREATE_WRITE, FILE_PERM);
  const int32_t n = is_file(h) ? fil_usr_write(h, HELLO, sizeof HELLO - 1) : h;
  if (is_file(h)) fil_usr_close(h);
  put_result(result, "Wrote %ld bytes: %s", static_cast<long>(n), HELLO);
}

// ---- softkey tests ----

// Region-file look-ups and CRCs of a file of two blocks; the results are left to the kernel's
// own reports.
void rgn_and_crc() {
  uint32_t ofst = 0, size = 0;
  iop_rgn_file_get_rgn("/mnt/card0/invalid", 1, 1, &ofst, &size, nullptr);
  iop_rgn_file_get_rgn("/mnt/card0/INVRGN.RGN", 0, 1, &ofst, &size, nullptr);
  iop_rgn_file_get_rgn("/mnt/card0/FILE.RGN", 0, 1, &ofst, &size, nullptr);
  static uint8_t block[CRC_BLOCK];
  for (uint32_t i = 0; i < CRC_BLOCK; ++i) block[i] = static_cast<uint8_t>(i * 31u + 7u);
  int32_t h = fil_usr_open(CRC_PATH, OPEN_CREATE_READ, FILE_PERM);
  if (is_file(h)) {
    fil_usr_write(h, block, sizeof block);
    fil_usr_write(h, block, sizeof block);
    fil_usr_seek(h, 0, SEEK_SET_);
    uint32_t crc = 0;
    fil_usr_crc32(h, 0, CRC_BYTES, &crc);
    fil_usr_close(h);
  }
  // The second handle is left open: the fatal report that follows ends the process.
  h = fil_usr_open(CRC_PATH, OPEN_READ_WRITE, FILE_PERM);
  if (is_file(h)) fil_usr_crc32(h, 0, CRC_BYTES, nullptr);
}

// Copies the screen device into an open file in chunks of random length until a read or a
// write falls short, giving up the processor every few chunks.
void copy_screen_chunked(int32_t dst) {
  const int32_t src = fil_usr_open(SCREEN_DEV, OPEN_READ, 0);
  if (!is_file(src)) return;
  static uint8_t chunk[CHUNK_MASK + 1];
  for (uint32_t n = 1;; ++n) {
    const uint32_t len = next_chunk_len();
    if (fil_usr_read(src, chunk, len) != static_cast<int32_t>(len)) break;
    if (fil_usr_write(dst, chunk, len) != static_cast<int32_t>(len)) break;
    if (n % CHUNKS_PER_YIELD == 0) tsk_usr_suspend(0);
  }
  fil_usr_close(src);
}

}  // namespace

extern "C" {

tst_fil_page_data* cdp_pg_test_fil_data(void) { return g_open; }

uint32_t fil_test_scrn_stress(void) {
  tsk_usr_suspend(STRESS_WAIT_MS);
  uint32_t files = 0;
  while (files < CDP_PRNT_NAMES && !HWM_pvg_key_pressed()) {
    char path[64];
    const int32_t h = cdp_prnt_open_scrn_file(path, sizeof path);
    if (!is_file(h)) break;
    if (files == 0) {
      cdp_prnt_save_scrn(h, 0);
      fil_usr_seek(h, 0, SEEK_SET_);
    } else {
      copy_screen_chunked(h);
    }
    fil_usr_close(h);
    ++files;
    tsk_usr_suspend(0);
  }
  fil_usr_sync_all();
  return files;
}

uint32_t fil_test_scrn_exhaust(void) {
  uint32_t files = 0;
  while (files < CDP_PRNT_NAMES) {
    char path[64];
    const int32_t h = cdp_prnt_open_scrn_file(path, sizeof path);
    if (!is_file(h)) break;
    fil_usr_close(h);
    ++files;
  }
  fil_usr_sync_all();
  return files;
}

void fil_test_run(uint32_t n) {
  switch (n) {
    case TST_FIL_SCRN_STRESS: fil_test_scrn_stress(); break;
    case TST_FIL_SCRN_EXHAUST: fil_test_scrn_exhaust(); break;
    case TST_FIL_ZIP_SUITE: FIL_zip_test(ZIP_TEST_IN, ZIP_TEST_OUT); break;
    default: FIL_test_ws(n & 0xFFu); break;
  }
}

void fil_test_entry(uint16_t index, char* result) {
  blank(result);
  switch (index) {
    case ITEM_NONE: break;
    case ITEM_COVERAGE: coverage(); break;
    case ITEM_READ: label_read(result); break;
    case ITEM_SEEK: label_seek(result); break;
    case ITEM_DISK: disk_info(result); break;
    case ITEM_CLOSE: read_after_close(); break;
    case ITEM_WRITE: write_hello(result); break;
    case ITEM_MEMMOVE: FIL_test_memmove(result); break;
    case ITEM_MEMSET: FIL_test_memset(result); break;
    default: break;
  }
  result[TST_FIL_RESULT_LEN] = 0;
}

}  // extern "C"

namespace {

void text(GFX_ctx* c, const char* t, int16_t x, int16_t y) {
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font || !t) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

void update(cdp_ctx* ctx, cdp_page_inst* p, tst_fil_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  if (d->clear) {
    c->fill_mode = FILL_SOLID;
    c->fill_fg = CLR_GROUND;
    GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
    d->clear = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  text(c, d->text, 8 + LIST_W + 20, 45);
  c->dirty = 1;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_fil_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_fil_page_data), 1));
  g_open = d;
  if (!d) return;
  memset(d, 0, sizeof *d);
  blank(d->result);
  d->text = d->result;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  memset(&g_fld, 0, sizeof g_fld);
  g_fld.d.type = 0x42;
  g_fld.d.style = LIST_STYLE;
  g_fld.d.box_w = LIST_W;
  g_fld.d.cnt = TST_FIL_ITEM_CNT;
  g_fld.d.items = ITEMS;
  g_fld.pos = pos_word(8, 39);
  g_fld.end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &g_fld);
  p->fld_state[0] = &d->sel;
  // Nothing selected: the inner knob keeps stepping the test pages until the tester selects the list.
  p->fld_sel = CDP_FLD_NONE;
  cdp_fld_sel_set_pop_pages(tst_page_tbl[TST_ROW_LIST].handler, nullptr);
  cdp_skey_init_page(ctx, SKEYS.rows, TST_FIL_SKEY_ROWS, LVL_TOP, 0);
  SYS_set_skey_blt(1);
  cdp_skey_set_state(ctx, ROW_LVL_FIRST + 1, STATE_SEL);
  for (uint8_t r = ROW_NUM_FIRST; r < ROW_NUM_FIRST + NUM_KEYS; ++r) cdp_skey_set_state(ctx, r, STATE_SEL);
  cdp_skey_set_state(ctx, ROW_NUM_FIRST + NUM_ROWS, STATE_SEL);
  cdp_skey_set_state(ctx, ROW_NUM_FIRST + NUM_ROWS + 1, STATE_SEL);
  // The levels "21-30" and "31-40" are shown but cannot be reached.
  cdp_skey_set_state(ctx, ROW_LVL_21, STATE_NOT_SEL);
  cdp_skey_set_state(ctx, ROW_LVL_31, STATE_NOT_SEL);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void entry_accepted(cdp_ctx* ctx, cdp_page_inst* p, tst_fil_page_data* d) {
  if (p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (p->fld_sel == CDP_FLD_NONE || ctx->dspch_state != CDP_DSPCH_HANDLED)
    d->sel = static_cast<uint16_t>(ctx->msg->data[CDP_FLD_SEL_CHOICE_AT - 8] | ctx->msg->data[CDP_FLD_SEL_CHOICE_AT - 7] << 8);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->sel >= TST_FIL_ITEM_CNT) d->sel = ITEM_NONE;
  fil_test_entry(d->sel, d->result);
  // A shorter result must not leave the end of the one before on the page.
  d->clear = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// The softkey command of a row: the test of a number key; the level keys, BACK and the keys
// without a test run nothing beyond the change of level the row itself makes.
void skey_cmd(cdp_ctx* ctx, uint8_t row) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t key_1 = ROW_NUM_FIRST, key_11 = ROW_NUM_FIRST + NUM_ROWS;
  if (row == ROW_FAT) {
    fil_test_run(FIL_FAT);
  } else if (row >= key_1 && row <= key_1 + 6) {
    fil_test_run(row - key_1);
  } else if (row == key_1 + 7) {
    rgn_and_crc();
    fil_test_run(7);
    UTL_rpt_err(SRC, TST_FIL_LINE_SKEY_8, UTL_RPT_FATAL, nullptr);
  } else if (row == key_1 + 8) {
    fil_test_run(8);
  } else if (row == key_1 + 9) {
    fil_test_run(9);
    UTL_rpt_err(SRC, TST_FIL_LINE_SKEY_10, UTL_RPT_FATAL, nullptr);
  } else if (row >= key_11 && row <= key_11 + 2) {
    fil_test_run(TST_FIL_SCRN_STRESS + (row - key_11));
  }
}

}  // namespace

extern "C" void cdp_pg_test_fil_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_fil_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (!p) break;
      if (d) d->clear = 1;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d && ctx->dspch_state != CDP_DSPCH_HANDLED && p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
      break;
    case CDP_FLD_EV_SEL_CHOICE:
      if (p && d) entry_accepted(ctx, p, d);
      break;
    case TST_OP_SKEY_CMD:
      skey_cmd(ctx, ctx->msg->data[0]);
      break;
    case CDP_OP_UPDATE:
      if (!p || !d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      update(ctx, p, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      if (d == g_open) g_open = nullptr;
      break;
    default:
      break;
  }
}

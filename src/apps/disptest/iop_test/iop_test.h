// The IOP TEST page: its state, the screen routines of its 31 screens and the line helpers they
// share. Every screen draws plain text lines with the raster text routine on the page canvas.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : int32_t { IOP_TEST_SCRN_CNT = 31, IOP_TEST_SCRN_LAST = 30 };
enum : uint32_t {
  IOP_TEST_PG_SIZE = 3220,
  IOP_TEST_MAIN_AREA = 2976,
  IOP_TEST_SCRN_AREA = 224,
  IOP_TEST_TICK_MS = 50,
  IOP_TEST_FONT = 6,
  IOP_TEST_RUN_FONT = 10,
  IOP_TEST_LINE = 256,
};
// Key codes the page knows: ENT, the joystick and the softkeys SKEY1 to SKEY12.
enum : uint16_t { IOP_KEY_ENT = 33, IOP_KEY_JOY = 60, IOP_KEY_SKEY1 = 15, IOP_KEY_SKEY12 = 26 };

// The COM configuration screen's softkey results: 1 once SKEY1 / SKEY2 ran, and what the calls
// returned.
struct iop_test_com_cnfg {
  uint8_t ran[2];
  uint8_t rslt[2];
};

// The glideslope screen's SKEY1: 1 once it ran, and what the read returned.
struct iop_test_gs {
  uint8_t done;
  uint8_t res;
};

// The traffic screen: a flag per softkey once its action ran, and its result.
enum : uint32_t { IOP_TCAS_TESTS = 8 };
struct iop_test_tcas {
  uint8_t done[IOP_TCAS_TESTS];
  uint8_t res[IOP_TCAS_TESTS];
};

// The weather radar screen: a flag per softkey 1..4 once its action ran, and its result.
enum : uint32_t { IOP_DRU_TESTS = 4 };
struct iop_test_dru {
  int16_t res[IOP_DRU_TESTS];
  uint8_t done[IOP_DRU_TESTS];
};

// The air data computer configuration screen: a flag per softkey once its action ran, and the
// results of SKEY4, SKEY7, SKEY5, SKEY6, SKEY8, SKEY9 and SKEY10 in that order.
enum : uint32_t { IOP_PYB_TESTS = 10, IOP_PYB_RSLTS = 7 };
struct iop_test_pyb {
  uint8_t done[IOP_PYB_TESTS];
  uint8_t res[IOP_PYB_RSLTS];
};

// The transponder configuration screen: a flag per test once its softkey ran, the softkey page
// on show (0 or 1) and the tests' results, each test in its own slice.
enum : uint32_t { IOP_XPDR_CNFG_TESTS = 19 };
struct iop_test_xpdr_cnfg {
  uint8_t done[IOP_XPDR_CNFG_TESTS];
  uint8_t page;
  uint8_t res[151];
};

// The page's state, allocated when the page opens and zero then, except the four
// interface-guard results, which start at 1.
struct iop_test_pg_state {
  int32_t scrn_idx;
  // The results and "pressed" flags of the screens that keep them between refreshes.
  iop_test_com_cnfg com_cnfg;
  uint8_t vah_cal_done;   // 1 once the calibration send screen's SKEY1 ran
  iop_test_gs gs;
  iop_test_tcas tcas;
  iop_test_xpdr_cnfg xpdr_cnfg;
  iop_test_dru dru;
  iop_test_pyb pyb;
  uint8_t scrn[IOP_TEST_SCRN_AREA - sizeof(iop_test_com_cnfg) - 1 - sizeof(iop_test_gs) - sizeof(iop_test_tcas) -
               sizeof(iop_test_xpdr_cnfg) - sizeof(iop_test_dru) - sizeof(iop_test_pyb)];
  int32_t xfil_runs;
  uint8_t guard_rslt[4];
  uint8_t guard_ran[4];
  // The softkey number of the last sub-test chosen on the packet time-out or main screen.
  int32_t sub_test;
  // The main-interface screen's results.
  uint8_t main_area[IOP_TEST_MAIN_AREA];
};
static_assert(sizeof(iop_test_pg_state) == IOP_TEST_PG_SIZE);

extern "C" {
// The page handler of the test-code application's "IOP TEST" row.
void iop_test_pg_hndlr(cdp_ctx* ctx);
void iop_test_pg_open(cdp_ctx* ctx);
void iop_test_pg_key(cdp_ctx* ctx);
void iop_test_pg_draw(cdp_ctx* ctx);

// The screen routines.
void iop_test_scrn_title(GFX_ctx* c, const uint8_t* font, int32_t idx);
void iop_test_scrn_port_mon(GFX_ctx* c, const uint8_t* font);
void iop_test_scrn_cnvt(GFX_ctx* c, const uint8_t* font);
// The conversion screen's key action, its latch, and one run of a type's cases: true when every
// case passed.
void iop_test_key_cnvt(GFX_ctx* c, uint16_t key);
bool iop_test_cnvt_run(GFX_ctx* c, uint8_t type);
extern uint8_t cnvt_test_latch;

// The COM radio screens and their key actions.
void iop_test_scrn_com(GFX_ctx* c, const uint8_t* font);
void iop_test_key_com(uint16_t key);
void iop_test_scrn_com_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_com_cnfg(uint16_t key, iop_test_pg_state* st);
// The AFCS and air data screens and their key actions.
void iop_test_scrn_afcs(GFX_ctx* c, const uint8_t* font);
void iop_test_key_afcs(uint16_t key);
void iop_test_scrn_air(GFX_ctx* c, const uint8_t* font);
void iop_test_key_air(uint16_t key);
// The packet time-out and main interface screens and their key actions.
void iop_test_scrn_pkt_tmo(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_pkt_tmo(uint16_t key, iop_test_pg_state* st);
void iop_test_scrn_main(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_main(uint16_t key, iop_test_pg_state* st);
// The discrete test screen, its key action and the value it drives the outputs with.
void iop_test_scrn_dscrt(GFX_ctx* c, const uint8_t* font);
void iop_test_key_dscrt(uint16_t key);
extern uint8_t dscrt_out_val;
// The navigation radio and glideslope screens and their key actions.
void iop_test_scrn_nav(GFX_ctx* c, const uint8_t* font);
void iop_test_key_nav(uint16_t key);
void iop_test_scrn_gs(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_gs(uint16_t key, iop_test_pg_state* st);
// The data-bus configuration screen and its key action.
void iop_test_scrn_hsdb_cnfg(GFX_ctx* c, const uint8_t* font);
void iop_test_key_hsdb_cnfg(uint16_t key);
// The diagnostics interface screen and its key action.
void iop_test_scrn_diag(GFX_ctx* c, const uint8_t* font);
void iop_test_key_diag(uint16_t key);
// The configuration test screen, its key action and the step code of its last run.
void iop_test_scrn_cnfg(GFX_ctx* c, const uint8_t* font);
void iop_test_key_cnfg(uint16_t key);
extern uint8_t cnfg_test_step;
// The interface-guard screen and its key action.
void iop_test_scrn_guard(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_guard(uint16_t key, iop_test_pg_state* st);
// The weather radar and air data computer configuration screens and their key actions (action:
// the softkey number less one).
void iop_test_scrn_dru(GFX_ctx* c, const uint8_t* font, const iop_test_dru* d);
void iop_test_key_dru(iop_test_dru* d, int32_t action);
void iop_test_scrn_pyb_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_pyb* p);
void iop_test_pyb_cnfg_key(iop_test_pyb* p, int32_t action);
// The altitude encoder screen.
void iop_test_scrn_alt_enc(GFX_ctx* c, const uint8_t* font);
// The traffic screen and its key action (action: the softkey number less one).
void iop_test_scrn_tcas(GFX_ctx* c, const uint8_t* font, const iop_test_tcas* t);
void iop_test_key_tcas(iop_test_tcas* t, int32_t action);
// The transponder configuration and interface screens and their key actions.
void iop_test_scrn_xpdr_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_xpdr_cnfg* x);
void iop_test_key_xpdr_cnfg(uint16_t key, iop_test_xpdr_cnfg* x);
void iop_test_scrn_xpdr(GFX_ctx* c, const uint8_t* font);
void iop_test_key_xpdr(uint16_t key);
// The stormscope and GPS screen and its key action.
void iop_test_scrn_strm(GFX_ctx* c, const uint8_t* font);
void iop_test_key_strm(uint16_t key);
// The engine/airframe unit input screens.
void iop_test_scrn_zok_1(GFX_ctx* c, const uint8_t* font);
void iop_test_scrn_zok_2(GFX_ctx* c, const uint8_t* font);
void iop_test_scrn_zok_3(GFX_ctx* c, const uint8_t* font);
// The code upload and calibration send screens and their key actions.
void iop_test_scrn_upld(GFX_ctx* c, const uint8_t* font);
void iop_test_key_upld(uint16_t key);
void iop_test_scrn_vah(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_vah(uint16_t key, iop_test_pg_state* st);
// The crossfill screen and its key action.
void iop_test_scrn_xfil(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st);
void iop_test_key_xfil(uint16_t key, iop_test_pg_state* st);
// The audio message and audio panel screens.
void iop_test_scrn_aud_msg(GFX_ctx* c, const uint8_t* font);
void iop_test_scrn_aud_pnl(GFX_ctx* c, const uint8_t* font);

// The title of screen idx, null outside 0..30.
const char* iop_test_scrn_name(int32_t idx);
}

// The packet-store coverage sequence: its results, one byte a read (66 a set), for set 0, 1 or 2
// at IOP_TEST_COVER_AREA + 100 * set of the main-interface area; the number of results stored.
enum : uint32_t { IOP_TEST_COVER_AREA = 1976, IOP_TEST_COVER_SET_SIZE = 100, IOP_TEST_COVER_SETS = 3,
                  IOP_TEST_COVER_CNT = 66 };
uint32_t iop_test_pkt_cover(iop_test_pg_state* st, uint32_t set);

// The system files that runs move aside, and the unit configuration file of the load requests.
#define IOP_TEST_REG_RAM "/shr_mem/reg_ram.reg"
#define IOP_TEST_REG_SYS "/mnt/sys_nand0/reg_sys_cnfg.reg"
#define IOP_TEST_UNIT_CNFG "/mnt/card0/cfg/Orlenta.ini"
// Moves the file aside (never over a ".bak" that is there already), suspends the display task
// for ms and puts the file back: true when it was moved.
bool iop_test_file_away_for(const char* path, uint32_t ms);
// Puts back every moved file whose ".bak" a run left (the page's opening).
void iop_test_files_put_back();
// A one-byte command to the test runner, given up after 100 ms rather than waiting on a full
// queue.
void iop_test_runner_cmd(uint8_t cmd);
// The page's stale marks on shared regions: stale records the region and marks it, fresh marks it
// fresh and forgets it (true when the mark was written); fresh_all marks fresh every region the
// page has left marked, at its opening and its close.
bool iop_test_rgn_stale(const char* path);
bool iop_test_rgn_fresh(const char* path);
void iop_test_rgn_fresh_all();
// Sets the screen colours (ground 0, text 16) and clears the canvas.
void iop_test_begin(GFX_ctx* c, bool clear = true);
// Draws one left-justified line with its bottom row at (x, y).
void iop_test_text(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const char* text);
// Formats one line (cut at its end) and draws it as iop_test_text does.
void iop_test_line(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

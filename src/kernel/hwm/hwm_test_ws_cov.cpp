// The hardware manager's coverage run: one group of device services and routines per selector,
// driven with valid, boundary and invalid arguments so that their refusals, fault reports and
// recovery paths run. Results are not judged except the data-bus buffer pool's count. Every run
// but the pool count needs the test mode and the kernel setting that lets self-tests overwrite
// kernel records; the pool count needs the test mode only, as it gives back all it takes.
#include "hwm_test_pvg.h"

#include <cstring>

#include "hwm_test_ws_cov.h"

#include "fil_pvg.h"
#include "fil_usr.h"
#include "hwm_arnc_krnl.h"
#include "hwm_comm_krnl.h"
#include "hwm_ethr_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "hwm_lru_krnl.h"
#include "krnl_settings.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"

namespace {

enum : uint8_t {
  SEL_FATAL_0 = 0,
  SEL_BUFFERS_1 = 1,
  SEL_BLOCK_DEV = 2,
  SEL_ERR_LOG = 3,
  SEL_UART = 4,
  SEL_BUFFERS_5 = 5,
  SEL_BUFFERS_6 = 6,
  SEL_FATAL_1 = 7,
  SEL_DEV_TABLE = 8,
  SEL_CHIP_SELECT = 9,
  SEL_CONSOLE = 10,
  SEL_ANALOG = 11,
  SEL_ETHERNET = 12,
  SEL_PWRDN_MSG = 13,
  SEL_PWRDN = 14,
  SEL_USR_TESTS = 20,
  SEL_SER_DEV_0 = 21,
  SEL_SER_DEV_ALL = 22,
  SEL_SER_DEV_HELD = 23,
  SEL_REGIONS = 30,
  SEL_NAND_0 = 31,
  SEL_NAND_1 = 32,
  SEL_NAND_2 = 33,
  SEL_POOL_COUNT = 34,
};

enum : uint32_t { NEW_FILE_MODE = 0x777 };

bool in_test_mode() { return sys_var_mode() == SYS_TEST; }

bool volumes_may_be_written() { return strcmp(krnl_setting("self_test_volumes"), "1") == 0; }

// ---- UART (selector 4) ----

enum : uint32_t {
  UART_TEXT_BUF = 40,
  UART_LONG = 16385,
  UART_BEYOND = 4,
  UART_BAUD = 12,
  UART_FORMAT = 4,
  UART_MODE = 7,
};
const char UART_TEXT[] = "abcdefghijklmnopqrstuvwxyz0123456789";
const int32_t UART_TEXT_LEN = sizeof UART_TEXT - 1;

char g_uart_buf[UART_TEXT_BUF];
// The long write comes from a buffer of its own size: the text over and over.
char g_uart_long[UART_LONG];

void uart_text() {
  memset(g_uart_buf, 0, sizeof g_uart_buf);
  memcpy(g_uart_buf, UART_TEXT, UART_TEXT_LEN);
}

void uart_set(uint32_t port) { HWM_pvg_set_uart(port, UART_BAUD, UART_FORMAT, UART_MODE); }

void uart_case_0() {
  hwm_comm_init();
  HWM_pvg_get_real_baud(0, 0);
}

void uart_case_1() {
  uart_set(0);
  uart_set(1);
  HWM_pvg_put_uart(0, g_uart_buf, UART_TEXT_LEN);
  memset(g_uart_buf, 0, UART_TEXT_LEN);
  HWM_pvg_get_uart(1, g_uart_buf, UART_TEXT_LEN);
  uart_set(2);
  uart_set(3);
}

// Every call on the port beyond the last, then the long write to port 0.
void uart_case_4() {
  uart_text();
  HWM_pvg_get_real_baud(UART_BAUD, UART_BEYOND);
  HWM_pvg_get_uart(UART_BEYOND, g_uart_buf, UART_TEXT_LEN);
  HWM_pvg_tx_busy(UART_BEYOND);
  uart_set(UART_BEYOND);
  HWM_pvg_lpbk_uart(UART_BEYOND);
  HWM_pvg_put_uart(UART_BEYOND, g_uart_buf, UART_TEXT_LEN);
  for (uint32_t i = 0; i < UART_LONG; ++i) g_uart_long[i] = UART_TEXT[i % UART_TEXT_LEN];
  HWM_pvg_put_uart(0, g_uart_long, UART_LONG);
}

uint8_t uart_run() {
  uart_text();
  uart_case_0();
  uart_case_1();
  HWM_pvg_lpbk_uart(0);
  HWM_pvg_tx_busy(0);
  uart_case_4();
  return 0;
}

// ---- fatal-error stop (selectors 0, 7 and 8) ----

enum : int32_t { CODE_TO_STOP = ERR_UNDEF_IRQ, CODE_TO_KILL = 0 };
enum : uint32_t { CALLER_REGS = 76, TRACE_RESET_LATENCY = 100, FAKE_LINE = 1 };

// A record of zeros with text at byte 104 (the start of the trace).
void stop_rec(HWM_err_rprt_type* r, const char* text) {
  memset(r, 0, sizeof *r);
  strncpy(reinterpret_cast<char*>(r->trace_buf), text, sizeof r->trace_buf - 1);
}

// From a fresh start: the stop, its return of 2, and the power-down.
uint8_t fatal_case_0() {
  HWM_err_rprt_type r;
  stop_rec(&r, "");
  hwm_fatal_halt(0, &r);
  stop_rec(&r, "TEST");
  hwm_fatal_halt(0, &r);
  hwm_fatal_halt(0, &r);
  return 0;
}

uint8_t fatal_case_1() {
  HWM_err_rprt_type r;
  stop_rec(&r, "TEST");
  hwm_fatal_halt(0, &r);
  uint8_t regs[CALLER_REGS] = {};   // its status word (byte 60) 0: not a privileged mode
  hwm_cpu_excp_rpt(regs, CODE_TO_STOP);
  hwm_cpu_excp_rpt(regs, CODE_TO_KILL);
  HWM_pvg_log_err(nullptr);
  hwm_irq_latency_rec(TRACE_RESET_LATENCY);
  return 0;
}

void fatal_case_2() {
  HWM_err_rprt_type r;
  memset(&r, 0, sizeof r);
  r.line_nmbr = FAKE_LINE;
  strncpy(r.file_name, "fake_file", sizeof r.file_name - 1);
  strncpy(r.msg, "fake_msgs", sizeof r.msg - 1);
  hwm_fatal_halt(0, &r);
}

// ---- device table (selector 8) ----

enum : uint8_t { DEV_MAJOR = 8, DEV_MAJOR_OTHER = 7 };
const char* const DEV_NAMES[] = {"Test Unit Name"};
int32_t dev_sync_ok(uint8_t) { return 0; }
const hwm_dev_ops DEV_OPS_NO_SYNC = {};
const hwm_dev_ops DEV_OPS_SYNC = {nullptr, dev_sync_ok, nullptr};

// The run's own record in the slot of major 8, which it empties again; a slot the kernel uses is
// left alone.
void dev_table_case() {
  const uint16_t devno = hwm_devno(DEV_MAJOR, 0);
  if (hwm_dev_class_at(DEV_MAJOR)) return;
  hwm_dev_register(DEV_MAJOR, DEV_NAMES, 1, &DEV_OPS_NO_SYNC, nullptr);
  hwm_dev_name(devno);
  hwm_dev_unregister(DEV_MAJOR);
  hwm_dev_name(devno);
  hwm_dev_register(DEV_MAJOR, DEV_NAMES, 1, &DEV_OPS_NO_SYNC, nullptr);
  hwm_dev_class* c = hwm_dev_get(devno);
  hwm_dev_put(c);
  if (c) c->major = DEV_MAJOR_OTHER;
  hwm_dev_put(c);
  if (c) c->major = DEV_MAJOR;
  hwm_dev_sync_all();
  if (c) c->ops = &DEV_OPS_SYNC;
  hwm_dev_sync_all();
  hwm_dev_register(DEV_MAJOR, DEV_NAMES, 1, &DEV_OPS_SYNC, nullptr);
  hwm_dev_unregister(DEV_MAJOR);
  hwm_dev_register(DEV_MAJOR, DEV_NAMES, 1, &DEV_OPS_SYNC, nullptr);
  hwm_dev_unregister(DEV_MAJOR);
}

uint8_t dev_table_run() {
  dev_table_case();
  fatal_case_2();
  return 0;
}

// ---- error log and NOR record (selector 3) ----

enum : int32_t { FIND_BAD_BELOW = -9, FIND_BAD_ABOVE = 100, CODE_ENTRY = -1 };
enum : uint32_t { SLOT_BEYOND = 100, SLOT_FAR = 101, NOR_TEXT = 12 };

HWM_err_rprt_type g_log_rec;

void clear_rec() { memset(&g_log_rec, 0, sizeof g_log_rec); }

void err_log_case_0() {
  hwm_fil_write_slot(nullptr, SLOT_BEYOND);
  clear_rec();
  hwm_fil_write_slot(&g_log_rec, 0);
  g_log_rec.err = HWM_ERR_CLEARED;
  hwm_fil_write_slot(&g_log_rec, 1);
}

// The registry is set busy and ready again around the first read.
void err_log_case_1() {
  REG_set_reg_state(REG_STATE_INIT);
  clear_rec();
  hwm_fil_read_slot(&g_log_rec, 0);
  REG_set_reg_state(REG_STATE_READY);
  clear_rec();
  hwm_fil_read_slot(&g_log_rec, SLOT_FAR);
  hwm_fil_read_slot(&g_log_rec, 0);
  hwm_fil_read_slot(&g_log_rec, 1);
  hwm_fil_read_slot(&g_log_rec, SLOT_BEYOND);
}

// Ends with every slot holding an entry, so that no free slot is left.
void err_log_case_2() {
  clear_rec();
  hwm_fil_find_slot(FIND_BAD_BELOW, 0, &g_log_rec);
  hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr);
  clear_rec();
  hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, &g_log_rec);
  clear_rec();
  hwm_fil_find_slot(FIND_BAD_ABOVE, 0, &g_log_rec);
  clear_rec();
  hwm_fil_clear_slot(0);
  hwm_fil_clear_log();
  clear_rec();
  g_log_rec.err = CODE_ENTRY;
  for (uint32_t slot = 0; slot < HWM_ERR_SLOT_CNT; ++slot) hwm_fil_write_slot(&g_log_rec, slot);
  clear_rec();
  hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, &g_log_rec);
}

// The record is overwritten with "1" and written back as it was read.
void nor_rec_case() {
  char kept[NOR_TEXT + 1] = {};
  char text[NOR_TEXT + 1] = {};
  if (hwm_unit_serial_read(kept) != ERR_OK) return;
  hwm_unit_serial_write("1");
  hwm_unit_serial_read(text);
  hwm_unit_serial_write(kept);
  hwm_unit_serial_read(text);
}

// A display unit's 48-byte backlight configuration and 8-byte manual setting records, read as the
// runtime's unit-record read does: each read retried once after 100 ms while the registry is
// busy; either buffer may be left out. Unit 0 is this unit; an unknown unit reads the first row's.
enum : uint32_t { LRU_UNIT_4 = 4, LRU_THIS_UNIT = 0, LRU_UNIT_NONE = 64, REG_BUSY_RETRY_MS = 100 };

int32_t lru_rec_read(uint32_t tag, void* buf, uint32_t size) {
  int32_t r = REG_read(tag, buf, size);
  if (r == ERR_BUSY) {
    TSK_pvg_suspend(REG_BUSY_RETRY_MS);
    r = REG_read(tag, buf, size);
  }
  return r;
}

int32_t lru_recs_read(HWM_dspl_bklt_cnfg_type* rec48, HWM_dspl_bklt_ram_cnfg_type* rec8, uint32_t unit) {
  int32_t r = ERR_OK;
  if (rec48) r = lru_rec_read(hwm_bklt_cnfg_tag(unit), rec48, sizeof *rec48);
  if (rec8 && r == ERR_OK) r = lru_rec_read(hwm_bklt_man_tag(unit), rec8, sizeof *rec8);
  return r;
}

HWM_dspl_bklt_cnfg_type g_lru_rec48;
HWM_dspl_bklt_ram_cnfg_type g_lru_rec8;

void lru_rec_case_0() {
  lru_recs_read(nullptr, nullptr, LRU_UNIT_4);
  lru_recs_read(&g_lru_rec48, nullptr, LRU_UNIT_4);
  for (uint32_t unit : {LRU_UNIT_4, LRU_THIS_UNIT, LRU_UNIT_NONE}) lru_recs_read(&g_lru_rec48, &g_lru_rec8, unit);
}

// Both reads of the busy registry are retried once; the registry is ready again after.
void lru_rec_case_1() {
  REG_set_reg_state(REG_STATE_INIT);
  lru_recs_read(&g_lru_rec48, &g_lru_rec8, LRU_UNIT_NONE);
  lru_recs_read(nullptr, &g_lru_rec8, LRU_UNIT_NONE);
  REG_set_reg_state(REG_STATE_READY);
}

uint8_t err_log_run() {
  err_log_case_0();
  err_log_case_1();
  err_log_case_2();
  nor_rec_case();
  lru_rec_case_0();
  lru_rec_case_1();
  return 0;
}

// ---- chip selects (selector 9) ----

enum : uint32_t { CS_KIND_NONE = 0, CS_KIND_NAND = 4, CS_KIND_CARD = 6, CS_NO_LOCK = 0, CS_LOCK = 1 };

void chip_select_case_1() { hwm_cs_read_all(); }

void chip_select_case_2() {
  hwm_cs_disable(CS_KIND_NAND, 1, CS_NO_LOCK);
  hwm_cs_disable(CS_KIND_CARD, 0, CS_NO_LOCK);
  hwm_cs_disable(CS_KIND_CARD, 1, CS_NO_LOCK);
  hwm_cs_disable(CS_KIND_CARD, 2, CS_NO_LOCK);
  hwm_cs_disable(CS_KIND_NONE, 0, CS_NO_LOCK);
}

// The enable with the lock flag takes semaphore 80; the disable with the flag gives it back, so
// that the card's lines are free for others after the run.
void chip_select_case_0() {
  hwm_cs_enable(CS_KIND_CARD, 1, CS_NO_LOCK);
  hwm_cs_enable(CS_KIND_CARD, 2, CS_NO_LOCK);
  hwm_cs_enable(CS_KIND_NONE, 2, CS_NO_LOCK);
  tsk_smphr_reserve_krnl(TSK_HWM_NAND_CS_SMPHR, -1);
  hwm_cs_enable(CS_KIND_CARD, 1, CS_LOCK);
  tsk_smphr_release_krnl(TSK_HWM_NAND_CS_SMPHR);
  hwm_cs_disable(CS_KIND_CARD, 1, CS_LOCK);
}

uint8_t chip_select_run() {
  chip_select_case_1();
  chip_select_case_2();
  chip_select_case_0();
  return 0;
}

// ---- console prompts (selector 10) ----

enum : int32_t {
  CNSL_NO_TIMEOUT = -1,
  CNSL_NO = 0,
  CNSL_YES = 1,
  CNSL_TIMEOUT_MS = 3000,
  CNSL_KEYS_MS = 4000,
  // A question that polls has nobody else to end it: one left alone takes its assumed answer
  // within this, before the task's run limit.
  CNSL_UNATTENDED_MS = 15000,
  CNSL_STARS = 302,
  CNSL_FAR_COL = 81,
  CNSL_FAR_ROW = 32,
  CNSL_TEXT_COL = 75,
  CNSL_LAST_ROW = 31,
};

// The scheduler flag is cleared for the steps that must poll without suspending; every case
// raises it again on its way out.
void sch_stop() { TSK_sch_running = 0; }
void sch_go() { TSK_sch_running = 1; }

void cnsl_case_begin() {
  SYS_set_skey_blt(0);
  hwm_console_set_mode(1);
}

void cnsl_case_end() {
  sch_go();
  hwm_console_set_mode(0);
  SYS_set_skey_blt(1);
}

void cnsl_case_0() {
  hwm_console_ask("Answer NO to this question. Hold CLR until next question is displayed.", CNSL_NO_TIMEOUT, CNSL_YES);
}

void cnsl_case_1() {
  sch_stop();
  hwm_console_ask("Answer YES to this question.", CNSL_UNATTENDED_MS, CNSL_NO);
  sch_go();
}

void cnsl_case_2() { hwm_console_ask("Let this question time out.", CNSL_TIMEOUT_MS, CNSL_YES); }
void cnsl_case_3() { hwm_console_ask("Let this question time out.", CNSL_TIMEOUT_MS, CNSL_NO); }

void cnsl_case_4() {
  sch_stop();
  hwm_console_ask("Press PROC, MENU, D->, and FPL, but not CLR or ENT.", CNSL_KEYS_MS, CNSL_NO);
  sch_go();
}

// A line longer than a message may be: the print cuts it.
void cnsl_case_5() {
  char line[1 + CNSL_STARS + 1];
  line[0] = '-';
  memset(line + 1, '*', CNSL_STARS);
  line[1 + CNSL_STARS] = 0;
  hwm_console_printf("%s", line);
}

// The cursor beyond the last row, a byte without a glyph, a page break; then nothing is shown
// with the console mode off.
void cnsl_case_6() {
  hwm_console_printf("%s", "Press and hold <ENT> until you see the \"MORE\" prompt.");
  hwm_console_move(CNSL_FAR_COL, CNSL_FAR_ROW, 0);
  hwm_console_write("H\x82llo");
  hwm_console_printf("%s", "Press <ENT> when you see the \"MORE\" prompt.");
  hwm_console_move(CNSL_TEXT_COL, CNSL_LAST_ROW, 0);
  hwm_console_write("First line\nSecond line\nThird line");
  hwm_console_set_mode(0);
  hwm_console_clear();
  hwm_console_write("Console mode is false");
}

void cnsl_case_7() {
  sch_stop();
  hwm_console_move(1, 0, 1);
  hwm_console_wait("Let this prompt time out.", CNSL_TIMEOUT_MS);
  sch_go();
  hwm_console_ask("Verify no timeout is given below, and press ENT.", CNSL_NO_TIMEOUT, CNSL_NO);
  hwm_console_wait("Verify no timeout is given below, and press any key.", CNSL_NO_TIMEOUT);
}

// A key held since the prompt before does not answer the question after it.
void cnsl_case_8() {
  hwm_console_printf("%s", "\r");
  hwm_console_wait("Press and hold <ENT>.", CNSL_TIMEOUT_MS);
  sch_stop();
  hwm_console_move(1, CNSL_LAST_ROW, 0);
  hwm_console_wait("Keep holding <ENT>\n\nKeep holding <ENT>", CNSL_TIMEOUT_MS);
  hwm_console_ask("Keep holding <ENT>", CNSL_TIMEOUT_MS, CNSL_NO);
  hwm_console_wait("Press and hold <CLR>.", CNSL_TIMEOUT_MS);
  hwm_console_move(1, CNSL_LAST_ROW, 0);
  hwm_console_wait("Keep holding <CLR>\n\nKeep holding <CLR>", CNSL_TIMEOUT_MS);
  hwm_console_ask("Keep holding <CLR>", CNSL_TIMEOUT_MS, CNSL_YES);
}

void (*const CNSL_CASES[])() = {cnsl_case_0, cnsl_case_1, cnsl_case_2, cnsl_case_3, cnsl_case_4,
                                cnsl_case_5, cnsl_case_6, cnsl_case_7, cnsl_case_8};

uint8_t console_run() {
  for (void (*c)() : CNSL_CASES) {
    cnsl_case_begin();
    c();
    cnsl_case_end();
  }
  return 0;
}

// ---- analog outputs and display adjustment (selector 11) ----

enum : uint32_t {
  ANLG_LEVEL_KEEP = 0xFFFE,
  ANLG_LEVEL_BAD = 0xFFFF,
  ANLG_OUT_BEYOND = 4,
  ANLG_UNIT_1 = 1,
  ANLG_UNIT_NONE = 0xFFFFFFFFu,
  ANLG_THIS_UNIT = 0,
  ANLG_XFILL_TAG = 9009,
  SYS_MODE_NORMAL = 1,
};

void analog_case_0() {
  HWM_pvg_set_anlg_outp(1, 5, 0);
  HWM_pvg_set_anlg_outp(1, ANLG_LEVEL_KEEP, HWM_ANLG_FLAG_ENBL);
  for (uint32_t out : {0u, 1u, 3u, 2u}) HWM_pvg_set_anlg_outp(out, ANLG_LEVEL_KEEP, HWM_ANLG_FLAG_DSBL);
  HWM_pvg_get_anlg_outp(3);
  HWM_pvg_get_anlg_outp(ANLG_OUT_BEYOND);
}

// The levels of output 0 in the normal mode, the refused ones included; the test mode again.
void analog_case_1() {
  SYS_set_mode(SYS_MODE_NORMAL);
  const uint32_t levels[] = {7500, 8500, ANLG_LEVEL_BAD};
  for (uint32_t level : levels) HWM_pvg_set_anlg_outp(0, level, 0);
  HWM_pvg_set_anlg_outp(ANLG_OUT_BEYOND, 0, 0);
  HWM_pvg_set_anlg_outp(0, 10001, 0);
  HWM_pvg_set_anlg_outp(0, ANLG_LEVEL_KEEP, HWM_ANLG_FLAG_DSBL);
  SYS_set_mode(SYS_TEST);
}

void analog_case_2() {
  hwm_bklt_cnfg_tag(ANLG_UNIT_1);
  hwm_bklt_man_tag(ANLG_UNIT_1);
  hwm_bklt_cnfg_tag(ANLG_UNIT_NONE);
  hwm_bklt_man_tag(ANLG_UNIT_NONE);
  HWM_pvg_set_anlg_outp(ANLG_OUT_BEYOND, ANLG_LEVEL_KEEP, HWM_ANLG_FLAG_DSBL);
  HWM_dspl_bklt_ram_cnfg_type man;
  REG_read(hwm_bklt_man_tag(ANLG_UNIT_1), &man, sizeof man);
}

// This unit's records handed back as they were read.
void analog_case_3() {
  HWM_dspl_bklt_cnfg_type cnfg;
  HWM_dspl_bklt_ram_cnfg_type man;
  if (REG_read(hwm_bklt_cnfg_tag(ANLG_THIS_UNIT), &cnfg, sizeof cnfg) != ERR_OK) return;
  if (REG_read(hwm_bklt_man_tag(ANLG_THIS_UNIT), &man, sizeof man) != ERR_OK) return;
  HWM_pvg_dspl_bklt_set_cnfg(&cnfg, &man, 1);
  HWM_pvg_dspl_bklt_set_cnfg(&cnfg, nullptr, 0);
  HWM_pvg_dspl_bklt_set_xfill_cnfg(ANLG_XFILL_TAG);
  HWM_pvg_dspl_bklt_set_xfill_cnfg(ANLG_XFILL_TAG);
}

uint8_t analog_run() {
  analog_case_0();
  analog_case_1();
  analog_case_2();
  analog_case_3();
  return 0;
}

// ---- Ethernet and converter inputs (selector 12) ----

enum : uint32_t { ETHR_PORT_BEYOND = 4, HWM_MAIN_TASK = 25, HWM_MAIN_EVNT = 32, REG_BEYOND = 19 };
const uint32_t ADC_INPUTS[] = {19, 15, 16};

void ethernet_case_1() {
  uint8_t stats[HWM_ETHR_STATS_SIZE];
  HWM_pvg_ethr_get_stats(ETHR_PORT_BEYOND, stats);
  HWM_pvg_ethr_get_stats(0, nullptr);
  HWM_pvg_lpbk_ethr(ETHR_PORT_BEYOND);
  HWM_pvg_lpbk_ethr(ETHR_PORT_BEYOND);
}

void ethernet_case_2() {
  TSK_pvg_send_evnt(HWM_MAIN_TASK, HWM_MAIN_EVNT);
  HWM_pvg_set_reg(REG_BEYOND, 0);
  for (uint32_t in : ADC_INPUTS) HWM_pvg_get_raw_adc(in);
}

uint8_t ethernet_run() {
  ethernet_case_1();
  ethernet_case_2();
  return 0;
}

// ---- power-down (selectors 13 and 14) ----

uint8_t pwrdn_msg_run() {
  hwm_cnsl_on();
  hwm_cnsl_clear();
  hwm_cnsl_print("Powering off with message.");
  hwm_pwrdn(0);
  return 0;
}

uint8_t pwrdn_run() {
  hwm_pwrdn(0);
  return 0;
}

// ---- hardware user tests (selector 20) ----

enum : uint8_t { USR_KIND_CNT = 10, USR_KIND_CARD_FILE = 6 };
enum : uint16_t { USR_CARD_SECOND = 256 };   // the card parameter of the second data card

// A test record: the kind byte, the parameter byte and the 16-bit parameter at byte 2.
void usr_test(uint8_t kind, bool second_card) {
  uint16_t card = second_card ? USR_CARD_SECOND : 0;
  uint8_t rec[8] = {kind, static_cast<uint8_t>(second_card ? 1 : 0), static_cast<uint8_t>(card),
                    static_cast<uint8_t>(card >> 8)};
  hwm_usr_test(rec);
}

uint8_t usr_tests_run() {
  for (uint8_t kind = 0; kind < USR_KIND_CNT; ++kind) {
    usr_test(kind, false);
    if (kind == USR_KIND_CARD_FILE) usr_test(kind, true);
  }
  return 0;
}

// ---- serial-device port (selectors 21 to 23) ----

enum : uint32_t { SER_DEV_BUF = 0x10000, SER_DEV_AT = 64, SER_DEV_LEN = 0xFFC0 };
enum : uint8_t { SER_DEV_FIRST = 38, SER_DEV_HELD = 80 };
const uint8_t SER_DEVS[] = {38, 80, 81, 90, 72, 76};

uint8_t g_ser_dev_buf[SER_DEV_BUF];

void ser_dev_case_0() { hwm_ser_dev_read(SER_DEV_FIRST, g_ser_dev_buf, 0, 0); }

void ser_dev_case_1() { hwm_ser_dev_read(SER_DEV_FIRST, g_ser_dev_buf, SER_DEV_AT, SER_DEV_BUF); }

// Cases 3 to 8: each device's space from 64 to its end.
void ser_dev_cases_3_to_8() {
  for (uint8_t dev : SER_DEVS) hwm_ser_dev_read(dev, g_ser_dev_buf, SER_DEV_AT, SER_DEV_LEN);
}

// The read's own reservation is a nested one by the holder; the read gives the semaphore back.
void ser_dev_case_2() {
  tsk_smphr_reserve_krnl(TSK_HWM_IIC_SMPHR, -1);
  hwm_ser_dev_read(SER_DEV_HELD, g_ser_dev_buf, SER_DEV_AT, SER_DEV_LEN);
}

// ---- ARINC 429 (selector 22) ----

enum : uint32_t {
  ARNC_PORT_0 = 0,
  ARNC_PORT_1 = 1,
  ARNC_PORT_BEYOND = 2,
  ARNC_PARTNER = 43,
  ARNC_PARTNER_WAIT_MS = 60000,
  ARNC_SETTLE_MS = 200,
  ARNC_IOCTL_UNKNOWN = 0xFFFF0000u,
};
enum : uint8_t { MSG_OPEN_ARNC_0 = 6 };

HWM_arnc_open_type arnc_cfg(uint32_t port, uint8_t speed, uint8_t rx_enable) {
  HWM_arnc_open_type c;
  memset(&c, 0, sizeof c);
  c.speed = speed;
  c.rx_enable = rx_enable;
  c.chnl = port;
  return c;
}

void arnc_open(uint32_t port, uint8_t speed = 0, uint8_t rx_enable = 0) {
  HWM_arnc_open_type c = arnc_cfg(port, speed, rx_enable);
  HWM_pvg_arnc_open(&c);
}

// The channel test: open the port, check its test pattern, close it; a port that does not open
// ends the test.
void arnc_chan_test(uint32_t port) {
  HWM_arnc_open_type c = arnc_cfg(port, 0, 1);
  if (HWM_pvg_arnc_open(&c) < 0) return;
  HWM_pvg_arnc_ioctl(port, HWM_ARNC_IOCTL_SYNC);
  HWM_pvg_arnc_close(port);
}

// The partner task opens port 0 for itself on a one-byte message.
void arnc_partner_opens_port_0() {
  uint8_t msg[TSK_RQST_MAX] = {MSG_OPEN_ARNC_0};
  TSK_pvg_send_msg(ARNC_PARTNER, msg, ARNC_PARTNER_WAIT_MS, 0);
  TSK_pvg_suspend(ARNC_SETTLE_MS);
}

// Leaves port 1 open for the calling task and port 0 for the partner.
void arnc_run() {
  HWM_pvg_arnc_close(ARNC_PORT_BEYOND);
  arnc_partner_opens_port_0();
  HWM_pvg_arnc_close(ARNC_PORT_0);
  arnc_open(ARNC_PORT_BEYOND);
  HWM_pvg_arnc_open(nullptr);
  arnc_open(ARNC_PORT_0, 1, 1);
  arnc_open(ARNC_PORT_1, 2, 1);
  HWM_pvg_arnc_ioctl(ARNC_PORT_BEYOND, HWM_ARNC_IOCTL_SYNC);
  HWM_pvg_arnc_ioctl(ARNC_PORT_0, HWM_ARNC_IOCTL_SYNC);
  arnc_open(ARNC_PORT_1, 2, 1);
  HWM_pvg_arnc_ioctl(ARNC_PORT_1, HWM_ARNC_IOCTL_SYNC);
  HWM_pvg_arnc_ioctl(ARNC_PORT_1, ARNC_IOCTL_UNKNOWN);
  HWM_pvg_arnc_close(ARNC_PORT_1);
  HWM_pvg_arnc_read(nullptr, 0, ARNC_PORT_BEYOND);
  HWM_pvg_arnc_read(nullptr, 0, ARNC_PORT_0);
  HWM_pvg_arnc_read(nullptr, 0, ARNC_PORT_1);
  HWM_pvg_arnc_close(ARNC_PORT_1);
  arnc_open(ARNC_PORT_1, 2, 0);
  HWM_pvg_arnc_read(nullptr, 0, ARNC_PORT_1);
  arnc_chan_test(ARNC_PORT_BEYOND);
  hwm_arnc_set_rx_enable(ARNC_PORT_BEYOND, 1);
}

uint8_t ser_dev_first_run() {
  ser_dev_case_0();
  return 0;
}

uint8_t ser_dev_and_arnc_run() {
  ser_dev_cases_3_to_8();
  arnc_run();
  ser_dev_case_1();
  return 0;
}

uint8_t ser_dev_held_run() {
  ser_dev_case_2();
  return 0;
}

// ---- regions and the kernel image (selector 30) ----

enum : uint32_t {
  IMG_READ = 512,
  IMG_TRU_LEN = 16,
  IMG_XED_LEN = 128,
  IMG_XED_FILL = 0x0F,
  OPEN_CREATE_RW = 14,
  RGN_KRNL = 6,
  RGN_STATE = 7,
  RGN_STATE_TAG = 9,
  RGN_STATE_SIZE = 168,
  RGN_AT = 189,
  RGN_LEN = 60,
  RGN_FAR = 0x7EC0000,
  RGN_MID = 0x4000,
};

uint8_t g_img_buf[IMG_READ];

void close_if_open(int32_t h) {
  if (h > 0) FIL_vfs_close(h);
}

// Two copies of the kernel image's start are left on the system flash.
void region_case_1() {
  int32_t img = fil_open_sys("sys_krnl.bin", FIL_O_READ);
  int32_t tru = FIL_vfs_open("/mnt/sys_nand0/sys_krnl_tru.bin", OPEN_CREATE_RW, NEW_FILE_MODE);
  int32_t xed = FIL_vfs_open("/mnt/sys_nand0/sys_krnl_xed.bin", OPEN_CREATE_RW, NEW_FILE_MODE);
  FIL_vfs_read(img, g_img_buf, IMG_READ);
  FIL_vfs_write(tru, g_img_buf, IMG_TRU_LEN);
  memset(g_img_buf, IMG_XED_FILL, sizeof g_img_buf);
  FIL_vfs_write(xed, g_img_buf, IMG_XED_LEN);
  for (int32_t h : {img, tru, xed}) {
    FIL_vfs_seek(h, 0, 0);
  }
  for (int32_t h : {img, tru, xed}) hwm_img_end_ok(h);
  int32_t none = fil_open_sys("NOFILE", FIL_O_READ);
  hwm_img_end_ok(none);
  close_if_open(none);
  for (int32_t h : {img, tru, xed}) close_if_open(h);
}

void region_case_2() {
  HWM_pvg_read_rgn(0, 0, 0, nullptr);
  hwm_rgn_chk_step();
  HWM_pvg_read_rgn(RGN_KRNL, RGN_AT, RGN_LEN, g_img_buf);
  HWM_pvg_read_rgn(RGN_KRNL, RGN_AT, RGN_LEN, nullptr);
  HWM_pvg_read_rgn(RGN_KRNL, RGN_AT, 0xFFFFFFFFu, nullptr);
  HWM_pvg_read_rgn(RGN_KRNL, 0xFFFFFFFFu, RGN_LEN, g_img_buf);
  HWM_pvg_read_rgn(RGN_KRNL, RGN_FAR, RGN_LEN, g_img_buf);
  HWM_pvg_read_rgn(RGN_KRNL, RGN_MID, RGN_LEN, g_img_buf);
}

// The regions' state record is written as zeros around two checks and put back as it was.
void region_case_0() {
  uint32_t len = 0;
  uint8_t state = 0;
  hwm_rgn_chk_step();
  HWM_pvg_rgn_status(RGN_STATE, &len, &state);
  HWM_pvg_rgn_status(0, &len, &state);
  uint8_t saved[RGN_STATE_SIZE];
  uint8_t zeros[RGN_STATE_SIZE] = {};
  if (REG_read(RGN_STATE_TAG, saved, sizeof saved) != ERR_OK) return;
  REG_write(RGN_STATE_TAG, zeros, sizeof zeros);
  HWM_pvg_rgn_status(RGN_STATE, nullptr, &state);
  REG_write(RGN_STATE_TAG, zeros, sizeof zeros);
  hwm_rgn_chk_step();
  HWM_pvg_rgn_status(RGN_STATE, nullptr, &state);
  REG_write(RGN_STATE_TAG, saved, sizeof saved);
}

uint8_t regions_run() {
  region_case_1();
  region_case_2();
  region_case_0();
  return 0;
}

// ---- data-bus buffer pool (selector 34) ----

enum : uint32_t {
  POOL_SMALL = 100,
  POOL_LARGE = 220000,
  POOL_HUGE = 2000000000,
  POOL_FILL_CNT = 20000,
};

void* g_pool_fill[POOL_FILL_CNT];

uint8_t count_if(bool outcome) { return outcome ? 1 : 0; }

// The pool's outcomes, one count each; the caller holds the bus lock.
uint8_t pool_outcomes() {
  uint8_t n = 0;
  void* first = hwm_hsdb_pool_alloc(POOL_SMALL);
  void* second = hwm_hsdb_pool_alloc(POOL_SMALL);
  void* third = hwm_hsdb_pool_alloc(POOL_SMALL);
  n += count_if(hwm_hsdb_pool_free(second) == 1);
  void* fourth = hwm_hsdb_pool_alloc(POOL_SMALL);
  n += count_if(first) + count_if(second) + count_if(third) + count_if(fourth);
  n += count_if(hwm_hsdb_pool_free(first) == 1);
  n += count_if(hwm_hsdb_pool_free(third) == 1);
  n += count_if(hwm_hsdb_pool_free(fourth) == 1);
  void* large = hwm_hsdb_pool_alloc(POOL_LARGE);
  n += count_if(large);
  n += count_if(hwm_hsdb_pool_free(large) == 1);
  n += count_if(!hwm_hsdb_pool_alloc(0));
  n += count_if(!hwm_hsdb_pool_alloc(POOL_HUGE));
  return n;
}

// One count when the pool ran out before 20000 one-byte blocks; every block is given back.
uint8_t pool_exhaustion() {
  bool ran_out = false;
  for (void*& p : g_pool_fill) {
    p = hwm_hsdb_pool_alloc(1);
    if (!p) ran_out = true;
  }
  for (void* p : g_pool_fill)
    if (p) hwm_hsdb_pool_free(p);
  return count_if(ran_out);
}

// The bus lock is asked for without waiting: a page's run must not hang on a busy bus.
uint8_t pool_count() {
  if (tsk_smphr_reserve_krnl(TSK_HSDB_MAN_SMPHR, 0) != TSK_OK) return 0;
  uint8_t n = pool_outcomes();
  n += pool_exhaustion();
  tsk_smphr_release_krnl(TSK_HSDB_MAN_SMPHR);
  return n;
}

// ---- the selector table ----

struct cov_run {
  uint8_t selector;
  uint8_t (*run)();
  bool needs_volumes;
};

const cov_run RUNS[] = {
    {SEL_FATAL_0, fatal_case_0, true},
    {SEL_BUFFERS_1, hwm_cov_buffers_run_1, true},
    {SEL_BLOCK_DEV, hwm_cov_block_dev_run, true},
    {SEL_ERR_LOG, err_log_run, true},
    {SEL_UART, uart_run, true},
    {SEL_BUFFERS_5, hwm_cov_buffers_run_5, true},
    {SEL_BUFFERS_6, hwm_cov_buffers_run_6, true},
    {SEL_FATAL_1, fatal_case_1, true},
    {SEL_DEV_TABLE, dev_table_run, true},
    {SEL_CHIP_SELECT, chip_select_run, true},
    {SEL_CONSOLE, console_run, true},
    {SEL_ANALOG, analog_run, true},
    {SEL_ETHERNET, ethernet_run, true},
    {SEL_PWRDN_MSG, pwrdn_msg_run, true},
    {SEL_PWRDN, pwrdn_run, true},
    {SEL_USR_TESTS, usr_tests_run, true},
    {SEL_SER_DEV_0, ser_dev_first_run, true},
    {SEL_SER_DEV_ALL, ser_dev_and_arnc_run, true},
    {SEL_SER_DEV_HELD, ser_dev_held_run, true},
    {SEL_REGIONS, regions_run, true},
    {SEL_NAND_0, hwm_cov_nand_run_0, true},
    {SEL_NAND_1, hwm_cov_nand_run_1, true},
    {SEL_NAND_2, hwm_cov_nand_run_2, true},
    {SEL_POOL_COUNT, pool_count, false},
};

const cov_run* run_of(uint8_t selector) {
  for (const cov_run& r : RUNS)
    if (r.selector == selector) return &r;
  return nullptr;
}

}  // namespace

extern "C" uint8_t HWM_test_ws_cov(uint8_t selector) {
  if (!in_test_mode()) return 0;
  const cov_run* r = run_of(selector);
  if (!r) return 0;
  if (r->needs_volumes && !volumes_may_be_written()) {
    hwm_log_msg(ERR_PERM, "self-test %d refused", static_cast<int>(selector));
    return 0;
  }
  return r->run();
}

// The error-report sink: every severity-0 fault report, the kernel's service messages and the
// records of fatal halts are filtered for repeats and queued here; the background task (or the
// halting task) completes each queued record and stores it in the error log. Also the
// interrupt-latency report, the memory-error record and the halt path.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_hooks.h"

static const char SRC[] = "hwm_err_rpt";
static const char SW_VRSN[] = "8.20au";


namespace {
enum : uint32_t {
  LATENCY_LINE = 1022,
  BOARD_TEMP_ADC = 15,
  ALRT_NEEDS_SRVC = 2044,
  ALRT_HDR_SIZE = 84,
  CPSR_WORD = 15,          // r0-r12, sp, lr, then the saved status register
  MODE_MASK = 0x1F,
  MODE_USER = 0x10,
  TAP_CNT = 32,
};

// The last assertion that passed the filter.
struct repeat_fltr {
  bool valid;
  char file_name[20];
  uint32_t line;
  char msg[100];
  uint32_t ms;
};

struct ecc_state {
  uint32_t count;      // errors since boot
  uint32_t saved;      // of those, already added to the stored total
  uint32_t addr, word, w1, w2;
  bool pending;
};
}  // namespace

static HWM_err_rprt_type g_q[HWM_ERR_Q_CNT];
static uint32_t g_q_wr, g_q_rd;
static bool g_pending;
static repeat_fltr g_fltr;
static uint32_t g_latency;
static uint8_t g_latency_trace[HWM_TRACE_SIZE];
static ecc_state g_ecc;
static uint32_t g_halt_cnt;
static bool g_have_fatal;
static HWM_err_rprt_type g_last_fatal;

// Every record handed over, for tests and the developer's console.
static HWM_err_rprt_type g_tap[TAP_CNT];
static uint32_t g_tap_cnt;

static_assert(sizeof(HWM_err_rprt_type) == 640);

static void tap(const HWM_err_rprt_type& r) {
  uint32_t s = tsk_lock();
  g_tap[g_tap_cnt % TAP_CNT] = r;
  ++g_tap_cnt;
  tsk_unlock(s);
  fprintf(stderr, "fault %d task %u %.20s:%u %.100s\n", r.err, r.tsk_id, r.file_name, r.line_nmbr, r.msg);
}

static uint32_t now_ms() { return tsk_ms_counter; }

// The processor trace of a record: the simulated processor keeps none, so it stays empty.
static void copy_trace(void* out) { memset(out, 0, HWM_TRACE_SIZE); }

static void put_text(char* dst, size_t cap, const char* src) {
  memset(dst, 0, cap);
  UTL_strncpy(dst, src, static_cast<int32_t>(cap));
}

// A record as the kernel makes it for its own messages: date and time, task, no temperature.
static void init_record(HWM_err_rprt_type* r, int32_t code, const char* file, uint32_t line) {
  memset(r, 0, sizeof *r);
  r->err = code;
  SYS_pvg_var_ctrl(SYS_VAR_DATE_TIME, &r->date_time);
  tsk_tcb_type* t = tsk_running();
  r->tsk_id = TSK_sch_running && t ? t->id : 0xFFFF;
  r->line_nmbr = line;
  put_text(r->file_name, sizeof r->file_name, file);
  put_text(r->sw_vrsn, sizeof r->sw_vrsn, SW_VRSN);
  r->temp_c = 0x7FFF;
}

// ---- accepting ----

static bool is_assertion(int32_t code) { return code == ERR_ASSERT || code == ERR_ASSERT_CONTINUE; }

// True when the record repeats the last assertion within the repeat time; otherwise the record
// becomes the last one.
static bool is_repeat(const HWM_err_rprt_type& r) {
  uint32_t now = now_ms();
  uint32_t s = tsk_lock();
  bool same = g_fltr.valid && g_fltr.line == r.line_nmbr &&
              strncmp(g_fltr.file_name, r.file_name, sizeof g_fltr.file_name) == 0 &&
              strncmp(g_fltr.msg, r.msg, sizeof g_fltr.msg) == 0 && now - g_fltr.ms < HWM_ERR_REPEAT_MS;
  if (!same) {
    g_fltr.valid = true;
    memcpy(g_fltr.file_name, r.file_name, sizeof g_fltr.file_name);
    g_fltr.line = r.line_nmbr;
    memcpy(g_fltr.msg, r.msg, sizeof g_fltr.msg);
    g_fltr.ms = now;
  }
  tsk_unlock(s);
  return same;
}

static uint32_t q_next(uint32_t i) { return i + 1 == HWM_ERR_Q_CNT ? 0 : i + 1; }

static void enqueue(const HWM_err_rprt_type& r) {
  uint32_t s = tsk_lock();
  if (q_next(g_q_wr) != g_q_rd) {   // a full queue drops the newest record
    g_q[g_q_wr] = r;
    g_q_wr = q_next(g_q_wr);
  }
  g_pending = true;
  tsk_unlock(s);
}

extern "C" int32_t HWM_pvg_log_err(const void* rec) {
  HWM_err_rprt_type r;
  if (!rec || mem_copy_from_user(&r, rec, sizeof r) != 0) return ERR_FAULT;
  tap(r);
  if (is_assertion(r.err) && is_repeat(r)) return ERR_OK;
  enqueue(r);
  return ERR_OK;
}

extern "C" void hwm_log_msg(int32_t code, const char* fmt, ...) {
  HWM_err_rprt_type r;
  init_record(&r, code, "NA", 0);
  va_list ap;
  va_start(ap, fmt);
  utl_vsnprintf(r.msg, sizeof r.msg, fmt ? fmt : "", ap);
  va_end(ap);
  HWM_pvg_log_err(&r);
}

// ---- draining ----

static void report_latency() {
  uint32_t s = tsk_lock();
  uint32_t latency = g_latency;
  g_latency = 0;
  uint8_t trace[HWM_TRACE_SIZE];
  memcpy(trace, g_latency_trace, sizeof trace);
  tsk_unlock(s);
  if (!latency) return;
  HWM_err_rprt_type r;
  init_record(&r, ERR_ASSERT_CONTINUE, SRC, LATENCY_LINE);
  utl_snprintf(r.msg, sizeof r.msg, "IRQ LATENCY = %.2fms\n", latency * 0.000005);
  memcpy(r.trace_chkpt, trace, sizeof trace);
  HWM_pvg_log_err(&r);
}

static bool dequeue(HWM_err_rprt_type* out) {
  uint32_t s = tsk_lock();
  bool have = g_q_rd != g_q_wr;
  if (have) {
    *out = g_q[g_q_rd];
    g_q_rd = q_next(g_q_rd);
  }
  tsk_unlock(s);
  return have;
}

// The parts of a record that only the storing side knows.
static void complete_record(HWM_err_rprt_type* r) {
  if (r->tsk_ms_timer == 0) r->tsk_ms_timer = now_ms();
  put_text(r->sw_vrsn, sizeof r->sw_vrsn, SW_VRSN);
  r->temp_c = HWM_pvg_get_frmt_adc(BOARD_TEMP_ADC);
}

extern "C" void hwm_err_log_drain(void) {
  uint32_t s = tsk_lock();
  g_pending = false;
  tsk_unlock(s);
  report_latency();
  HWM_err_rprt_type r;
  while (dequeue(&r)) {
    complete_record(&r);
    hwm_fil_store_rec(&r);   // a registry error here is not reported further
  }
}

extern "C" bool hwm_err_log_pending(void) {
  uint32_t s = tsk_lock();
  bool p = g_pending;
  tsk_unlock(s);
  return p;
}

extern "C" void hwm_err_log_bkgd_step(void) {
  if (hwm_err_log_pending()) hwm_err_log_drain();
  if (hwm_ecc_pending()) hwm_ecc_log();
}

extern "C" void hwm_irq_latency_rec(uint32_t latency) {
  uint8_t trace[HWM_TRACE_SIZE];
  copy_trace(trace);
  uint32_t s = tsk_lock();
  memcpy(g_latency_trace, trace, sizeof trace);
  g_latency = latency;
  g_pending = true;
  tsk_unlock(s);
}

extern "C" void hwm_err_log_reset(void) {
  uint32_t s = tsk_lock();
  g_q_wr = g_q_rd = 0;
  g_pending = false;
  memset(&g_fltr, 0, sizeof g_fltr);
  g_latency = 0;
  memset(g_latency_trace, 0, sizeof g_latency_trace);
  memset(&g_ecc, 0, sizeof g_ecc);
  g_halt_cnt = 0;
  tsk_unlock(s);
}

// ---- memory errors ----

extern "C" void hwm_ecc_err_rec(uint32_t addr, uint32_t word, uint32_t w1, uint32_t w2) {
  uint32_t s = tsk_lock();
  ++g_ecc.count;
  g_ecc.addr = addr;
  g_ecc.word = word;
  g_ecc.w1 = w1;
  g_ecc.w2 = w2;
  g_ecc.pending = true;
  tsk_unlock(s);
}

extern "C" bool hwm_ecc_pending(void) {
  uint32_t s = tsk_lock();
  bool p = g_ecc.pending;
  tsk_unlock(s);
  return p;
}

static void raise_needs_service() {
  uint8_t hdr[ALRT_HDR_SIZE] = {};
  if (SYS_pvg_alrt_get_hdr(hdr, ALRT_NEEDS_SRVC)) SYS_pvg_alrt_set(hdr);
}

extern "C" void hwm_ecc_log(void) {
  uint32_t s = tsk_lock();
  ecc_state e = g_ecc;
  tsk_unlock(s);
  uint8_t rec[HWM_ECC_REC_SIZE];
  if (REG_read(HWM_REG_TAG_HWM_ERRORS, rec, sizeof rec) != ERR_OK) memset(rec, 0, sizeof rec);
  utl_put_le32(rec, utl_get_le32(rec) + (e.count - e.saved));
  utl_put_le32(rec + 4, e.addr);
  utl_put_le32(rec + 8, e.word);
  utl_put_le32(rec + 12, e.w1);
  utl_put_le32(rec + 16, e.w2);
  int32_t w = REG_write(HWM_REG_TAG_HWM_ERRORS, rec, sizeof rec);   // -7 while the registry is busy
  raise_needs_service();
  hwm_log_msg(ERR_HW_FAIL, "ECC ELOG = 0x%08X Addr=0x%08X", e.word, e.addr);
  if (w != ERR_OK) return;   // the new errors stay counted for the next save
  s = tsk_lock();
  g_ecc.saved = e.count;
  if (g_ecc.count == e.count) g_ecc.pending = false;   // errors noted meanwhile wait for the next run
  tsk_unlock(s);
}

// ---- processor exceptions and the halt ----

extern "C" void hwm_cpu_excp_rpt(const void* regs, int32_t code) {
  HWM_err_rprt_type r;
  memset(&r, 0, sizeof r);
  copy_trace(r.trace_chkpt);
  if (regs && mem_copy_from_user(r.cpu_regs, regs, sizeof r.cpu_regs) != 0) memset(r.cpu_regs, 0, sizeof r.cpu_regs);
  r.err = code;
  tsk_tcb_type* t = tsk_running();
  r.tsk_id = TSK_sch_running && t ? t->id : 0xFFFF;
  SYS_pvg_var_ctrl(SYS_VAR_DATE_TIME, &r.date_time);
  bool privileged = (r.cpu_regs[CPSR_WORD] & MODE_MASK) != MODE_USER;
  if (((code == ERR_UNDEF_INSTR || code == ERR_STK_OVFLOW) && privileged) || code == ERR_UNDEF_IRQ) {
    hwm_fatal_halt(code, &r);
    return;
  }
  TSK_pvg_kill_process(TSK_PROC_CALLER, 1, code, &r);
}

static bool trace_empty(const HWM_err_rprt_type& r) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(r.trace_chkpt);
  for (uint32_t i = 0; i < HWM_TRACE_SIZE; ++i)
    if (p[i]) return false;
  return true;
}

// The halt report on the console and serial port 0.
static void print_halt(const HWM_err_rprt_type& r) {
  const char* txt = utl_err_text(r.err);
  if (!txt) txt = r.err == ERR_OK ? "ERR_NO_ERR: no error" : "";
  hwm_console_printf("FATAL ERROR %d\n%s\n%.20s line %u task %u\n%.100s\n", r.err, txt,
                     r.file_name, r.line_nmbr, r.tsk_id, r.msg);
}

extern "C" int32_t hwm_fatal_halt(int32_t code, const void* rec) {
  uint32_t s = tsk_lock();
  tsk_seize_cpu();
  uint32_t n = ++g_halt_cnt;
  if (n > 1) {
    tsk_unlock(s);
    if (n > 2) hwm_pwrdn(0);
    return 2;
  }
  HWM_err_rprt_type r;
  if (!rec || mem_copy_from_user(&r, rec, sizeof r) != 0) init_record(&r, code, SRC, __LINE__);
  if (trace_empty(r)) copy_trace(r.trace_chkpt);
  g_last_fatal = r;
  g_have_fatal = true;
  HWM_pvg_log_err(&r);
  // This task now has the processor for good; the store it drains into takes its file system's
  // semaphores, which need the interrupt lock free.
  tsk_unlock(s);
  hwm_err_log_drain();
  print_halt(r);
  return ERR_OK;
}

extern "C" bool hwm_last_fatal_rec(HWM_err_rprt_type* out) {
  if (!g_have_fatal || !out) return false;
  *out = g_last_fatal;
  return true;
}

// ---- for tests ----

extern "C" uint32_t hwm_err_rpt_count(void) {
  uint32_t s = tsk_lock();
  uint32_t n = g_tap_cnt;
  tsk_unlock(s);
  return n;
}

extern "C" bool hwm_err_rpt_recent(uint32_t back, void* out) {
  uint32_t s = tsk_lock();
  bool ok = back < g_tap_cnt && back < TAP_CNT && out;
  if (ok) memcpy(out, &g_tap[(g_tap_cnt - 1 - back) % TAP_CNT], sizeof(HWM_err_rprt_type));
  tsk_unlock(s);
  return ok;
}

// The fault report's records of severity 0 come here, and its halting reports halt here.
[[maybe_unused]] static const bool g_rpt_hooked = (utl_rpt_set_log_hooks(HWM_pvg_log_err, hwm_fatal_halt), true);

// The display's fault log as configuration mode reads it: the 640-byte records of registry tags
// 7000..7099, their report text (date, power count, error, task, registers and the decoded
// processor trace), clearing the log, and saving the kernel's raw error-report file with its
// text report to the data card under this display's numbered name.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cfgdisp_mnt.h"
#include "fil_usr_stubs.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "hwm_fil";
// The same text as the part number in the process header of cfgdisp_hdr.cpp; the two must be
// changed together.
const char SW_PART_NMBR[] = "417-K4853-6A";
const char RAW_FILE[] = "/mnt/sys_nand0/err_rpt.dat";
const char NAME_END[] = "_err_rpt.dat";
const char SEPARATOR[] = "--------------------------------------------------------------------\r\n";

enum : uint32_t {
  // The LINE_ values are fixed numbers passed to the error report as its line argument; they do
  // not follow the position of the call in the source.
  LINE_CLEARED = 645,
  LINE_BAD_READ = 793,
  LINE_BAD_WRITE = 943,
  SEVERITY_1 = 1,
  TASK_MAX = 52,
  TASK_INFO_NAME = 1,
  TEXT_COLS = 20,
  SAVE_NUMBERS = 10000,
  // Must equal the length of the extension that ends NAME_END.
  SAVE_TAIL = 4,           // ".dat" stays behind the number
  OPEN_CREATE = 14,        // read, write, create
  CREATE_MODE = 0x711,
  TRACE_BYTES = 256,
  TRACE_BASE = 8,          // the two base words before the trace bytes
  PER_LINE = 5,
  MSG_SIZE = 100,
};
// A stored fault has a code from CODE_LOWEST up to 0. The cleared code is positive, so it lies
// outside that range and marks a slot as empty.
enum : int32_t { CODE_LOWEST = -(ERR_CNT - 1), CLEARED_CODE = 60 };

bool index_ok(uint32_t index, uint32_t line) {
  if (index < CFG_FLT_RECS) return true;
  UTL_rpt_err(SRC, line, SEVERITY_1, "fault record index out of range");
  return false;
}

// Formats one report line into a 100-byte buffer and hands it to the writer. A line that does not
// fit is cut and keeps its line end.
void put_line(hwm_fil_line_fn writer, void* user, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void put_line(hwm_fil_line_fn writer, void* user, const char* fmt, ...) {
  char line[CFG_FLT_LINE];
  va_list ap;
  va_start(ap, fmt);
  // A negative result is handled as a line that was cut; otherwise it is the length given to the
  // writer.
  int32_t n = utl_vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n < 0) {
    const size_t have = strnlen(line, sizeof line - 1);
    const size_t fmt_len = strlen(fmt);
    const bool crlf = fmt_len >= 2 && fmt[fmt_len - 2] == '\r' && fmt[fmt_len - 1] == '\n';
    size_t keep = have;
    if (crlf) {
      // Two characters and the terminator must still fit. In a 100-byte buffer at most 97
      // characters stay, CR and LF go to 97 and 98 and the zero to 99.
      keep = have > sizeof line - 3 ? sizeof line - 3 : have;
      line[keep++] = '\r';
      line[keep++] = '\n';
      line[keep] = 0;
    }
    n = int32_t(keep);
  }
  writer(user, line, uint32_t(n));
}

// A fixed-width text field of the record, terminated within n characters.
void field_text(char* out, const char* field, size_t n) {
  // The caller's buffer must hold n + 1 bytes, because a field without a terminator fills all n.
  const size_t k = strnlen(field, n);
  memcpy(out, field, k);
  out[k] = 0;
}

void task_text(const HWM_err_rprt_type* r, char out[TEXT_COLS + 1]) {
  out[0] = 0;
  // Ids up to and including 52 are looked up by name; 53 and above are printed as a decimal
  // number.
  if (r->tsk_id <= TASK_MAX) {
    char name[64] = {};
    tsk_usr_get_tsk_info(name, TASK_INFO_NAME, r->tsk_id, sizeof name);
    name[sizeof name - 1] = 0;
    field_text(out, name, TEXT_COLS);
  } else {
    snprintf(out, TEXT_COLS + 1, "%" PRIu32, r->tsk_id);
  }
}

uint32_t u32_at(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Writes full rows of five words, then the rest on one shorter row. With 7 words the second row
// holds two, and only the last of them carries the line end.
void write_trace(const HWM_err_rprt_type* r, hwm_fil_line_fn writer, void* user) {
  uint32_t trace[CFG_FLT_TRACE_MAX];
  // In: the room in the array. Out: the number of words decoded.
  uint32_t n = CFG_FLT_TRACE_MAX;
  hwm_fil_decode_trace(reinterpret_cast<const uint8_t*>(r->trace_chkpt), trace, &n);
  if (n == 0) return;
  put_line(writer, user, "CPU Trace:\r\n");
  uint32_t i = 0;
  for (; i + PER_LINE <= n; i += PER_LINE)
    put_line(writer, user, "    0x%08" PRIX32 "    0x%08" PRIX32 "    0x%08" PRIX32 "    0x%08" PRIX32 "    0x%08" PRIX32 "\r\n",
             trace[i], trace[i + 1], trace[i + 2], trace[i + 3], trace[i + 4]);
  for (; i < n; ++i) {
    if (i + 1 == n) put_line(writer, user, "    0x%08" PRIX32 "\r\n", trace[i]);
    else put_line(writer, user, "    0x%08" PRIX32, trace[i]);
  }
}

// The line writer of the text report: lines gathered into 4 KiB writes; the file handle and the
// first write error.
struct file_sink {
  int32_t h;
  int32_t err;
  uint32_t used;
  char buf[4096];
};
// Empties the buffer even when the write failed or an earlier error stands, so to_file can count
// on free space afterwards. A short write is recorded as ERR_NOSPC, and the first error is kept.
void flush(file_sink* s) {
  if (s->err == ERR_OK && s->used) {
    const int32_t w = fil_usr_write(s->h, s->buf, s->used);
    if (w < 0) s->err = w;
    else if (uint32_t(w) != s->used) s->err = ERR_NOSPC;
  }
  s->used = 0;
}
void to_file(void* user, const char* line, uint32_t len) {
  auto* s = static_cast<file_sink*>(user);
  if (s->err != ERR_OK || len == 0) return;
  if (s->used + len > sizeof s->buf) flush(s);
  memcpy(s->buf + s->used, line, len);   // a line is far shorter than the buffer
  s->used += len;
}

}  // namespace

extern "C" {

// ERR_NOENT means the slot was read but holds no fault, which is the state hwm_fil_clr_rec leaves
// behind. The caller's record has been overwritten in that case too.
int32_t hwm_fil_read_rec(HWM_err_rprt_type* rec, uint32_t index) {
  if (!index_ok(index, LINE_BAD_READ)) return ERR_INVAL;
  if (!rec) return ERR_INVAL;
  const int32_t r = REG_read(CFG_FLT_TAG + index, rec, sizeof *rec);
  if (r < 0) return r;
  return rec->err >= CODE_LOWEST && rec->err <= 0 ? ERR_OK : ERR_NOENT;
}

int32_t hwm_fil_write_rec(const HWM_err_rprt_type* rec, uint32_t index) {
  if (!index_ok(index, LINE_BAD_WRITE)) return ERR_INVAL;
  if (!rec) return ERR_INVAL;
  const int32_t r = REG_write(CFG_FLT_TAG + index, rec, sizeof *rec);
  return r < 0 ? r : ERR_OK;
}

int32_t hwm_fil_clr_rec(uint32_t index) {
  HWM_err_rprt_type r;
  memset(&r, 0, sizeof r);
  // Zeroes alone would not clear the slot, since hwm_fil_read_rec accepts code 0 as a stored
  // fault.
  r.err = CLEARED_CODE;
  return hwm_fil_write_rec(&r, index);
}

int32_t hwm_fil_clr_log(void) {
  int32_t r = ERR_OK;
  // Stops at the first record that cannot be written and returns its code; the records after it
  // stay as they were.
  for (uint32_t i = 0; i < CFG_FLT_RECS && r == ERR_OK; ++i) r = hwm_fil_clr_rec(i);
  char msg[MSG_SIZE];
  utl_snprintf(msg, sizeof msg, "Err log cleared with SW PN %s", SW_PART_NMBR);
  UTL_rpt_err(SRC, LINE_CLEARED, 0, msg);
  return r;
}

// Walks the trace bytes from the last to the first and gives addresses, latest first. Each branch
// byte yields its target; its low four bits count the instructions run before that branch, so they
// apply to the target found next. Example: 0x63 gives 0x18 and leaves count 3; 0x42 then gives
// 0x10 + 4 * 3 = 0x1C, followed by 0x10.
void hwm_fil_decode_trace(const uint8_t* trace, uint32_t* out, uint32_t* count) {
  if (!count) return;
  const uint32_t room = out ? *count : 0;
  *count = 0;
  if (!trace || !room) return;
  const uint8_t* t = trace + TRACE_BASE;
  uint32_t a = 0xFFFFFFFFu, d = 0, b = 0, i = 0;
  // Index of the base word to use next: word 1 first, then word 0.
  int32_t c = 1;
  auto emit = [&](uint32_t v) {
    if (i < room) out[i++] = v;
  };
  for (int32_t k = TRACE_BYTES - 1; k >= 0 && i < room; --k) {
    const uint8_t e = t[k];
    const uint8_t h = e & 0xF0, n = e & 0x0F;
    if (h == 0x80) {
      d = n;
      continue;
    }
    // Extends the pending count by 16 instructions. Between the 0x63 and 0x42 of the example it
    // makes the count 19, and the run's end 0x10 + 76 = 0x5C.
    if (h == 0xF0) {
      d += 16;
      continue;
    }
    if (e == 0 || h == 0xA0 || h == 0xB0 || h == 0xE0) break;
    if (h == 0x90 || h == 0xD0) {
      // The word is the four bytes before this one; with fewer left the trace ends here.
      if (k < 4) break;
      // This kind carries its address inline but still uses up a base word, so a later 0xC0 byte
      // must take the one before it.
      if (h == 0xD0) --c;
      b = n;
      // The most significant byte lies at the lowest address, the reverse of what u32_at reads.
      a = uint32_t(t[k - 1]) | uint32_t(t[k - 2]) << 8 | uint32_t(t[k - 3]) << 16 | uint32_t(t[k - 4]) << 24;
      k -= 4;
    } else if (h == 0xC0) {
      if (c < 0) break;   // no base word left
      a = u32_at(trace + 4 * c);
      --c;
    } else {
      // The high digit is the number of a word at the bottom of memory: 0x63 gives 6 * 4 = 0x18.
      a = uint32_t(e >> 4) * 4;
      b = n;
    }
    // With a pending count the end of the run comes out before its start.
    if (d != 0) emit(a + 4 * d);
    if (i < room) emit(a);
    d = b;
  }
  *count = i;
}

void hwm_fil_fmt_rec(const HWM_err_rprt_type* r, uint8_t with_regs, hwm_fil_line_fn writer, void* user) {
  if (!r || !writer) return;
  const date_type dt = utl_secs_to_date(r->date_time);
  const utl_tod_type tod = utl_secs_to_time(r->date_time);
  const char* name = utl_err_name(r->err);
  char task[TEXT_COLS + 1];
  task_text(r, task);
  uint32_t pwr_cnt, pwr_secs;
  // The first word is the power-up count, the second the powered time in seconds.
  memcpy(&pwr_cnt, r->pwrp_stats, 4);
  memcpy(&pwr_secs, r->pwrp_stats + 4, 4);
  put_line(writer, user, "%02u/%02u/%02u %02u:%02u:%02u PwrCnt:%-6" PRIu32 " %-20.20s %-15s\r\n", unsigned(dt.month),
           unsigned(dt.day), unsigned(dt.year % 100), unsigned(tod.hour), unsigned(tod.minute), unsigned(tod.second),
           pwr_cnt, name ? name : "", task);
  char ver[sizeof r->sw_vrsn + 1];
  field_text(ver, r->sw_vrsn, sizeof r->sw_vrsn);
  // The timer is in milliseconds and the temperature in hundredths of a degree: 12345 prints as
  // 12.345 and 2534 as 25.34. Hours are whole, so 7199 seconds print as 1.
  put_line(writer, user, "    OnSecs:%-9.3f PwrHrs:%-5" PRIu32 "  SwVer:%s  Temp:%5.2fC\r\n", double(r->tsk_ms_timer) / 1000.0,
           pwr_secs / 3600, ver, double(r->temp_c) / 100.0);
  char file[sizeof r->file_name + 1], msg[sizeof r->msg + 1];
  // The last byte of each field is left out of the text, even if it is not zero.
  field_text(file, r->file_name, sizeof r->file_name - 1);
  field_text(msg, r->msg, sizeof r->msg - 1);
  if (r->err == ERR_ASSERT || r->err == ERR_ASSERT_CONTINUE) {
    put_line(writer, user, "    F:%-30s L:%-5" PRId32 "\r\n", file, int32_t(r->line_nmbr));
    put_line(writer, user, "    MSG:%-60s\r\n", msg);
  } else if (r->err == ERR_HW_FAIL) {
    put_line(writer, user, "    MSG:%-60s\r\n", msg);
  }
  // Without registers the record ends here, with no trace and no separator line.
  if (!with_regs) return;
  const uint32_t* g = r->cpu_regs;   // r0..r12, sp, lr, cpsr, pc, fsr, faddr
  // The index is not the ARM register number above 14: CPSR is at 15 and PC at 16.
  put_line(writer, user, "    R0=0x%08" PRIX32 "  R5=0x%08" PRIX32 " R10= 0x%08" PRIX32 " PC=   0x%08" PRIX32 "\r\n", g[0], g[5],
           g[10], g[16]);
  put_line(writer, user, "    R1=0x%08" PRIX32 "  R6=0x%08" PRIX32 " R11= 0x%08" PRIX32 " LR=   0x%08" PRIX32 "\r\n", g[1], g[6],
           g[11], g[14]);
  put_line(writer, user, "    R2=0x%08" PRIX32 "  R7=0x%08" PRIX32 " R12= 0x%08" PRIX32 " FSR=  0x%08" PRIX32 "\r\n", g[2], g[7],
           g[12], g[17]);
  put_line(writer, user, "    R3=0x%08" PRIX32 "  R8=0x%08" PRIX32 " CPSR=0x%08" PRIX32 " FADDR=0x%08" PRIX32 "\r\n", g[3], g[8],
           g[15], g[18]);
  put_line(writer, user, "    R4=0x%08" PRIX32 "  R9=0x%08" PRIX32 " SP=  0x%08" PRIX32 "\r\n", g[4], g[9], g[13]);
  write_trace(r, writer, user);
  writer(user, SEPARATOR, uint32_t(sizeof SEPARATOR - 1));
}

int32_t hwm_fil_save_rpt(const char* dir) {
  if (!dir) return ERR_INVAL;
  char unit[16] = {};
  sys_usr_get_lru_name(0, unit, sizeof unit);
  char path[CFG_FLT_PATH_MAX + 1];
  const int n = snprintf(path, sizeof path, "%s/%s%s", dir, unit, NAME_END);
  if (n < 0 || size_t(n) > CFG_FLT_PATH_MAX - 1) return ERR_NOSPC;
  // Puts a number before the extension, so the path may grow; the full buffer size is passed for
  // that.
  int32_t r = fil_usr_mk_uniq_name(path, sizeof path, SAVE_NUMBERS, SAVE_TAIL);
  if (r != ERR_OK) return r;
  r = fil_usr_copy_file(path, RAW_FILE);
  if (r < 0) return r;
  const size_t len = strlen(path);
  // The numbered path still ends in "dat"; replacing those three letters gives the text report the
  // same number as the raw copy.
  memcpy(path + len - 3, "txt", 3);
  const int32_t h = fil_usr_open(path, OPEN_CREATE, CREATE_MODE);
  if (h < 0) return h;
  static file_sink sink;   // the task's one report at a time; kept off its stack
  sink.h = h;
  // The sink is static, so an error from an earlier save would otherwise make to_file drop every
  // line of this one.
  sink.err = ERR_OK;
  sink.used = 0;
  HWM_err_rprt_type rec;
  // Empty slots and records that fail to read are passed over, and the rest of the log is still
  // written.
  for (uint32_t i = 0; i < CFG_FLT_RECS; ++i)
    if (hwm_fil_read_rec(&rec, i) == ERR_OK) hwm_fil_fmt_rec(&rec, 1, to_file, &sink);
  // Writes what is left in the buffer; it must come before the close.
  flush(&sink);
  // Close and sync run even after a write error, so the handle is released on this path too. The
  // result is the first failure in the order write, close, sync.
  const int32_t c = fil_usr_close_chk(h);
  const int32_t s = fil_usr_sync_all();
  if (sink.err != ERR_OK) return sink.err;
  if (c < 0) return c;
  return s < 0 ? s : ERR_OK;
}

}  // extern "C"

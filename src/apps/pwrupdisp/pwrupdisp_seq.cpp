// The hidden key sequences of the power-up page: three sequences of four key codes, kept as
// settings of the unit (the file "/mnt/sys_nand0/pwrp_seq.cfg", one sequence a line, four decimal
// key codes each) and never in the code: a sequence that is not set is disabled. The last four
// key presses equal to the first or second set the system variable 11; equal to the third, the
// registry tag 9100. Nothing of them is logged.
#include <cstdlib>
#include <cstring>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "pwrupdisp.h"
#include "reg_pvg.h"
#include "sys_usr.h"

namespace {

enum : uint32_t { O_READ = 4, VAR_SET_11 = 47, TAG_SEQ_3 = 9100, FILE_MAX = 512, CODE_MAX = 0x3FFF };

const char* const SEQ_FILE = "/mnt/sys_nand0/pwrp_seq.cfg";

struct seq {
  bool set;
  uint16_t codes[PWRP_SEQ_LEN];
};
seq g_seq[PWRP_SEQ_CNT];

// One line of four key codes (presses only); false for anything else.
bool parse_line(const char* s, const char* end, uint16_t* out) {
  uint32_t n = 0;
  while (s < end) {
    while (s < end && (*s == ' ' || *s == '\t' || *s == ',')) ++s;
    if (s >= end) break;
    if (*s < '0' || *s > '9' || n == PWRP_SEQ_LEN) return false;
    uint32_t v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
      v = v * 10 + static_cast<uint32_t>(*s - '0');
      if (v > CODE_MAX) return false;
      ++s;
    }
    if (s < end && *s != ' ' && *s != '\t' && *s != ',' && *s != '\r') return false;
    if (s < end && *s == '\r') ++s;
    out[n++] = static_cast<uint16_t>(v);
  }
  return n == PWRP_SEQ_LEN;
}

bool equals(const seq& q, const uint16_t* hist) {
  return q.set && memcmp(q.codes, hist, sizeof q.codes) == 0;
}

}  // namespace

extern "C" {

void pwrp_seq_set(uint32_t i, const uint16_t* codes) {
  if (i >= PWRP_SEQ_CNT) return;
  g_seq[i].set = codes != nullptr;
  if (codes) memcpy(g_seq[i].codes, codes, sizeof g_seq[i].codes);
}

void pwrp_seq_load(void) {
  for (uint32_t i = 0; i < PWRP_SEQ_CNT; ++i) pwrp_seq_set(i, nullptr);
  const int32_t h = fil_usr_open(SEQ_FILE, O_READ, 0);
  if (h <= 0) return;
  char buf[FILE_MAX];
  const int32_t n = fil_usr_read(h, buf, sizeof buf);
  fil_usr_close(h);
  if (n <= 0) return;
  const char* s = buf;
  const char* end = buf + n;
  for (uint32_t i = 0; i < PWRP_SEQ_CNT && s < end; ++i) {
    const char* nl = static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(end - s)));
    const char* stop = nl ? nl : end;
    uint16_t codes[PWRP_SEQ_LEN];
    if (parse_line(s, stop, codes)) pwrp_seq_set(i, codes);
    s = nl ? nl + 1 : end;
  }
  memset(buf, 0, sizeof buf);
}

void pwrp_seq_key(uint16_t* hist, uint16_t code) {
  if (!hist || (code & PWRP_KEY_RELEASE)) return;
  memmove(hist, hist + 1, (PWRP_SEQ_LEN - 1) * sizeof *hist);
  hist[PWRP_SEQ_LEN - 1] = code;
  if (equals(g_seq[0], hist) || equals(g_seq[1], hist)) {
    uint32_t one = 1;
    sys_usr_var_ctrl(VAR_SET_11, &one);
  } else if (equals(g_seq[2], hist)) {
    const uint8_t one = 1;
    REG_write(TAG_SEQ_3, &one, 1);
  }
}

}  // extern "C"

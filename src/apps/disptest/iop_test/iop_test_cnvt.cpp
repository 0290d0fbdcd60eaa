// The configuration value conversion screen: one softkey per value type runs its table of input
// texts through the configuration file's value conversion, draws a line per case with what was
// expected and what came back, and a final verdict; the result stays on show (the latch) until a
// key that is not a softkey clears it.
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_test.h"
#include "iop_test_cnvt_cases.h"
#include "res_bank.h"
#include "utl.h"

uint8_t cnvt_test_latch = 0;

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, KEYS_X = 120, KEYS_Y = 120, RUN_X = 30, RUN_Y = 360 };
enum : uint8_t { TYPE_POINTERS = 10 };
constexpr int64_t DUMMY = 42;
enum : uint32_t { INPUT_SIZE = 32, STR_SIZE = 5 };

const char* const KEY_LINES[] = {
    "SKEY1 -- conversion pointer inputs test", "SKEY2 -- Test uint8 type",
    "SKEY3 -- Test uint16 type",               "SKEY4 -- Test uint32 type",
    "SKEY5 -- Test uint32 hex type",           "SKEY6 -- Test uint32 bit field type",
    "SKEY7 -- Test sint8 type",                "SKEY8 -- Test sint16 type",
    "SKEY9 -- Test sint32 type",               "SKEY10 -- Test float type",
    "SKEY11 -- Test string type",              "SKEY12 -- Test boolean type (future)",
};
// The type code of SKEY1 to SKEY11.
const uint8_t KEY_TYPES[] = {TYPE_POINTERS, INI_KIND_U8, INI_KIND_U16, INI_KIND_U32, INI_KIND_HEX32, INI_KIND_BITS32,
                             INI_KIND_S8, INI_KIND_S16, INI_KIND_S32, INI_KIND_F32, INI_KIND_TEXT};

const char* word(bool valid) { return valid ? "VALID" : "INVALID"; }
const char* verdict(bool ok) { return ok ? "PASSED" : "FAILED"; }

// The output object of a run: the dummy at first.
struct output {
  uint8_t raw[4];
  char str[STR_SIZE];
};

uint32_t width_of(uint8_t code) {
  switch (code) {
    case INI_KIND_U8:
    case INI_KIND_S8:
      return 1;
    case INI_KIND_U16:
    case INI_KIND_S16:
      return 2;
    default:
      return 4;
  }
}
bool is_signed(uint8_t code) { return code == INI_KIND_S8 || code == INI_KIND_S16 || code == INI_KIND_S32; }

void put_dummy(output* o, uint8_t code) {
  memset(o, 0, sizeof *o);
  if (code == INI_KIND_F32) {
    const float f = DUMMY;
    memcpy(o->raw, &f, sizeof f);
  } else if (code == INI_KIND_TEXT) {
    UTL_strncpy(o->str, "42", STR_SIZE);
  } else {
    o->raw[0] = DUMMY;
  }
}

// The output read in its type's width: unsigned zero-extended, signed sign-extended.
int64_t int_out(const output* o, uint8_t code) {
  const uint32_t w = width_of(code);
  uint32_t u = 0;
  for (uint32_t i = 0; i < w; ++i) u |= static_cast<uint32_t>(o->raw[i]) << (8 * i);
  if (!is_signed(code)) return u;
  const uint32_t shift = 32 - 8 * w;
  return static_cast<int32_t>(u << shift) >> shift;
}
float float_out(const output* o) {
  float f;
  memcpy(&f, o->raw, sizeof f);
  return f;
}

// Whether the case passed: a VALID case returned true with the expected value, an INVALID one
// returned false with the dummy in place.
bool case_passed(const iop_cnvt_case& k, uint8_t code, bool ok, const output* o) {
  if (ok != k.valid) return false;
  if (code == INI_KIND_TEXT)
    return k.valid ? strcmp(o->str, k.text) == 0 : memcmp(o->str, "42", 3) == 0;
  if (code == INI_KIND_F32) return float_out(o) == (k.valid ? k.fval : static_cast<float>(DUMMY));
  return int_out(o, code) == (k.valid ? k.ival : DUMMY);
}

const char* int_format(bool sgn, iop_cnvt_fmt f) {
  if (sgn)
    return f == CNVT_FMT_SIZE ? "Input: %11s    Expected: %8s %11d    Actual: %8s %11d   %s (size invalid)"
                              : "Input: %11s    Expected: %8s %11d    Actual: %8s %11d   %s";
  return f == CNVT_FMT_SIZE ? "Input: %11s    Expected: %8s %11u    Actual: %8s %11u   %s (size invalid)"
                            : "Input: %11s    Expected: %8s %11u    Actual: %8s %11u   %s";
}
const char* float_format(iop_cnvt_fmt f) {
  if (f == CNVT_FMT_SIZE) return "Input: %11s    Expected: %8s %11f    Actual: %8s %11f   %s (size invalid)";
  if (f == CNVT_FMT_EXP) return "Input: %11s    Expected: %8s %11e    Actual: %8s %11e   %s";
  return "Input: %11s    Expected: %8s %11f    Actual: %8s %11f   %s";
}
const char* str_format(iop_cnvt_fmt f) {
  if (f == CNVT_FMT_BUF_VALID) return "Input: \"%s\"    Expected: %8s \"%s\"    Actual: %8s \"%s\"   %s (buffer-2)";
  if (f == CNVT_FMT_BUF_INVALID) return "Input: \"%s\"    Expected: %8s \"%s\"    Actual: %8s \"%s\"   %s (buffer-1)";
  return "Input: \"%s\"    Expected: %8s \"%s\"    Actual: %8s \"%s\"   %s";
}

// The pragmas let the formats come from the tables above; each takes the arguments given here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void format_case(char* line, uint32_t size, const iop_cnvt_case& k, uint8_t code, bool ok, const output* o,
                 bool passed) {
  if (code == INI_KIND_TEXT) {
    utl_snprintf(line, static_cast<int32_t>(size), str_format(k.fmt), k.text, word(k.valid), k.valid ? k.text : "42",
                 word(ok), o->str, verdict(passed));
  } else if (code == INI_KIND_F32) {
    utl_snprintf(line, static_cast<int32_t>(size), float_format(k.fmt), k.text, word(k.valid),
                 static_cast<double>(k.valid ? k.fval : static_cast<float>(DUMMY)), word(ok),
                 static_cast<double>(float_out(o)), verdict(passed));
  } else if (is_signed(code)) {
    utl_snprintf(line, static_cast<int32_t>(size), int_format(true, k.fmt), k.text, word(k.valid),
                 static_cast<int32_t>(k.valid ? k.ival : DUMMY), word(ok), static_cast<int32_t>(int_out(o, code)),
                 verdict(passed));
  } else {
    utl_snprintf(line, static_cast<int32_t>(size), int_format(false, k.fmt), k.text, word(k.valid),
                 static_cast<uint32_t>(k.valid ? k.ival : DUMMY), word(ok), static_cast<uint32_t>(int_out(o, code)),
                 verdict(passed));
  }
}
#pragma GCC diagnostic pop

// The pointer inputs: a missing text, a missing output and a code outside the table; the
// results are not judged.
void run_pointer_inputs() {
  output o;
  put_dummy(&o, INI_KIND_U8);
  (void)iohub_cnvt_ini_data_str_to_val(nullptr, INI_KIND_U8, o.raw, 1);
  (void)iohub_cnvt_ini_data_str_to_val("test", INI_KIND_U8, nullptr, 1);
  (void)iohub_cnvt_ini_data_str_to_val("test", TYPE_POINTERS, o.raw, 1);
}

}  // namespace

extern "C" {

void iop_test_scrn_cnvt(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c, cnvt_test_latch == 0);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(2));
  int16_t y = KEYS_Y;
  for (const char* l : KEY_LINES) {
    iop_test_text(c, font, KEYS_X, y, l);
    y = static_cast<int16_t>(y + 20);
  }
  c->cur_x = KEYS_X;
  c->cur_y = RUN_Y;
}

bool iop_test_cnvt_run(GFX_ctx* c, uint8_t type) {
  if (!c) return false;
  // A run draws outside the periodic update: it sets the screen's colours itself.
  iop_test_begin(c, false);
  const uint8_t* font = FNT_get_fnt_hdr(IOP_TEST_RUN_FONT);
  const int16_t y0 = c->cur_y;
  const iop_cnvt_type* t = iop_test_cnvt_type(type);
  if (type == TYPE_POINTERS) run_pointer_inputs();
  if (!t) {
    iop_test_text(c, font, RUN_X, static_cast<int16_t>(y0 + 20), "Press CLR to clear result");
    return type == TYPE_POINTERS;
  }
  iop_test_text(c, font, RUN_X, static_cast<int16_t>(y0 + 20), t->heading);
  bool all = true;
  int16_t y = static_cast<int16_t>(y0 + 30);
  for (uint32_t n = 0; n < t->count; ++n) {
    const iop_cnvt_case& k = t->cases[n];
    char input[INPUT_SIZE];
    UTL_strncpy(input, k.text, INPUT_SIZE);
    output o;
    put_dummy(&o, type);
    void* out = type == INI_KIND_TEXT ? static_cast<void*>(o.str) : static_cast<void*>(o.raw);
    const bool ok = iohub_cnvt_ini_data_str_to_val(input, type, out, k.size);
    const bool passed = case_passed(k, type, ok, &o);
    char line[IOP_TEST_LINE];
    format_case(line, sizeof line, k, type, ok, &o, passed);
    y = static_cast<int16_t>(y0 + 50 + 20 * static_cast<int32_t>(n));
    iop_test_text(c, font, RUN_X, y, line);
    all = all && passed;
  }
  iop_test_line(c, font, RUN_X, static_cast<int16_t>(y + 30), "Final result: %s", verdict(all));
  iop_test_text(c, font, RUN_X, static_cast<int16_t>(y + 50), "Press CLR to clear result");
  c->cur_y = static_cast<int16_t>(y + 70);
  return all;
}

void iop_test_key_cnvt(GFX_ctx* c, uint16_t key) {
  if (key < IOP_KEY_SKEY1 || key > IOP_KEY_SKEY12) {
    cnvt_test_latch = 0;
    return;
  }
  if (cnvt_test_latch == 1) return;
  cnvt_test_latch = 1;
  // A run starts where the screen leaves the canvas point.
  c->cur_x = KEYS_X;
  c->cur_y = RUN_Y;
  if (key < IOP_KEY_SKEY12) (void)iop_test_cnvt_run(c, KEY_TYPES[key - IOP_KEY_SKEY1]);
}

}  // extern "C"

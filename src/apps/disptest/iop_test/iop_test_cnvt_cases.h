// The cases of the configuration value conversion screen: per value type, the input texts with
// their size argument and what the conversion routine must give for them.
#pragma once
#include <cstdint>

// How a case's line is formatted: its family's plain, wrong-size or exponent format, or the
// string type's two smaller-buffer formats.
enum iop_cnvt_fmt : uint8_t {
  CNVT_FMT_PLAIN,
  CNVT_FMT_SIZE,
  CNVT_FMT_EXP,
  CNVT_FMT_BUF_VALID,
  CNVT_FMT_BUF_INVALID,
};

struct iop_cnvt_case {
  const char* text;
  uint32_t size;
  bool valid;
  // The expected value: the integer's bits in its width (signed types sign-extended), a float's
  // value, or for text the input itself.
  int64_t ival;
  float fval;
  iop_cnvt_fmt fmt;
};

struct iop_cnvt_type {
  uint8_t code;
  const char* heading;
  const iop_cnvt_case* cases;
  uint32_t count;
};

extern "C" {
// The table of a type code, null for a code that has none.
const iop_cnvt_type* iop_test_cnvt_type(uint8_t code);
// The type codes that have tables, in softkey order (SKEY2 to SKEY11).
extern const uint8_t iop_test_cnvt_codes[10];
}

// The engine condition trend writer: one snapshot of engine and flight values becomes one line of
// 69 bytes (67 fixed columns and CR LF) appended to the trend file on the data card.
#pragma once
#include <cstdint>

#define ECTM_DIR_PATH "/mnt/card0/ectm"
#define ECTM_FILE_PATH "/mnt/card0/ectm/ectm.txt"

enum : uint32_t {
  ECTM_FLOAT_SLOTS = 8,
  ECTM_FIELDS = 17,
  ECTM_LINE_SIZE = 69,
  ECTM_DATE_FIELD = 2,
  ECTM_ARFRM_ITEM = 6012,
};

#define ECTM_INVALID 9.9e24f

// The snapshot: slots 0..7 point at floats (9.9e24 marks an invalid value), slot 8 at a text; a
// null slot leaves its field blank. The values need only live for the call.
struct ectm_rec {
  const float* vals[ECTM_FLOAT_SLOTS];
  const char* text;
};

// What one field prints: a text, a value, or neither (a blank field).
struct ectm_fld {
  const char* text;
  const float* val;
};

extern "C" {
void ectm_init_rec(ectm_rec* rec);
// Appends one line to the trend file when the card holds its directory; nothing is reported.
void ectm_write_rec(const ectm_rec* rec);
// Fills line (ECTM_LINE_SIZE + 1 bytes; the last is the NUL that field 16 leaves behind it).
void ectm_frmt_line(const ectm_rec* rec, char* line);
ectm_fld ectm_get_fld(uint32_t field, const ectm_rec* rec);
// The fuel-type factor of field 13 (0 for an unknown fuel type).
float ectm_get_fuel_factor(void);
}

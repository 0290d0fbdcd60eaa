// The engine condition trend writer. A constant column table gives every field's width,
// decimals, scale and first byte; each field is printed bounded into a small buffer and copied
// into the line only when it fills its width exactly, else the field is filled with '#'. The line
// is appended to the trend file only when the data card already holds the trend directory.
#include "ectm_wrtr.h"

#include <cstdio>
#include <cstring>

#include "fil_pvg.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"

namespace {

struct column {
  uint8_t width;
  uint8_t decimals;
  float scale;
  uint8_t first;
};

constexpr float FUEL_FACTOR_1 = 6381.63232421875f;

const column COLUMNS[ECTM_FIELDS] = {
    {2, 0, 0.0f, 0},    {6, 0, 0.0f, 2},     {6, 0, 0.0f, 8},      {5, 0, 0.0f, 14},   {5, 0, 0.0f, 19},
    {5, 0, 3.2808f, 24}, {3, 0, 1.0f, 29},   {3, 0, 1.9438f, 32},  {5, 0, 1.0f, 35},   {5, 1, 100.0f, 40},
    {5, 1, 100.0f, 45}, {5, 1, 100.0f, 50},  {4, 0, 1.0f, 55},     {4, 0, FUEL_FACTOR_1, 59},
    {1, 0, 0.0f, 63},   {3, 0, 0.0f, 64},    {2, 0, 0.0f, 67},
};

const float FUEL_FACTOR[] = {5516.16796875f, FUEL_FACTOR_1, 6181.9130859375f, 6752.232421875f};

enum : uint32_t {
  FLD_KIND = 0, FLD_COUNTER = 1, FLD_ALT = 5, FLD_IAS = 7, FLD_SLOT3 = 9, FLD_FUEL = 13, FLD_I = 14,
  FLD_TEXT = 15, FLD_END = 16,
  TEXT_WIDTH = 3, COUNTER_BUF = 8, FIELD_BUF = 9, LINE_BLANK = ECTM_LINE_SIZE - 1,
  DIR_FLAGS = 0x104, FILE_FLAGS = 0x4E, FILE_MODE = 0x711,
};

// The writer's static buffers (it is not reentrant: each application calls it from its one task).
char g_line[ECTM_LINE_SIZE + 1];
char g_counter[COUNTER_BUF];
char g_date[FIELD_BUF];
float g_alt, g_ias;
const float g_invalid = ECTM_INVALID;

// Slot of each value field, -1 for the fields without one.
int32_t slot_of(uint32_t field) {
  switch (field) {
    case 6: return 1;
    case 8: return 2;
    case 9: return 3;
    case 10: return 4;
    case 11: return 5;
    case 12: return 6;
    case 13: return 7;
    default: return -1;
  }
}

const float* air_value(bool (*get)(float*), float* into) {
  if (!get(into)) *into = ECTM_INVALID;
  return into;
}

// Field 9 is scaled by 100 with one decimal only on airframes whose item 6012 is 1.
column column_of(uint32_t field) {
  column c = COLUMNS[field];
  if (field == FLD_SLOT3) {
    uint32_t width = 0;
    const uint8_t* item = sys_arfrm_cnfg_field(ECTM_ARFRM_ITEM, &width);
    if (!item || width == 0 || *item != 1) {
      c.decimals = 0;
      c.scale = 1.0f;
    }
  }
  if (field == FLD_FUEL) c.scale = ectm_get_fuel_factor();
  return c;
}

void fill(char* at, char ch, uint32_t n) { memset(at, ch, n); }

// Prints one field into the line: blank without text or value, '#' over the whole width for an
// invalid value or a print of another length.
void put_field(uint32_t field, const ectm_rec* rec, char* line) {
  const column c = column_of(field);
  const ectm_fld f = ectm_get_fld(field, rec);
  char buf[FIELD_BUF];
  int n;
  bool invalid = false;
  if (f.text) {
    n = snprintf(buf, sizeof buf, field == FLD_TEXT ? "%-*s" : "%*s", int{c.width}, f.text);
  } else if (f.val) {
    invalid = *f.val == ECTM_INVALID;
    const float v = *f.val * c.scale;   // single precision, as the line's values are
    n = invalid ? 0 : snprintf(buf, sizeof buf, "%*.*f", int{c.width}, int{c.decimals}, double{v});
  } else {
    return;
  }
  if (invalid || n != c.width)
    fill(line + c.first, '#', c.width);
  else
    memcpy(line + c.first, buf, c.width);
}

}  // namespace

extern "C" void ectm_init_rec(ectm_rec* rec) {
  if (!rec) return;
  for (const float*& v : rec->vals) v = nullptr;
  rec->text = nullptr;
}

extern "C" float ectm_get_fuel_factor(void) {
  const uint8_t t = SYS_get_fuel_type();
  return t < sizeof FUEL_FACTOR / sizeof FUEL_FACTOR[0] ? FUEL_FACTOR[t] : 0.0f;
}

extern "C" ectm_fld ectm_get_fld(uint32_t field, const ectm_rec* rec) {
  ectm_fld f = {nullptr, nullptr};
  if (!rec || field >= ECTM_FIELDS) return f;
  switch (field) {
    case FLD_KIND: f.text = "01"; break;
    case FLD_I: f.text = "I"; break;
    case FLD_END: f.text = "\r\n"; break;
    case FLD_TEXT: f.text = rec->text; break;
    case FLD_COUNTER: {
      const float* v = rec->vals[0];
      if (!v) break;
      if (*v == ECTM_INVALID) {
        f.val = &g_invalid;
      } else {
        // Too many digits for the buffer leave a text of another length: the field is '#'.
        // More digits than the buffer holds mark the field as too wide.
        int n = snprintf(g_counter, sizeof g_counter, "%06.0f", double{*v});
        if (n < 0 || n >= static_cast<int>(sizeof g_counter))
          f.val = &g_invalid;
        else
          f.text = g_counter;
      }
      break;
    }
    case ECTM_DATE_FIELD: {
      date_type d;
      if (!SYS_get_date(&d)) {
        f.val = &g_invalid;
        break;
      }
      char year[FIELD_BUF];
      snprintf(year, sizeof year, "%4d", int{d.year});
      snprintf(g_date, sizeof g_date, "%c%c%02d%02d", year[2], year[3], int{d.month % 100}, int{d.day % 100});
      f.text = g_date;
      break;
    }
    case FLD_ALT: f.val = air_value(iop_air_get_baro_alt, &g_alt); break;
    case FLD_IAS: f.val = air_value(iop_air_get_ias, &g_ias); break;
    default: {
      const int32_t s = slot_of(field);
      if (s >= 0) f.val = rec->vals[s];
      break;
    }
  }
  return f;
}

extern "C" void ectm_frmt_line(const ectm_rec* rec, char* line) {
  if (!line) return;
  fill(line, ' ', LINE_BLANK);
  line[LINE_BLANK] = 0;
  for (uint32_t field = 0; field < ECTM_FIELDS; ++field) put_field(field, rec, line);
}

extern "C" void ectm_write_rec(const ectm_rec* rec) {
  if (!rec) return;
  const int32_t dir = FIL_vfs_open(ECTM_DIR_PATH, DIR_FLAGS, 0);
  if (dir <= 0) return;   // no trend directory on the card: no file is made
  const int32_t fh = FIL_vfs_open(ECTM_FILE_PATH, FILE_FLAGS, FILE_MODE);
  if (fh <= 0) {
    FIL_vfs_close(dir);
    return;
  }
  ectm_frmt_line(rec, g_line);
  FIL_vfs_write(fh, g_line, ECTM_LINE_SIZE);
  FIL_vfs_close(fh);
  FIL_vfs_close(dir);
}

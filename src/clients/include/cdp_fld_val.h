// Value text of the data fields: a floating-point value formatted by a range table of printf
// formats (the value format descriptor) with an invalid text and a unit suffix.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  CDP_FLD_VAL_ENTRIES = 9,
  CDP_FLD_VAL_DESC_SIZE = 208,
  CDP_FLD_VAL_INV_OFST = 1, CDP_FLD_VAL_INV_SIZE = 10,
  CDP_FLD_VAL_SFX_OFST = 11, CDP_FLD_VAL_SFX_SIZE = 13,
  CDP_FLD_VAL_ENT_OFST = 24, CDP_FLD_VAL_ENT_SIZE = 20,
  CDP_FLD_VAL_FMT_SIZE = 16,
};

#pragma pack(push, 1)
struct cdp_fld_val_ent {
  float bound;                       // lower bound of the entry
  char fmt[CDP_FLD_VAL_FMT_SIZE];    // printf format of one float
};
struct cdp_fld_val_desc {
  uint8_t n;
  char inv[CDP_FLD_VAL_INV_SIZE];
  char sfx[CDP_FLD_VAL_SFX_SIZE];
  cdp_fld_val_ent ent[CDP_FLD_VAL_ENTRIES];
  uint8_t reserved[4];
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_val_ent) == CDP_FLD_VAL_ENT_SIZE);
static_assert(sizeof(cdp_fld_val_desc) == CDP_FLD_VAL_DESC_SIZE);
static_assert(offsetof(cdp_fld_val_desc, inv) == CDP_FLD_VAL_INV_OFST);
static_assert(offsetof(cdp_fld_val_desc, sfx) == CDP_FLD_VAL_SFX_OFST);
static_assert(offsetof(cdp_fld_val_desc, ent) == CDP_FLD_VAL_ENT_OFST);

// What the formatter is given; the text is cut to out_size bytes with its NUL.
struct cdp_fld_val_rec {
  float value;
  const cdp_fld_val_desc* desc;
  char* out;
  uint8_t inv_width;                 // underscores for an invalid value; 0: the descriptor's text
  uint32_t out_size;
};

extern "C" {
// The shipped descriptor of the two-digit values (bounds -9999 .. 9999, invalid "_.__").
extern const cdp_fld_val_desc cdp_fld_val_desc_dflt;
void cdp_fld_fmt_val(const cdp_fld_val_rec* rec);
}

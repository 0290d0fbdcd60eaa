// The field types of the engine strip: the 39 types its pages use, each entered with the handler
// and header size of the library that carries it, and the application's own textured image.
#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"

namespace {

enum : uint8_t { TYPE_TEX = 0x05, TEX_HDR_SIZE = 16 };

constexpr uint8_t TYPES[EIS_FLD_TYPES] = {
    0x00, 0x05, 0x07, 0x0A, 0x13, 0x14, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x22, 0x29, 0x2B, 0x2C, 0x2F, 0x32, 0x38, 0x39, 0x3B,
    0x41, 0x46, 0x47, 0x4C, 0x53, 0x54, 0x55, 0x56, 0x5C, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70};

struct row_table {
  const cdp_fld_type_row* rows;
  uint32_t n;
};

bool find_row(uint8_t type, cdp_fld_type_row* out) {
  const row_table tables[] = {{cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES},
                              {cdp_utl_gauge_type_rows, cdp_utl_gauge_type_row_cnt},
                              {cdp_fld_3d_type_rows, cdp_fld_3d_type_row_cnt}};
  for (const row_table& t : tables)
    for (uint32_t i = 0; i < t.n; ++i)
      if (t.rows[i].type == type && t.rows[i].handler) {
        *out = t.rows[i];
        return true;
      }
  return false;
}

}  // namespace

extern "C" void cdp_eis_reg_fld_types(void) {
  cdp_fld_type_row rows[EIS_FLD_TYPES];
  uint32_t n = 0;
  for (uint8_t type : TYPES) {
    if (type == TYPE_TEX)
      rows[n++] = {TYPE_TEX, cdp_eis_fld_tex, TEX_HDR_SIZE};
    else if (find_row(type, &rows[n]))
      ++n;
  }
  cdp_fld_type_build(rows, n);
}

// The field-type table of an engine indication build: each type of the build's list entered with
// the handler and header size of the library that carries it, and the application's own textured
// image.
#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_utl_gauge_types.h"
#include "engdisp_p.h"

namespace {

enum : uint8_t { TYPE_TEX = 0x05, TEX_HDR_SIZE = 16 };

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
  cdp_fld_type_row rows[EIS_FLD_TYPES_MAX];
  uint32_t n = 0;
  const uint32_t cnt = cdp_eis_fld_type_cnt < EIS_FLD_TYPES_MAX ? cdp_eis_fld_type_cnt : uint32_t{EIS_FLD_TYPES_MAX};
  for (uint32_t i = 0; i < cnt; ++i) {
    const uint8_t type = cdp_eis_fld_type_list[i];
    if (type == TYPE_TEX)
      rows[n++] = {TYPE_TEX, cdp_eis_fld_tex, TEX_HDR_SIZE};
    else if (find_row(type, &rows[n]))
      ++n;
  }
  cdp_fld_type_build(rows, n);
}

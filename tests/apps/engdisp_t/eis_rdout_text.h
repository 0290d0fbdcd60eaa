// The text a gauge readout prints for a stored value, through the value field the gauges draw
// their readouts with (its measuring pass, which formats the text without drawing it).
#pragma once
#include <string>

#include "cdp_fld_vec.h"
#include "cdp_gauge_cmn.h"
#include "cdp_main.h"

inline std::string eis_rdout_text(const cdp_gauge_rdout_fmt& f, float stored) {
  cdp_fld_val_state s{};
  s.kind = f.kind;
  s.value = stored;
  const char* unit = cdp_gauge_fmt_unit(&f);
  s.unit_txt = unit == cdp_gauge_no_unit || (unit && unit[0]) ? unit : nullptr;
  s.cnvt_opt = f.cnvt_opt;
  s.txt.size = 12.0f;
  s.txt.font = gdi_get_fnt_for_hght(s.txt.size);
  cdp_fld_val_draw_at(cdp_main_ctx(), &s, 0, 0, CDP_FLD_EV_MEASURE);
  return s.text;
}

// One row of a page's readout table: the field's label, its readout format, the stored value and
// the text the readout prints for it.
struct eis_rdout_case {
  const char* field;
  const cdp_gauge_rdout_fmt& fmt;
  float stored;
  const char* text;
};

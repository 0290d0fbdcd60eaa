// The readout steadying of the piston engine pages: each gauge's rounding step and its readout
// rounded to that step with hysteresis in display units.
#include "cdp_utl_gauge_step.h"

#include "cdp_cnvt.h"
#include "gdi_gauge.h"
#include "mth.h"
#include "utl_rpt.h"

namespace {
constexpr const char* SRC = "cdp_utl_gauge";
constexpr uint32_t LINE_BAD_QTY = 801;
constexpr float HYST_PERCENT = 40.0f;
}  // namespace

extern "C" float cdp_utl_gauge_get_step(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r) {
  if (!d || !r) return 1.0f;
  if (d->flags & CDP_GAUGE_OWN_STEP) return r->step;
  if (d->qty >= CDP_GAUGE_QTYS) {
    UTL_rpt_err(SRC, LINE_BAD_QTY, UTL_RPT_FATAL, nullptr);
    return 1.0f;
  }
  return cdp_utl_gauge_qty[d->qty].step;
}

extern "C" float cdp_utl_gauge_round_rdout(float value, float previous, const cdp_utl_gauge_desc* d,
                                           const cdp_utl_gauge_rec* r) {
  if (!d || !r) return value;
  const float step = cdp_utl_gauge_get_step(d, r);
  if (d->qty >= CDP_GAUGE_QTYS) return value;
  const uint32_t word = cdp_utl_gauge_qty[d->qty].rdout_word;
  const float v = cdp_cnvt_to_dspl_pkd({value, word});
  const float p = cdp_cnvt_to_dspl_pkd({previous, word});
  return cdp_cnvt_from_dspl({utl_round_hyst(v, p, HYST_PERCENT, step), word});
}

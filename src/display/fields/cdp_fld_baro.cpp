// The barometric pressure field (type 45): a pressure in Pa entered in hPa or inches of mercury
// through the decimal range field, with the limits and step of the user's pressure unit.
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_value.h"

namespace {

constexpr uint32_t TYPE_FLT_RNG = 81;
constexpr uint16_t FMT_PRES = 138;  // quantity kind 10, fixed decimals
constexpr uint8_t UNIT_HPA = 15;
constexpr uint32_t KIND_PRES = 10;

#pragma pack(push, 1)
// The decimal range field's descriptor.
struct flt_rng_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;
  uint8_t width;
  int8_t decimals;
  int16_t box_w;
  int16_t rsvd;
  float min, max, step;  // stored unit; step in the display unit
  uint8_t wrap;
  uint8_t rsvd2[3];
};
#pragma pack(pop)
static_assert(sizeof(flt_rng_desc) == 32 && offsetof(flt_rng_desc, wrap) == 28);

}  // namespace

extern "C" uint32_t cdp_fld_baro_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_baro_desc*>(desc);
  const cdp_fld_type_ent* e = cdp_fld_type_get(TYPE_FLT_RNG);
  if (!e || !e->handler) return CDP_FLD_NOT_TAKEN;
  flt_rng_desc r{};
  r.type = (d->type & ~uint32_t{CDP_FLD_TYPE_MASK}) | TYPE_FLT_RNG;
  r.style = d->style;
  r.fmt = FMT_PRES;
  if (cdp_cnvt_get_unit(KIND_PRES, static_cast<const float*>(state)) == UNIT_HPA) {
    r.width = 4, r.decimals = 0, r.min = 74500.0f, r.max = 110000.0f, r.step = 1.0f;
  } else {
    r.width = 5, r.decimals = 2, r.min = 74500.5078125f, r.max = 110057.5703125f, r.step = 0.01f;
  }
  return e->handler(ctx, &r, pos, state, msg);
}

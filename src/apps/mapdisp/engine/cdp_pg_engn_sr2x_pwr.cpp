// Percent power of the Cirrus engines: the SR20 and SR22 full-throttle and part-throttle model
// of RPM, manifold pressure, temperature and altitude; the SR22T's turbocharged model with its
// target fuel flow; the SR22F's percentage from its FADEC. Fuel-flow horsepower caps each.
// Every intermediate value is a single-precision float; a model whose intermediate value is not
// finite (a temperature at or below absolute zero) answers the invalid value.
#include <cmath>

#include "cdp_pg_engn_sr2x.h"
#include "iohub_pkt_intf.h"

namespace {

constexpr float LPS_TO_GPH = 951.01935f;
constexpr float PA_TO_INHG = 0.0002953f;
constexpr float M_TO_FT = 3.2808f;
constexpr float FF_MIN_GPH = 0.5f;
constexpr float LB_PER_GAL = 5.85f, BSFC = 0.39f;
constexpr float SR22_RATED = 310, SR20_RATED = 200;
constexpr float GC_MAX = 29.92f;
constexpr float TARGET_MIN_PCT = 0.35f, TARGET_MIN_GPH = 7.5f;
constexpr float GPH_TO_LPS = 0.0010515032f;
constexpr float ABS_ZERO_F = -459.0f;   // the models' absolute zero, rounded up

bool valid(float v) { return std::isfinite(v) && v != CDP_ENGN_INVALID; }
float finite_or_invalid(float v) { return std::isfinite(v) ? v : CDP_ENGN_INVALID; }

// The model's polynomials of RPM: full-throttle sea-level power, full-throttle manifold
// pressure and friction power.
struct poly {
  float w, g, j;
};
poly sr22_poly(float n) {
  return {-2.41802e-7f * n * n * n + 0.00168787f * n * n - 3.72752f * n + 2829.92f,
          1.44033e-9f * n * n * n - 1.01132e-5f * n * n + 0.022373f * n + 13.4722f,
          0.11958376f * n - 9.8938e-6f * n * n - 154.605f};
}
poly sr20_poly(float n) {
  return {0.0435896f * n + 1.14067e-5f * n * n - 0.0756507f, 0.000173682f * n - 1.11695e-7f * n * n + 29.9201f,
          0.0334393f * n - 4.08723e-6f * n * n + 0.0251201f};
}

float normally_aspirated(bool sr20, float hp_ff, float map, float rpm, float t, float h) {
  const float tstd = 518.67f - h / 1000.0f * 3.56616f;
  const float sigma = std::sqrt(tstd / (t + 459.67f));
  const poly p = sr20 ? sr20_poly(rpm) : sr22_poly(rpm);
  const float gc = std::fmin(p.g, GC_MAX);
  if (!std::isfinite(sigma) || !std::isfinite(gc)) return CDP_ENGN_INVALID;
  float pwr = sigma * p.w;
  if (map / gc != 1.0f) {
    const float delta = std::pow(1.0f - 6.8753e-6f * h, 4.2561f);
    const float x = map / gc;
    const float l = std::pow(x, 0.81f);
    pwr = sigma * p.w * ((l - 0.117f) * (1.0f - delta) / 0.883f + (delta - l) * (x - (p.j / p.w) * (1.0f - x))) / (1.0f - l);
  }
  if (!std::isfinite(pwr)) return CDP_ENGN_INVALID;
  return std::fmin(hp_ff, pwr) / (sr20 ? SR20_RATED : SR22_RATED);
}

float turbocharged(float ff, float hp_ff, float map, float rpm, float t, float h, float* target) {
  const float fflb = ff * LB_PER_GAL;
  const float d = std::fabs(15000.0f - h);
  const float sigma = std::sqrt(519.0f / (t + 459.0f));
  const float r = rpm / 2700.0f;
  const float m = sigma * (1.04f - d / 15000.0f * 0.04f) * map;
  const float afr = m / 28.03f * r * 1761.0f / fflb;
  const float pwr = fflb / (30.0f * std::pow(afr, -1.938099980354309f) + 0.225f);
  if (!std::isfinite(sigma) || !std::isfinite(afr) || !std::isfinite(pwr)) return CDP_ENGN_INVALID;
  if (afr > 19.0f) hp_ff *= std::pow(19.0f / afr, 1.5f);
  const float pct = std::fmin(hp_ff, pwr) / SR22_RATED;
  if (std::isfinite(pct) && pct > TARGET_MIN_PCT && ff >= TARGET_MIN_GPH)
    *target = finite_or_invalid((m / 28.03f * r * 1761.0f / 102.375f) * GPH_TO_LPS);
  return pct;
}

float fadec_pct() {
  float p = 0;
  if (iohub_c_pkt_get_part(CDP_SR2X_PKT_PCT_PWR, 0, sizeof p, &p) != 1) return CDP_ENGN_INVALID;
  if (!(p >= -1.0f && p <= 120.0f)) return CDP_ENGN_INVALID;   // a NaN fails both
  return p / 100.0f;
}

}  // namespace

extern "C" float cdp_pg_engn_sr2x_pct_pwr(uint8_t arfrm, const cdp_sr2x_pwr_in* in, float* target) {
  float none = CDP_ENGN_INVALID;
  if (!target) target = &none;
  *target = CDP_ENGN_INVALID;
  if (arfrm == CDP_SR2X_SR22F) return fadec_pct();
  if (!in) return CDP_ENGN_INVALID;
  if (!valid(in->ff) || !valid(in->map) || !valid(in->rpm) || !valid(in->temp) || !valid(in->alt))
    return CDP_ENGN_INVALID;
  const float ff = in->ff * LPS_TO_GPH, map = in->map * PA_TO_INHG, rpm = in->rpm;
  const float t = in->temp * 1.8f + 32.0f, h = in->alt * M_TO_FT;
  if (!(ff > FF_MIN_GPH) || !(map > 0) || !(rpm > 0)) return CDP_ENGN_INVALID;
  if (!(t > ABS_ZERO_F)) return CDP_ENGN_INVALID;   // no density ratio at absolute zero
  const float hp_ff = ff * LB_PER_GAL / BSFC;
  float pct = CDP_ENGN_INVALID;
  if (arfrm == CDP_SR2X_SR22T)
    pct = turbocharged(ff, hp_ff, map, rpm, t, h, target);
  else
    pct = normally_aspirated(arfrm == CDP_SR2X_SR20, hp_ff, map, rpm, t, h);
  if (!std::isfinite(pct)) {
    *target = CDP_ENGN_INVALID;
    return CDP_ENGN_INVALID;
  }
  return pct;
}

extern "C" float cdp_pg_engn_sr2x_econ(bool gs_ok, float gs, float ff) {
  constexpr float ONE_GPH = 0.0010515032777777778f;
  if (!gs_ok || !valid(gs) || !valid(ff) || !(ff > ONE_GPH)) return CDP_SR2X_NO_ECON;
  return finite_or_invalid(gs / ff);
}

extern "C" float cdp_pg_engn_sr2x_dest_fuel(float litres) { return valid(litres) ? litres : CDP_SR2X_NO_DEST_FUEL; }

extern "C" float cdp_pg_engn_sr2x_range(float metres) { return valid(metres) ? metres : CDP_SR2X_NO_RANGE; }

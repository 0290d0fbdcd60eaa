// The analog function tables of the configuration pages: the texts of the analog input
// functions, ADF selections and output functions by code (a code past a table gives its last
// row, "UNKNOWN", with a report), and which input kinds each input function allows.
#include <cstddef>

#include "cfgdisp_tbls.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_anlg_txt_tbl";
enum : uint32_t { KINDS = 5, FUNCS = 10 };

constexpr uint16_t ANLG_IN[11] = {3538, 3539, 3540, 3541, 3542, 3545, 3546, 3547, 3551, 3552, 3429};
constexpr uint16_t ANLG_ADF[5] = {3421, 3553, 3554, 3555, 3429};
constexpr uint16_t ANLG_OUT[12] = {3558, 3562, 3564, 3565, 3567, 3568, 3569, 3570, 3571, 3572, 3574, 3429};

struct kind_row {
  uint8_t func;
  uint8_t ok[KINDS];
};
constexpr kind_row KIND_OK[FUNCS] = {
    {0, {1, 0, 1, 1, 1}}, {1, {1, 1, 0, 0, 1}}, {2, {1, 1, 0, 0, 1}}, {3, {1, 1, 0, 0, 1}}, {4, {1, 1, 0, 0, 1}},
    {5, {1, 1, 0, 0, 1}}, {6, {1, 1, 0, 0, 1}}, {7, {1, 1, 0, 0, 1}}, {8, {1, 1, 0, 0, 1}}, {9, {1, 1, 0, 0, 1}},
};

template <size_t N>
uint16_t txt_of(const uint16_t (&t)[N], uint32_t code, uint32_t line) {
  if (code < N - 1) return t[code];
  UTL_rpt_err(SRC, line, 0, "unknown analog code");
  return t[N - 1];
}

}  // namespace

extern "C" {

uint16_t iop_anlg_txt_in(uint32_t code) { return txt_of(ANLG_IN, code, 256); }
uint16_t iop_anlg_txt_adf(uint32_t code) { return txt_of(ANLG_ADF, code, 297); }
uint16_t iop_anlg_txt_out(uint32_t code) { return txt_of(ANLG_OUT, code, 339); }

uint8_t iop_anlg_kind_ok(uint32_t func, uint32_t kind) {
  for (const kind_row& r : KIND_OK)
    if (r.func == func) return kind < KINDS ? r.ok[kind] : 0;
  UTL_rpt_err(SRC, 384, 0, "unknown analog function");
  return 0;
}

}  // extern "C"

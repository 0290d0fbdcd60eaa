// The engine strip of the Cessna T206H: the turbocharged 206H with the turbine inlet temperature,
// lean assist on it and its fuel-flow mark.
#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p_pages.h"

namespace {

constexpr int16_t NO = CES_NO_Y;

const cessna_member MEMBER = {
    6, 2, 1, 1, 4, 0, 0, 0x3C40, 0x2C40, 0x7440, 0x3800, 0x148, 11, 7, 3, 11, 14, 137,
    281, 334, 380, 426, NO, 472, NO, 516, NO, 609, 663,
    252, 344, 474, 303, 274, 337, 503, 603, 648,
    259, 288, 336, 366, 410, 456, 486, 516,
    1, 561, NO, NO, 336, 398, 456, 486, 561, 573,
    0, 0.03575111f, 0};

}  // namespace

extern "C" void cdp_pg_eis_t206h_hndlr(cdp_ctx* ctx) { cdp_pg_eis_cessna_hndlr(ctx, &MEMBER); }

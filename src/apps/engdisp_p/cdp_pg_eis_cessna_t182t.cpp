// The engine strip of the Cessna T182T: the turbocharged 182T with the turbine inlet temperature,
// lean assist on it, the manifold-pressure limit by pressure altitude and the scale marks.
#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p_pages.h"

namespace {

constexpr int16_t NO = CES_NO_Y;

const cessna_member MEMBER = {
    6, 2, 1, 0, 4, 1, 0, 0x3C40, 0xC40, 0x5440, 0x1800, 0x148, 12, 7, 3, 12, 14, 137,
    281, 334, 380, 426, NO, 472, NO, 516, NO, 609, 663,
    252, 344, 474, 303, 274, 337, 503, 603, 648,
    260, 290, 339, 369, 410, 456, 486, 516,
    1, 561, NO, NO, 339, 398, 456, 486, 561, 573,
    0.016824052f, 0.025236078f, 0};

}  // namespace

extern "C" void cdp_pg_eis_t182t_hndlr(cdp_ctx* ctx) { cdp_pg_eis_cessna_hndlr(ctx, &MEMBER); }

// The engine strip of the Cessna 172R and 172S: the engine-speed dial, four cylinders, the 172S's
// engine-speed limit by pressure altitude.
#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p_pages.h"

namespace {

constexpr int16_t NO = CES_NO_Y;

const cessna_member MEMBER = {
    4, 1, 0, 0, 3, 0, 1, 0, 0x2C40, 0x5440, 0x1800, 0x1148, 9, 7, 2, 0, NO, 6,
    159, 223, 277, NO, 331, NO, 385, 442, 525, 590, 655,
    550, 172, 302, NO, NO, 345, 400, 500, 625,
    193, 233, NO, NO, 304, 365, 411, 461,
    0, 487, 525, 670, NO, 283, 365, 411, 506, 554,
    0, 0, 1};

}  // namespace

extern "C" void cdp_pg_eis_c172_hndlr(cdp_ctx* ctx) { cdp_pg_eis_cessna_hndlr(ctx, &MEMBER); }

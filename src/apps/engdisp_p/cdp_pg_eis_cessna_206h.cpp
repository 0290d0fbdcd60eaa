// The engine strip of the Cessna 206H: as the 182T's, its exhaust-gas column from the safe range
// up without caution or warning bands.
#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p_pages.h"

namespace {

constexpr int16_t NO = CES_NO_Y;

const cessna_member MEMBER = {
    6, 2, 0, 1, 4, 0, 0, 0x1C40, 0x2C40, 0x5440, 0x1800, 0x148, 9, 9, 3, 0, 6, 129,
    273, 328, 374, 420, 466, NO, NO, 510, NO, 603, 657,
    252, 299, 429, NO, NO, 472, 485, 585, 640,
    252, 282, 331, 361, 404, 450, 480, 510,
    1, 555, NO, NO, 331, 392, 450, 480, 555, 567,
    0, 0, 0};

}  // namespace

extern "C" void cdp_pg_eis_c206h_hndlr(cdp_ctx* ctx) { cdp_pg_eis_cessna_hndlr(ctx, &MEMBER); }

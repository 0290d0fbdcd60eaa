// The engine strip of the Cessna 182T: the manifold-pressure and engine-speed dials, six
// cylinders with the hottest cylinder head in the main view, vacuum and engine hours in the system view.
#include "cdp_pg_eis_cessna_page.h"
#include "engdisp_p_pages.h"

namespace {

constexpr int16_t NO = CES_NO_Y;

const cessna_member MEMBER = {
    6, 2, 0, 0, 4, 0, 0, 0x1C40, 0xC40, 0x5440, 0x1800, 0x148, 10, 7, 3, 0, 6, 129,
    273, 328, 374, 420, 466, NO, NO, 510, NO, 603, 657,
    252, 290, 420, NO, NO, 463, 485, 585, 640,
    252, 282, 331, 361, 404, 450, 480, 510,
    1, 555, NO, NO, 331, 392, 450, 480, 555, 567,
    0, 0, 1};

}  // namespace

extern "C" void cdp_pg_eis_c182t_hndlr(cdp_ctx* ctx) { cdp_pg_eis_cessna_hndlr(ctx, &MEMBER); }

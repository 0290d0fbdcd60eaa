// Whether a page can be seen: the parked page cannot, nor a page whose rectangle a page above
// it covers whole.
#include "cdp_cnvs_utl.h"

static int32_t right_of(const cdp_page_inst* p) { return static_cast<int16_t>(p->x + p->w - 1); }
static int32_t bottom_of(const cdp_page_inst* p) { return static_cast<int16_t>(p->y + p->h - 1); }

extern "C" bool cdp_cnvs_utl_page_hidden(const cdp_page_inst* page) {
  if (!page) return false;
  if (page == cdp_main_parked_page()) return true;
  for (const cdp_page_inst* o = page->above; o; o = o->above)
    if (page->x >= o->x && page->y >= o->y && right_of(page) <= right_of(o) && bottom_of(page) <= bottom_of(o))
      return true;
  return false;
}

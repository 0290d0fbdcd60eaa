// The terrain elevations that terrain awareness asks for: from the terrain and airport-terrain
// databases through the source installed here, the data card's databases unless another source
// is installed; a source without an answer gives "no data". The reset of the databases re-reads
// their headers.
#include "prx_taws.h"
#include "tdb_state.h"

namespace {

const prx_taws_terr_src* g_set = nullptr;

const prx_taws_terr_src* src() { return g_set ? g_set : prx_taws_tdb_src(); }

}  // namespace

extern "C" void prx_taws_terr_set_src(const prx_taws_terr_src* s) { g_set = s; }

extern "C" int16_t prx_taws_terr_elev(const int32_t* scir) {
  const prx_taws_terr_src* s = src();
  return s->elev ? s->elev(scir) : TAWS_NO_ELEV;
}

extern "C" int16_t prx_taws_terr_apt_elev(const char* key, const int32_t* scir) {
  const prx_taws_terr_src* s = src();
  return s->apt_elev ? s->apt_elev(key, scir) : TAWS_NO_ELEV;
}

extern "C" int32_t prx_taws_terr_apt_hdr(uint16_t* cov, int32_t* val) {
  const prx_taws_terr_src* s = src();
  if (s->apt_hdr) return s->apt_hdr(cov, val);
  *cov = 0;
  *val = 0;
  return -1;
}

extern "C" void prx_taws_terr_reset(void) { tdb_init(); }

extern "C" void prx_taws_terr_flta(const prx_taws_flta_rqst* rq, int16_t floor_ofst, uint32_t apt,
                                   prx_taws_flta_list* lists) {
  lists[0].cnt = lists[1].cnt = 0;
  const prx_taws_terr_src* s = src();
  if (s->flta) s->flta(rq, floor_ofst, apt, lists);
  for (uint32_t i = 0; i < 2; ++i) {
    if (lists[i].cnt < 0) lists[i].cnt = 0;
    if (lists[i].cnt > static_cast<int16_t>(TAWS_FLTA_PTS)) lists[i].cnt = TAWS_FLTA_PTS;
  }
}

// The map-database routines that the handles' queries call. The task carries no map container
// reader of its own yet: its built-in routines find no database, so an open answers 1 and the
// walks end at once (3) with nothing; another set of routines can be installed in their place.
#include "mapdb.h"

namespace {

enum : int32_t { NO_DB = 1, WALK_OVER = 3 };

int32_t open_none(mdb_hndl*, const char*, const char*, uint16_t) { return NO_DB; }
void close_none(mdb_hndl*) {}
uint8_t rsltn_none(mdb_hndl*, uint8_t) { return 0; }
int32_t walk_none(mdb_hndl*, bool, uint16_t, uint8_t*, uint32_t, uint32_t* n) {
  *n = 0;
  return WALK_OVER;
}
int32_t lbl_none(mdb_hndl*, const uint8_t*, uint8_t, uint16_t, uint32_t, char* text, uint32_t cap) {
  if (cap) text[0] = 0;
  return NO_DB;
}

const mdb_ses_ops BUILT_IN = {open_none, close_none, rsltn_none, walk_none, walk_none, lbl_none};
const mdb_ses_ops* g_ops = &BUILT_IN;

}  // namespace

extern "C" void mdb_ses_set_ops(const mdb_ses_ops* ops) { g_ops = ops ? ops : &BUILT_IN; }
extern "C" const mdb_ses_ops* mdb_ses_get_ops(void) { return g_ops; }

extern "C" int32_t mdb_round(float x) { return static_cast<int32_t>(x >= 0 ? x + 0.5f : x - 0.5f); }

// The map-database routines that the handles' queries call: those over the task's map tile
// reader (mdb_ses_tile), or another set installed in their place.
#include "mapdb.h"

namespace {

const mdb_ses_ops* g_ops = nullptr;

}  // namespace

extern "C" void mdb_ses_set_ops(const mdb_ses_ops* ops) { g_ops = ops; }
extern "C" const mdb_ses_ops* mdb_ses_get_ops(void) { return g_ops ? g_ops : mdb_ses_tile_ops(); }

extern "C" int32_t mdb_round(float x) { return static_cast<int32_t>(x >= 0 ? x + 0.5f : x - 0.5f); }

// Subfiles of a map tile: opened through the container reader from the hint that the tile's
// record keeps for the subfile's type, and read at an offset.
#include <cstring>

#include "mdb_tile.h"
#include "mdb_tile_rec.h"

namespace {

// The record's hint slot for a subfile type; -1 opens without a hint, -2 never opens.
int hint_slot(const char* type) {
  switch (type[0]) {
    case 'T': return MDB_HINT_TRE;
    case 'L': return MDB_HINT_LBL;
    case 'R': return MDB_HINT_RGN;
    case 'N': return type[1] == 'O' ? MDB_HINT_NOD : MDB_HINT_NET;
    case 'S': return MDB_HINT_SRT;
    case 'M': return -2;
    default: return -1;
  }
}

}  // namespace

int32_t mdb_subfile_open(uint16_t tile_idx, mdb_img_file** slot, const char* path) {
  if (!slot || !path) return 1;
  const char* dot = strchr(path, '.');
  int16_t hint = -1;
  const int s = dot ? hint_slot(dot + 1) : -1;
  if (s == -2) return 1;
  if (s >= 0) {
    const uint8_t* rec = mdb_tile_rec(tile_idx);
    if (!rec) return 1;
    const uint16_t h = static_cast<uint16_t>(rec[2 * s] | (rec[2 * s + 1] << 8));
    if (h == MDB_NO_HINT || h > 0x7FFF) return 1;
    hint = static_cast<int16_t>(h);
  }
  return mdb_img_open(slot, path, hint) == MDB_IMG_OK ? 0 : 1;
}

int32_t mdb_read_at(mdb_img_file* f, int32_t ofst, void* buf, uint32_t len) {
  if (!f || len > 0x7FFFFFFFu) return 1;
  if (ofst >= 0) f->pos = static_cast<uint32_t>(ofst);
  return mdb_img_read(f, buf, static_cast<int32_t>(len)) == MDB_IMG_OK ? 0 : 1;
}

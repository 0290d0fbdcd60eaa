// Extended records of a subdivision: the areas, lines and points of the extended region sections,
// whose types lie above the standard ones (0x80 + type for areas, 0x40 + type for lines, 0x100 +
// type for points), with a subtype, an optional label, extra fields and, for lines and areas, a
// bit stream that carries its own extra-bit descriptor.
#pragma once
#include <cstdint>

#include "mdb_bits.h"
#include "mdb_tile.h"

enum : uint32_t { MDB_XREC_AREAS = 0, MDB_XREC_LINES = 1, MDB_XREC_PNTS = 2 };

struct mdb_xrec {
  uint16_t type;         // the feature type (with 0x80, 0x40 or 0x100)
  uint8_t subtype;
  uint32_t lbl;          // label offset, 0 for none
  int32_t lat0, lon0;    // first point
  uint32_t stream_pos;   // RGN position of the stream (lines and areas)
  uint32_t stream_len;   // its length, its first byte included
  bool has_extra;        // extra field A was read into extra
  mdb_ext_rec extra;
};

// Reads extended object k (from 1) of kind x of the current subdivision, whose region pointers
// are loaded: 0; 3 when the subdivision's section ends before it (*past set); 1 a read error or
// a record that runs past the subdivision's part of the section.
int32_t mdb_xrec_read(mdb_tile_ctx* ctx, uint32_t x, uint32_t k, mdb_xrec* rec, bool* past);
// Whether the current subdivision has extended records of kind x.
bool mdb_xrec_present(const mdb_tile_ctx* ctx, uint32_t x);

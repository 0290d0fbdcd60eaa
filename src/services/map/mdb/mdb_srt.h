// The sort description of a map tile's product (its SRT subfile): the sort descriptors listed in
// its index, the one of the tile's label sort identifier and value, and the collation units of a
// label text under it. Results: 0, 3 no such descriptor, 1 a read error or bad header.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

// Opens the sort subfile of the path ("v:NAME", its type added) through the tile's subfile hints
// and finds the descriptor of the tile's LBL sort identifier and value (AND 0x7FFF) into
// ctx->sort; on failure the subfile is closed again.
int32_t mdb_srt_open(mdb_tile_ctx* ctx, const char* sort_path);
// The first descriptor in index order with the identifier and a value not below the given one,
// into the record (whose handle is set).
int32_t mdb_srt_find(mdb_srt_rec* rec, uint16_t id, uint16_t value);
// {identifier, value} of up to max descriptors in index order: 0 or 1.
int32_t mdb_srt_list(mdb_img_file* f, uint16_t (*pairs)[2], uint16_t max, uint16_t* cnt);
// The number of characters of the text (a double-byte character or a contraction counts once);
// the collation units of each are added to *total. Without a record, or one with neither
// double-byte flags nor expansions nor contractions, every character is one unit.
uint32_t mdb_srt_units(const mdb_srt_rec* rec, const char* text, uint32_t* total);

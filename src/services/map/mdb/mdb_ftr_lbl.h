// Labels of map features: the label of an area, line, road, point, label offset or road segment
// of the open tile with the label options applied (elevation numbers by type, the road name
// preferred among a road's labels, case, the caller's buffer), the city index of a point's
// property record, the text records of label blocks, and the preferred-name test.
// Results: 0, 3 not found or no more, 1 a read error (and 2 as mdb_lbl_text).
#pragma once
#include <cstdint>

#include "mdb_tile.h"

// Kinds of a label request.
enum : uint8_t {
  MDB_LBL_REQ_AREA = 0, MDB_LBL_REQ_LINE = 2, MDB_LBL_REQ_ROAD = 3, MDB_LBL_REQ_POINT = 4, MDB_LBL_REQ_OFST = 5,
  MDB_LBL_REQ_SEGMENT = 7,
};

// A road record: network road reference at offset 4, label at 8, type at 30.
struct mdb_road_rec {
  uint32_t reserved0;
  uint32_t road;
  uint32_t lbl;
  uint8_t reserved12[18];
  uint16_t type;
};
static_assert(sizeof(mdb_road_rec) == 32, "road record");

// A segment record: segment index, road reference, label.
struct mdb_seg_rec {
  uint32_t seg;
  uint32_t road;
  uint32_t lbl;
};

// The label of the feature that req points to (an area, line or point record of the walk, a
// road or segment record, or a label offset as its first word), by kind, into buf (len bytes,
// always ended by NUL).
int32_t mdb_ftr_label(mdb_tile_ctx* ctx, void* req, uint8_t kind, char* buf, uint16_t len, uint32_t opts);
// The label read without option 0x8 first; an empty text is read again with 0x8 when it was asked
// (that read's result); otherwise 1 when the text is empty, 0 when it is not.
int32_t mdb_lbl_read(mdb_tile_ctx* ctx, void* req, uint8_t kind, uint32_t opts, char* buf, uint16_t len);

struct mdb_poi_prop {
  uint32_t lbl;        // label offset of the property record
  uint32_t city;       // city index, or -1
  uint8_t reserved[3];
};
struct mdb_pnt_rec;
// The point-property record of a point (its label offset and city index): 0, 3 (a point
// without a property record, or one outside the section) or 1.
int32_t mdb_poi_city(mdb_tile_ctx* ctx, mdb_poi_prop* out, const mdb_pnt_rec* pnt);

// Whether a road name is preferred: a highway code 1 followed by letters and digits only, or a
// name starting with a character above 0x06 that begins with none of the local road prefixes.
bool mdb_lbl_is_preferred(const char* text);

// The walk of a label block's records, kept by the caller between calls.
struct mdb_lbl_blk_state {
  uint32_t blk;          // block index
  uint32_t pos;          // LBL position of the next unread byte
  uint32_t cnt, num;     // records in the block, records begun
  uint32_t end;          // LBL position where the current record ends
  uint8_t kind;          // record kind (0 text)
  uint8_t cls;
  uint32_t value;
  uint32_t copied;       // text bytes of the current record copied so far
  bool more;             // the current record has text left
  char* text;            // the caller's text buffer, or none (records are then skipped)
  uint16_t text_size;
};
// The first record of block st->blk (st->text and st->text_size set by the caller): 0 a text
// record (its text, or the next part of it, in st->text), 1 a record of another kind, 3 no record.
int32_t mdb_lbl_block_first(mdb_tile_ctx* ctx, mdb_lbl_blk_state* st);
// The rest of the current text record, or the next record: as mdb_lbl_block_first.
int32_t mdb_lbl_block_next(mdb_tile_ctx* ctx, mdb_lbl_blk_state* st);

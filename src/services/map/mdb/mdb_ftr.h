// Attribute requests about map-database features and map tiles: the feature reference, the
// handlers of points and map tiles, and the dispatcher that serialises the requests on kernel
// semaphore 30 over the shared tile context and fills the default answers first.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

constexpr uint32_t MDB_FTR_REF_SIZE = 16;
constexpr uint32_t MDB_FTR_DONE = 0x1;   // flags: the request was answered

// Feature kinds of a reference.
enum : uint8_t {
  MDB_KIND_AREA = 2, MDB_KIND_AREA_POS = 3, MDB_KIND_POINT = 5, MDB_KIND_LINE = 12, MDB_KIND_LINE_POS = 13,
  MDB_KIND_CLASS = 18, MDB_KIND_TILE = 24, MDB_KIND_TILE2 = 25, MDB_KIND_SORT = 29, MDB_KIND_CLASS_NONE = 34,
};

struct mdb_ftr_ref {
  uint8_t b[MDB_FTR_REF_SIZE];
};

// What the drawing layer knows of a feature.
struct mdb_ftr_desc {
  uint32_t tile_id;
  int32_t lat, lon;
  uint32_t key;
};

// The value record of a request: the answer buffer's size (low 16 bits), the label options and
// the answer buffer.
struct mdb_attr_val {
  uint32_t size;
  uint32_t opts;
  void* answer;
};

int32_t mdb_ftr_ref_make(uint8_t kind, mdb_ftr_ref* ref, const mdb_ftr_desc* d);
// A reference of kind 24 for a tile index (0xFFFF: the tile of the reference's tile id).
void mdb_ftr_ref_of_tile(uint16_t tile_idx, mdb_ftr_ref* ref);
uint32_t mdb_ftr_ref_tile_id(const mdb_ftr_ref* ref);

// Handlers: (reference, flags, request code, value, tile context) -> result; 1 without an answer.
// Areas (kinds 2, 3) and lines (kinds 12, 13) of the reference's key: their position (packed in
// kinds 3 and 13), glyph, label, subtype, type and category texts.
int32_t mdb_ftr_area_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx);
int32_t mdb_ftr_line_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx);
int32_t mdb_ftr_point_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx);
// Point classes: kind 18 reads the point of the key (its position, glyph, subtype, type, category
// texts and label, answered only when the point was read), kind 34 reads nothing; codes 7 and 8
// are marked done without an answer.
int32_t mdb_ftr_class_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx);
int32_t mdb_ftr_tile_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx);
// Answers from a feature's extra field A: code 2 its class byte; codes 38 (first) and 39 (next)
// with a label block index (class 12) the block's text records, the block's walk carried in the
// 84-byte answer buffer (MDB_BLK_* offsets) with the read's result in its eighth word. 0 with the
// done bit set when answered; 0 without it for a code or class it does not answer.
constexpr uint32_t MDB_BLK_STATE_SIZE = 84;
constexpr uint32_t MDB_BLK_RESULT_AT = 28, MDB_BLK_TEXT_AT = 32;
int32_t mdb_ftr_extra(const mdb_ext_rec* extra, uint32_t code, mdb_attr_val* val, uint32_t* flags, mdb_tile_ctx* ctx);
// The text after the tile's TRE header, at most size - 1 characters: 0 or 1.
int32_t mdb_tile_text(mdb_tile_ctx* ctx, char* text, uint32_t size, uint16_t tile_idx);
// The glyph of a point (kinds 5 and 18; others '&').
char mdb_point_glyph(uint8_t kind, uint16_t code, uint8_t variant);

// The name of the first map product (request code 6): options 0x10 only the base volume's list,
// 0x20 only the others'. 0, or 1 for another code.
int32_t mdb_product_name_query(uint32_t code, mdb_attr_val* val);
// The first product name of region 7 or 25 into a 51-byte buffer: the query's result.
int32_t mdb_req_rgn_info(char* buf, uint16_t rgn);
// The two packed dates at offset 32 of region 25 as {month, day, year}; {0, 0, -1} each when the
// region cannot be read.
struct mdb_date {
  uint8_t month, day;
  int16_t year;
};
void mdb_get_rgn25_dates(mdb_date* a, mdb_date* b);

// The dispatcher: defaults, semaphore 30, the tile of the reference made the open one of the
// shared context, and the handler of the reference's kind.
int32_t mdb_ftr_request(const mdb_ftr_ref* ref, uint32_t code, mdb_attr_val* val);
// The shared tile context of the attribute requests.
mdb_tile_ctx* mdb_ftr_shared_ctx(void);

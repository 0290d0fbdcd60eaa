// The registry's tables: the 18 stores, the descriptor of every tag, the defaults of the stores
// that have them and the registry type table that the XML backup walks. The descriptor arrays,
// the defaults and the type table are generated (tools/reg_catalog) from the catalogue source
// kept in the project; the store rows are written by hand in reg_intf_prj.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tsk_pvg.h"
#include "utl.h"
#include "utl_xml_wr.h"

enum : uint32_t {
  REG_STORE_CNT = 18,
  REG_TAG_CNT = 7959,       // tags of all stores together
  REG_TAG_MAX_SIZE = 15360,
  REG_TYPE_CNT = 817,
  REG_MAGIC = 0x5A82,
};

// Tag flags.
enum : uint8_t {
  REG_TAG_XFIL = 0x01,       // cross-filled
  REG_TAG_LVL_1 = 0x02,      // write levels 1, 2, 4 and 8
  REG_TAG_LVL_2 = 0x04,
  REG_TAG_LVL_4 = 0x08,
  REG_TAG_LVL_8 = 0x10,
  REG_TAG_CNFG_MODE = 0x20,  // also writable in configuration mode
  REG_TAG_TEST_MODE = 0x40,  // also writable in test mode
  REG_TAG_RANGE = 0x80,      // has a range check with a default
};

// Store flags (the last byte of the layout word).
enum : uint8_t {
  REG_STORE_IN_RAM = 0x02,   // formatting it raises no alert
  REG_STORE_ARRAY = 0x04,    // one descriptor for all tags, records follow each other
  REG_STORE_DEVICE = 0x08,   // raw device: never created, truncated or size-checked
};

typedef void (*reg_updt_hook_fn)(uint32_t tag, uint32_t size);
typedef void (*reg_store_hook_fn)(uint32_t store);
typedef int32_t (*reg_vld_hook_fn)(uint32_t tag, uint32_t desc_idx, void* data, int32_t mode);

struct reg_tag_desc {
  uint32_t data_ofs;            // offset among the store's data, record headers not counted
  uint16_t size;                // at most REG_TAG_MAX_SIZE
  uint8_t flags;
  reg_updt_hook_fn updt_hook;   // called after a write that arrived without cross-fill
  const char* name;             // "reg_tag_..."; also the XML element name
  uint32_t type_id;             // index into reg_type_tbl
  utl_chk_fn range_chk;         // only through reg_tag_validate
};

// RAM image of a store: a buffer of the whole file and the semaphore that guards it.
struct reg_ram_image {
  uint8_t* buf;
  tsk_smphr_type* smphr;        // "reg cache smphr"
};

struct reg_intf_store_row {
  reg_ram_image* image;         // null: reads go to the file
  const char* path;
  uint32_t store_idx;
  uint32_t file_size;
  const reg_tag_desc* desc;
  const uint8_t* dflts;         // default of every tag at its data offset, or null
  uint8_t* state;               // bit 0: a default was used; bit 1: format deferred
  uint32_t first_tag;
  uint32_t last_tag;
  uint16_t first_idx;           // index of the first tag in the system-wide numbering
  uint8_t open_mode;            // 6: read and write
  uint8_t flags;                // REG_STORE_*
  reg_store_hook_fn fmt_hook;   // after the file was (re)built
  reg_store_hook_fn dflt_hook;  // the first time a default is delivered
  reg_vld_hook_fn vld_hook;     // reg_tag_validate
  uint16_t hdr[3];              // expected file header: tag count, version, magic
};

// Record header in front of every tag's data on file.
struct reg_tag_rec_hdr {
  uint32_t crc;
  uint32_t size_word;           // low 20 bits: size; 0x1000000 and above: not set
  uint32_t tag;
  uint16_t write_cnt;
  uint16_t zero;
};
static_assert(sizeof(reg_tag_rec_hdr) == 16);


// Generated tables.
extern const reg_tag_desc* const reg_tag_desc_tbl[REG_STORE_CNT];  // per store
extern const uint32_t reg_tag_desc_cnt[REG_STORE_CNT];            // descriptors per store
extern const uint8_t reg_prof_dflts[];                            // defaults of store 3
extern const reg_type_desc reg_type_tbl[REG_TYPE_CNT];

// The store table (reg_intf_prj.cpp).
extern const reg_intf_store_row reg_intf_store_tbl[REG_STORE_CNT];

// Project hooks of the store table (reg_intf_prj.cpp).
extern "C" {
// Range check of a tag through its descriptor: 0 good, -46 repaired or set to the default,
// -47 rejected, -15 the tag has no range check.
int32_t reg_tag_validate(uint32_t tag, uint32_t desc_idx, void* data, int32_t mode);
// After-format hook of the profile store.
void reg_prof_fmt_done(uint32_t store);
}

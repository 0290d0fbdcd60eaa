// The pilot checklists of the multi-function display: one text file on a data card, loaded and
// checked once, then served to the pages as group, checklist and item arrays from the task pool.
#pragma once
#include <cstdint>

struct cdp_ctx;

enum : uint8_t {
  CKL_LOADED = 0,
  CKL_INVALID = 1,
  CKL_NOT_FOUND = 2,
  CKL_LEVEL_C = 255,
};

enum : uint32_t {
  CKL_FILE_MIN = 18,
  CKL_FILE_MAX = 1048575,
  CKL_NAME_ITEM = 43,    // the configuration item that names the file
  CKL_NAME_MAX = 30,
};

extern "C" {
// Loads and checks the file into the task pool; false with the load result saying why.
bool ckl_load(cdp_ctx* pool);
uint8_t ckl_get_err(void);
// Header texts 3 to 5, cut to fit size bytes with their NUL (empty when nothing is loaded).
void ckl_get_hdr3(char* out, uint32_t size);
void ckl_get_hdr4(char* out, uint32_t size);
void ckl_get_hdr5(char* out, uint32_t size);
uint32_t ckl_get_grp_cnt(void);
// The group names, copies in the task pool; the count (0 and null when nothing is loaded).
uint32_t ckl_get_grp_names(cdp_ctx* pool, char*** out);
// Checklists of a group; 0 for a group out of range.
uint32_t ckl_get_ckl_cnt(uint32_t grp);
// The group's checklist names; null for a group out of range.
char** ckl_get_ckl_names(cdp_ctx* pool, uint32_t grp);
// Item lines of a checklist; 0 when out of range.
uint32_t ckl_get_item_cnt(uint32_t grp, uint32_t ckl);
// The item texts (with their prefixes), kinds (first character, 0 for an empty line) and levels;
// each the item count, and a null array when the group or checklist is out of range.
uint32_t ckl_get_item_texts(cdp_ctx* pool, char*** out, uint32_t grp, uint32_t ckl);
uint32_t ckl_get_item_kinds(cdp_ctx* pool, uint8_t** out, uint32_t grp, uint32_t ckl);
uint32_t ckl_get_item_levels(cdp_ctx* pool, uint8_t** out, uint32_t grp, uint32_t ckl);
void ckl_get_dflt(uint8_t* grp, uint8_t* ckl);
}

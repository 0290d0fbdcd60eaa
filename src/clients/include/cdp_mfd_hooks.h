// Small start-up hooks and readers of the multi-function display application: the reader of the
// terrain-awareness advisory code, and the reload and header reader of the terrain databases.
// The slashed-zero hooks and the module initialisers' empty hook are in cdp_diag_intf.h.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_TAWS_ADV_CODE_TAG = 9078,   // registry item taws_adv_code, one byte
  CDP_TDB_KIND_TERRAIN = 0,       // region 10
  CDP_TDB_KIND_OBSTACLES = 1,     // region 21
  CDP_TDB_KIND_APT_TERRAIN = 2,   // region 23
};

extern "C" {
// The terrain-awareness advisory code; 0 when the item cannot be read.
void cdp_taws_adv_code_get(uint8_t* code);
// Sets the terrain databases' status words to 1 and their header words to 0, re-reads the three
// headers and clears the derived tables.
void cdp_tdb_info_reload(void);
void cdp_tdb_info_reload_fwd(void);
// Reads len bytes at ofst of a terrain database (kinds 0 to 2) into buf: 0; 1 when the region
// read fails or the kind is another, with the buffer's len bytes zeroed; 1 without a buffer,
// nothing written.
int32_t cdp_tdb_hdr_read(uint8_t kind, void* buf, uint32_t len, uint32_t ofst);
}

// The route requests of the database manager: copy and invert, clear, rename, insert and delete
// legs, remove and insert airway segments, replace a leg, set a leg's altitude value and reload.
// Each holds semaphore 47 from reading the route to storing it and notifies after releasing it;
// each answers its status (0, 2 full, 3 beyond the end or bad airway points, 4 refused).
#pragma once
#include <cstdint>

uint32_t udb_rte_copy(uint32_t src, uint32_t dst, bool invert);
uint32_t udb_rte_clear(uint32_t r);
// text: the request's 48-byte field; up to its NUL or 20 characters are taken.
uint32_t udb_rte_rename(uint32_t r, const uint8_t* text48);
// user_mod: mark the procedures named in flags user-modified (request 0x8012).
uint32_t udb_rte_insert_wpt(uint32_t r, uint32_t l, uint32_t wpt, uint8_t flags, bool user_mod);
// user_mod: request 0x800A.
uint32_t udb_rte_delete_leg(uint32_t r, uint32_t l, bool user_mod);
uint32_t udb_rte_remove_awy(uint32_t r, uint32_t l);
uint32_t udb_rte_insert_awy(uint32_t r, uint32_t l, uint32_t entry, uint32_t exit);
uint32_t udb_rte_replace_leg(uint32_t r, uint32_t l, const uint8_t* leg48);
uint32_t udb_rte_set_leg_alt(uint32_t r, uint32_t l, uint16_t value, uint8_t flag);
uint32_t udb_rte_reload(uint32_t r);
// Procedure removals on request (0x8006 approach, 0x8008 departure, 0x8009 arrival).
uint32_t udb_rte_remove_appr(uint32_t r);
uint32_t udb_rte_remove_dprt(uint32_t r);
uint32_t udb_rte_remove_arvl(uint32_t r);

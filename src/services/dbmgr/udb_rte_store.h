// The route slots of the user database as its registry tags hold them: the load at start, the
// reload of one slot and the periodic reload of the stored routes that another writer changed.
#pragma once
#include <cstdint>

// Start-up: routes 0..99 from their tags (a slot that does not read or does not hold its own
// number becomes empty), their stamps, the scratch routes 100 and 101 empty.
void udb_rte_load();
// Reloads slot r (0..99) from its tag, keeping its store counter; empty when the read fails.
void udb_rte_reload_slot(uint32_t r);
// Every period: reloads the routes 1..99 whose tag another writer changed; one notification
// with the smallest route number reloaded.
void udb_rte_reload_changed();

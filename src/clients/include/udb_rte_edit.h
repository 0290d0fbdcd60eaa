// The route edits that the flight-plan, map and waypoint pages make (udb_rte_edit.cpp): each
// sends its requests to the database manager inside one write-back sequence of the navigation
// synchronisation record and, for route 0, keeps the navigation task on the same leg while leg
// numbers move. Procedure loading and removal, approach activation and the tuning of the
// navigation radios to the approach navaid (udb_rte_proc.cpp); the search-and-rescue pattern
// (udb_rte_sar.cpp). Results are the database manager's reply codes (0 done).
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_RTE_SCRATCH = 100,        // route the search-and-rescue build works in
  UDB_RTE_NOT_DONE = 4,         // the edit was not made (navigation record busy)
  UDB_SAR_SYMBOL = 162,
  UDB_SAR_PAUSE_MS = 50,
};

// Search-and-rescue parameters of the search-and-rescue page.
struct udb_sar_parms {
  uint8_t turn;        // 1 left, otherwise right
  uint8_t count;       // n
  uint8_t kind;        // 0 parallel track, 1 sector, 2 expanding square
  float spacing;       // S, metres
  float length;        // L, metres
  float course;        // C, radians magnetic
};

extern "C" {
// ---- edits (udb_rte_edit.cpp) ----
// Copies route a into route b; b = 0 activates a plan.
uint32_t udb_intf_rte_copy(uint8_t a, uint8_t b, uint8_t flag);
uint32_t udb_intf_rte_clr(uint8_t a);
uint32_t udb_intf_rte_ins_wpt(uint8_t a, uint8_t j, uint32_t w, uint8_t value);
// Deletes leg j; an AF or RF leg after it becomes a TF leg, a leg that starts at its fix goes too.
uint32_t udb_intf_rte_del_leg(uint8_t a, uint8_t j);
uint32_t udb_intf_rte_del_seg(uint8_t a, uint8_t j);
uint32_t udb_intf_rte_load_awy(uint8_t a, uint8_t j, uint32_t entry, uint32_t exit);

// ---- procedures (udb_rte_proc.cpp) ----
uint32_t udb_intf_rte_rmv_dprt(uint8_t a);
uint32_t udb_intf_rte_rmv_arvl(uint8_t a);
uint32_t udb_intf_rte_rmv_appr(uint8_t a);
uint32_t udb_intf_rte_load_dprt(uint8_t a, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1, uint8_t kind2,
                                uint8_t trans2, uint32_t rwy);
uint32_t udb_intf_rte_load_arvl(uint8_t a, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1, uint8_t kind2,
                                uint8_t trans2);
// Transition 255 is vectors to final.
uint32_t udb_intf_rte_load_appr(uint8_t a, uint32_t apt, uint8_t appr, uint8_t trans, uint8_t activate,
                                uint8_t clr_alt);
// Activates the approach of route 0 with the transition; 0 when the record was stored.
uint32_t udb_rte_actv_appr(uint8_t trans);
// Tunes the navigation radios to the navaid of route 0's approach.
void udb_rte_tune_appr_freq(void);

// ---- search-and-rescue pattern (udb_rte_sar.cpp) ----
uint32_t udb_intf_rte_load_sar(uint8_t a, uint8_t j, uint32_t datum, const udb_sar_parms* parms);
}

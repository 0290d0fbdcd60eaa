// Route edit requests to the database manager (task 20) and the search-and-rescue waypoints of
// the user database (udb_intf_rte_edit.cpp). Each request returns the manager's reply code (0
// done; 4 for a request that was not answered as asked). A request carries the route number at
// 4, a leg (or second route) number at 5 (255 when unused) and its payload at 8.
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_RQST_PAYLOAD = 8,
  UDB_RQST_PAYLOAD_SIZE = 48,
  UDB_RQST_DEL_WPT = 0x8003,
  UDB_SAR_PREFIX_LEN = 4,
};
#define UDB_SAR_PREFIX "SAR-"

extern "C" {
uint32_t udb_intf_rte_rqst_8001(uint8_t route, uint8_t a, uint8_t b);
uint32_t udb_intf_rte_rqst_8004(uint8_t route, uint8_t leg);
uint32_t udb_intf_rte_rqst_8005(uint8_t route);
uint32_t udb_intf_rte_rqst_8006(uint8_t route);
uint32_t udb_intf_rte_rqst_8007(uint8_t route, uint8_t leg);
uint32_t udb_intf_rte_rqst_8008(uint8_t route);
uint32_t udb_intf_rte_rqst_8009(uint8_t route);
uint32_t udb_intf_rte_rqst_800a(uint8_t route, uint8_t leg);
uint32_t udb_intf_rte_rqst_800d(uint8_t route, uint8_t leg, uint32_t id, uint8_t v);
uint32_t udb_intf_rte_rqst_800e(uint8_t route, uint32_t apt, uint8_t appr, uint8_t trans);
uint32_t udb_intf_rte_rqst_800f(uint8_t route, uint8_t leg, uint32_t entry, uint32_t exit);
// Departure: airport, its index, first segment kind and transition, last segment kind and
// transition, runway id (0x3FFFF none).
uint32_t udb_intf_rte_rqst_8010(uint8_t route, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1,
                                uint8_t kind2, uint8_t trans2, uint32_t rwy);
// Arrival: the same without a runway (the word 0x3FFFF in its place).
uint32_t udb_intf_rte_rqst_8011(uint8_t route, uint32_t apt, uint8_t proc, uint8_t kind1, uint8_t trans1,
                                uint8_t kind2, uint8_t trans2);
uint32_t udb_intf_rte_rqst_8012(uint8_t route, uint8_t leg, uint32_t id, uint8_t v);
// The route's name: up to 20 characters, sent terminated.
uint32_t udb_intf_rte_set_name(uint8_t route, const char* name21);
uint32_t udb_intf_rte_set_leg(uint8_t route, uint8_t leg, const uint8_t* leg48);

// Deletes every user waypoint whose identifier begins with "SAR-"; the number deleted. Stops at
// the first deletion the manager refuses.
uint32_t udb_intf_del_sar_wpts(void);
// The legs of a route from the first to the last whose fix identifier begins with "SAR-" (and the
// leg after them when it returns to the fix before them); first 255 and count 0 when none.
void udb_intf_get_rte_sar_span(uint8_t route, uint8_t* first, uint8_t* count);
}

// What the trainer tests' own processes do on a running unit, linked as a task library links the
// client library and the services' code: route 0 of the user database made of airports of the
// unit's aviation database and written into route 0's registry tag as the database manager
// stores it (the manager loads it at its start or when asked to reload the route, request
// 0x8019), and registry tags written and read.
#pragma once
#include <cstdint>

extern "C" {
// Resolves each identifier among the aviation database's airports and writes route 0 with one
// plain leg to each, in order. Runs on a kernel task of a started unit. 1 when written; 0 when an
// identifier names no airport or there are not 1 to 31 of them; the registry's error otherwise.
__attribute__((visibility("default"))) int32_t route0_fixture_write(const char* const* idents, uint32_t count);
// Route 0's leg count as the user database's clients read it (under the region's lock).
__attribute__((visibility("default"))) uint32_t route0_fixture_leg_cnt(void);
// The airport of the identifier in the unit's aviation database; 0x3FFFF when it holds none.
__attribute__((visibility("default"))) uint32_t fixture_apt_id(const char* ident);
// One route edit as the flight-plan and procedure pages make it through the user database's
// client, which sends its request to the database manager: 0x8001 copies route into route a; 0x8004 deletes
// leg a (0x800A as a user's change of its procedure); 0x8005 clears; 0x8006, 0x8008 and 0x8009
// remove the approach, departure and arrival; 0x800D inserts waypoint id before leg a (0x8012 as
// a user's change); 0x8014 names the route "TRAINER PLAN"; 0x801A replaces leg a by a plain leg
// to waypoint id; 0x800E loads approach a of airport id with
// transition b; 0x8010 and 0x8011 load departure or arrival a of airport id from its segment of
// kind k1 and transition b to its segment of kind k2 and transition 0. The manager's answer (4
// for a request not answered as asked).
__attribute__((visibility("default"))) uint32_t fixture_rte_rqst(uint16_t code, uint8_t route, uint8_t a, uint8_t b,
                                                                 uint32_t id, uint8_t k1, uint8_t k2);
// Route r's leg count as the user database's clients read it.
__attribute__((visibility("default"))) uint32_t fixture_rte_leg_cnt(uint8_t r);
// The navigation region's route state (0 none, 1 route), active leg (255 none), leg count and
// active waypoint as its clients read them (NAV_get_state).
__attribute__((visibility("default"))) void fixture_nav_route(uint8_t* state, uint8_t* leg, uint8_t* legs,
                                                              uint32_t* to_wpt);
// The waypoint and scheduled-message requests of the pages through their clients, each answered
// by the database manager; out[12]: creating "TRNR1" at 39 N 95 W (status), its position read
// back within 1e-8 rad (1), creating it again (status) with no id from the client (1), a comment (status), the
// rename to "TRNR2" (answer), found by its new identifier only (1), the deletion (status), gone
// (1); a scheduled message written after those in use (count grown by 1), read back (1), deleted
// (count as before: 1).
__attribute__((visibility("default"))) void fixture_wpt_schd_rqsts(uint32_t* out);
// A registry tag written or read whole: the registry's result (0 when done).
__attribute__((visibility("default"))) int32_t fixture_tag_write(uint32_t tag, const void* data, uint32_t size);
__attribute__((visibility("default"))) int32_t fixture_tag_read(uint32_t tag, void* buf, uint32_t size);
// The data-link receiver's weather region "/shr_mem/wyk12_xm_wx_intf.shr", owned by the calling
// process as the receiver's side owns it: made, filled with image (the region's whole 5,450,820
// bytes) and published. 1 when published; 0 when image is not of the region's size; -1 when the
// region cannot be made.
__attribute__((visibility("default"))) int32_t fixture_wx_publish(const uint8_t* image, uint32_t size);
// The data-link receiver counted among the units present (bit 0x800 of the units-present
// variable; only the privileged classes write it): the variable's value afterwards.
__attribute__((visibility("default"))) uint32_t fixture_datalink_present(void);
// A GPS receiver's state of a two-dimensional fix at (lat, lon), in radians, at rest, sent to the
// position task as I/O process C hands it on; renewed more often than every 3 s it keeps the
// fix. True once the position region shows it; false while the region is not there.
__attribute__((visibility("default"))) bool fixture_posn_fix(double lat, double lon);
// Packet store B's heading packet (96, the first attitude unit's heading in semicircles) stored
// valid at the kernel's present time under the store's semaphore, as I/O process B stores a
// packet received from the attitude unit (the unit has none). False while the store is not
// there or has no slot of the packet's size.
__attribute__((visibility("default"))) bool fixture_ahrs_hdg(int32_t hdg_scir);
// A packet of store C (I/O process C's) stored likewise: size bytes, exactly its slot's size.
// False while the store is not there, for an id without a slot or a size not its slot's.
__attribute__((visibility("default"))) bool fixture_store_c_pkt(uint16_t id, const void* data, uint32_t size);
// A configuration tag written with its backup, as the configuration loaders store one (a tag
// that the start restores from its backup keeps the value only so).
__attribute__((visibility("default"))) int32_t fixture_tag_write_bkup(uint32_t tag, const void* data, uint32_t size);
// The simulator's failure item (a byte of its failure flags, 0 .. 59) set working or failed, as
// the DEMO SETUP page's failure list sets it, with the change notice the simulation acts on.
// False for an item outside the flags.
__attribute__((visibility("default"))) bool fixture_demo_item_works(uint32_t item, bool works);
// A NAV receiver's active frequency (radio 2 NAV1, 3 NAV2; kHz) set as the navigation bar's swap
// sets it: stored as the active frequency and sent to the receiver as its tuned one.
__attribute__((visibility("default"))) void fixture_nav_tune(uint32_t radio, uint32_t khz);

}

// The recent-waypoint lists: the waypoints the pilot last selected, one short list per class and
// one for every class, each a ring of packed waypoint references, kept in registry tag 3124.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_RCNT_TAG = 3124,
  CDP_RCNT_TAG_SIZE = 912,
  CDP_RCNT_LISTS = 6,
  CDP_RCNT_ENTS = 16,              // entries of a list
  CDP_RCNT_ENT_SIZE = 8,           // a packed waypoint reference
  CDP_RCNT_LIST_SIZE = 152,        // entries, then the 24-byte ring descriptor
  CDP_RCNT_DESC_OFS = 128,
};

// List keys: the classes 0..4 and every class.
enum : uint8_t {
  CDP_RCNT_KEY_APT = 0,
  CDP_RCNT_KEY_INT = 1,
  CDP_RCNT_KEY_NDB = 2,
  CDP_RCNT_KEY_VOR = 3,
  CDP_RCNT_KEY_USR = 4,
  CDP_RCNT_KEY_ALL = 9,
};

extern "C" {
// Puts the waypoint at the head of its class list and of the every-class list (an equal entry
// moves to the head); nothing for 0x3FFFF, classes above 4 and "SAR-" user waypoints.
void cdp_rcnt_list_add(uint32_t id);
// The ids of list key, newest first (ids of CDP_RCNT_ENTS); entries whose waypoint no longer
// exists are dropped from the stored lists. A key that is not a list's is a fatal fault.
void cdp_rcnt_list_get_all(uint8_t key, uint32_t* ids, uint32_t* count);
// The number of entries stored in list key (none are resolved or dropped); 0 for a key that is
// not a list's and when the registry cannot be read.
uint32_t rcnt_list_cnt(uint8_t key);
// The number of entries of list key that still resolve (as cdp_rcnt_list_get_all gives them); 0
// for a key that is not a list's, which is not a fault here.
uint32_t cdp_rcnt_list_count(uint8_t key);
}

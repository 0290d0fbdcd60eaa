// The walk over an airport's procedure lists that the approach, arrival and departure readers
// share (adb_appr_utl.cpp): list starts, entries with the lookup cache, segments and their legs,
// and the procedure name texts.
#pragma once
#include <cstdint>

enum proc_list : uint8_t { PROC_APPR, PROC_ARVL, PROC_DPRT };

// One leg met by the walk over an entry's segments.
struct proc_leg {
  uint32_t seg, leg;           // indexes from 0
  bool seg_more;               // another segment follows this leg's segment
  uint8_t seg_kind;
  uint16_t seg_name;           // name index of the segment
  uint32_t ofst;               // the leg's offset
  uint8_t role;                // fix role
  float alt;                   // first altitude
};
// Called for each leg; false ends the walk.
typedef bool (*proc_leg_fn)(const proc_leg* l, void* ctx);

// Region 6 bytes, zero-filled and zeros on a failed read.
bool adb_proc_read(uint32_t ofst, uint32_t len, uint8_t* buf);
// Start of the list of flag bit of an airport; 0xFFFFFF when absent or not an airport.
uint32_t adb_proc_list_start(uint32_t apt, uint32_t bit);
// Offset of entry j of the list at start (the lookup cache serves repeated lookups); 0xFFFFFF
// when there is none, *short_list set when the list ended before entry j.
uint32_t adb_proc_list_ent(uint32_t start, uint32_t j, proc_list list, bool* short_list);
uint32_t adb_proc_list_cnt(uint32_t start, proc_list list);
// The offset of an entry's first segment header; 0xFFFFFF when its header is unusable.
uint32_t adb_proc_first_seg(uint32_t entry, proc_list list);
uint32_t adb_proc_seg_size(proc_list list);
// Walks the segments from the first segment header at seg; false when the walk broke off (an
// unreadable segment, an invalid leg, or fn said stop). *end gets the offset behind the last
// segment, *nseg the segments walked.
bool adb_proc_walk(uint32_t seg, proc_list list, proc_leg_fn fn, void* ctx, uint32_t* end, uint32_t* nseg);
// Name text i of section 12 into out (6 bytes), trailing blanks, underscores and NULs cut; empty
// for 0xFFFF or a missing record.
void adb_proc_name_txt(uint32_t i, char* out);
// Fills a transition record from the segment header at seg.
bool adb_proc_trans_rec(uint32_t seg, proc_list list, void* rec);
// Cuts trailing blanks, underscores and NULs of a text of at most n characters.
void adb_proc_trim(char* txt, uint32_t n);

// The aviation database's text and key codecs: identifiers packed as 6-bit codes of the
// identifier alphabet, SIXBIT texts, the 5-byte identifier key with its byte order, the 8-byte
// waypoint reference key that stored lists and routes keep, the prefix-coded name texts, one
// fixed-point angle conversion and the split of a route-leg point's id (the two words of
// section 76 are adb_upld_blk.h's).
#pragma once
#include <cstdint>

#include "adb_upld_blk.h"

enum : uint32_t {
  ADB_KEY_SIZE = 5,            // identifier key, byte 4 the lead byte
  ADB_IDENT_LEN = 6,           // characters of an identifier
  WPT_REF_KEY_SIZE = 8,        // waypoint reference key
  WPT_REF_RGN_LEN = 2,         // region code of a reference key
  ADB_TXT_CHUNK = 10,          // bytes a prefix-coded text is read in
};

extern "C" {
// ---- 6-bit packed fields ----
// k characters of the identifier alphabet unpacked from the field whose last byte is last,
// backwards; out gets k characters and no terminator.
void adb_txt_unpack_id6(const uint8_t* last, uint32_t k, char* out);
// Packs k characters of text (code = character - 32) backwards from last, keeping the
// neighbouring bits of shared bytes; a text shorter than k is padded with blanks.
void adb_txt_pack_sixbit(uint8_t* last, const char* text, uint32_t k);
// The 6-bit code of a character in the identifier alphabet, and the character of a code.
uint8_t adb_txt_id6_code(char c);
char adb_txt_id6_char(uint8_t code);

// ---- identifier key ----
// The 5-byte key of a text; a text longer than six characters is keyed as "______", a shorter
// one padded with blanks.
void adb_key_encode(const char* text, uint8_t* key);
// Compares n bytes of two keys from the given (highest) byte downwards: a and b point at the
// highest byte compared; -1, 0 or 1.
int32_t adb_key_cmp(const uint8_t* a, const uint8_t* b, uint32_t n);

// ---- prefix-coded texts ----
// The text at region-6 offset ofst from start_bit (7 = most significant) up to limit characters;
// *len gets the number of characters stored in out (the caller terminates the text).
void adb_txt_decode(uint32_t ofst, uint8_t start_bit, uint32_t limit, uint8_t* len, char* out);

// ---- waypoint reference key ----
// The 8-byte key of an identifier, a 2-character region code and a class; byte 0 bits 6-7 and
// byte 7 are left as they were.
void wpt_ref_key_build(const char* ident, const char* rgn, uint8_t cls, void* key);
// The key of a waypoint id; false (key unchanged) for an id that names no waypoint.
bool wpt_ref_key_of_id(uint32_t id, void* key);
// Identifier (char[7], trailing blanks, underscores and NULs cut), region code (char[3]) and
// class of a key.
void wpt_ref_key_parse(const void* key, char* ident, char* rgn, uint8_t* cls);
// The waypoint id of a key found by identifier, region and class; false (id 0x3FFFF) when none.
bool wpt_ref_key_find(const void* key, uint32_t* id);

// ---- small helpers ----
// (v >> (31 - b)) / 2^b * pi.
double adb_fix_to_rad(int32_t v, uint32_t b);
// The route (low byte) and leg (next byte) of a route-leg point's id.
void adb_wpt_split_leg_id(uint32_t id, uint8_t* route, uint8_t* leg);
}

// Text codecs of the aviation-database file as the dump tool reads them: bounded byte access
// to the file image, the identifier alphabet and SIXBIT fields packed backwards, and the
// prefix-coded name texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct adb_file {
  const uint8_t* p;
  size_t n;
};

// Bytes outside the file read as 0 (callers that care test adb_file_has first).
bool adb_file_has(const adb_file& f, uint64_t ofst, uint64_t len);
uint32_t adb_file_u8(const adb_file& f, uint64_t ofst);
uint32_t adb_file_u16(const adb_file& f, uint64_t ofst);
uint32_t adb_file_u24(const adb_file& f, uint64_t ofst);
uint32_t adb_file_u32(const adb_file& f, uint64_t ofst);
int32_t adb_file_i16(const adb_file& f, uint64_t ofst);

// The character of an identifier-alphabet code: blank 0, 'A'..'Z' 1..26, '0'..'9' 32..41,
// every other code the character of that value.
char adb_dump_id6_char(uint32_t code);

// k 6-bit codes packed from the byte at last_ofst backwards; the identifier alphabet or SIXBIT.
std::string adb_dump_unpack_id6(const adb_file& f, uint64_t last_ofst, uint32_t k);
std::string adb_dump_unpack_sixbit(const adb_file& f, uint64_t last_ofst, uint32_t k);

// The prefix-coded text at ofst from bit start_bit (7 = most significant), up to limit
// characters; *ended is set when an end code (or a pattern of no group) stopped it, and
// *cut when the file ended first.
std::string adb_dump_prefix_txt(const adb_file& f, uint64_t ofst, uint32_t start_bit, uint32_t limit,
                                bool* cut);

// A text between double quotes, bytes outside 0x20..0x7E and the quote and backslash as \xNN.
std::string adb_dump_quote(const std::string& s);

// Text cut at its first NUL, then trailing blanks, underscores and NULs cut.
std::string adb_dump_trim(const std::string& s);

// The magnetic model of the aviation database (section 81): a 52-byte header (description, part
// number, base year, degree, coefficient bytes and their CRC) and the model's coefficients, four
// floats each (g, h and their yearly changes). The client keeps a reference to the block, found
// at start; every accessor leaves its output untouched while there is none.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  ADB_IGRF_SEC = 81,
  ADB_IGRF_HDR_SIZE = 52,
  ADB_IGRF_HDR_RECS = 4,       // the header takes the first four 16-byte records
  ADB_IGRF_COEF_SIZE = 16,
  ADB_IGRF_DESC_SIZE = 23,
  ADB_IGRF_PN_SIZE = 13,
  ADB_IGRF_NONE = 0xFFFFFFFF,  // no block
};

// The header as it is stored.
struct adb_igrf_hdr {
  char desc[ADB_IGRF_DESC_SIZE];
  char part_nmbr[ADB_IGRF_PN_SIZE];
  float base_year;
  uint32_t harmonic;           // degree of the model
  uint32_t data_len;           // bytes of coefficients
  uint32_t crc;                // CRC-32Q of the coefficient bytes
};
static_assert(sizeof(adb_igrf_hdr) == ADB_IGRF_HDR_SIZE);
static_assert(offsetof(adb_igrf_hdr, base_year) == 36 && offsetof(adb_igrf_hdr, crc) == 48);

// The client's reference: the block's offset in region 6 and its coefficient count.
struct adb_igrf_ref {
  uint32_t ofst;               // ADB_IGRF_NONE without a block
  uint32_t coef_cnt;
};

extern "C" {
// Finds the block of the loaded database (none when the section is absent or shorter than its
// header says).
void adb_igrf_init(void);
void adb_igrf_get_ref(adb_igrf_ref* out);
void adb_igrf_set_ref(const adb_igrf_ref* ref);

bool ADB_get_igrf_hdr(adb_igrf_hdr* out);
bool ADB_get_igrf_base_year(float* out);
// Byte n of the block (header, then coefficients).
bool ADB_get_igrf_byte(uint8_t* out, uint32_t n);
// Coefficient n: four floats.
bool ADB_get_igrf_coef(float* out4, uint32_t n);
bool ADB_get_igrf_crc(uint32_t* out);
bool ADB_get_igrf_data_len(uint32_t* out);
// The description, NUL-ended within 23 characters.
bool ADB_get_igrf_file_desc(char* out);
bool ADB_get_igrf_harmonic(uint32_t* out);
// The part number, NUL-ended within 13 characters.
bool ADB_get_igrf_part_nmbr(char* out);
}

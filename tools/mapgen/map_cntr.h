// The map container writer: lays named subfiles out as a cluster-allocated container image with
// its header, directory of 512-byte entries and the trailing CRC register, as FORMAT.md
// describes. A build and test tool; it shares no code with the reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

struct cntr_file {
  std::string name;   // up to 8 characters, upper case
  std::string type;   // up to 3 characters
  std::vector<uint8_t> data;
  uint8_t flags = 0;
};

struct cntr_opts {
  bool dsd = false;              // "DSDIMG" instead of "DSKIMG"
  uint16_t blk_word = 0x0200;    // the u16 at 0x16
  uint8_t clstr_exp = 0;         // a cluster is 2^clstr_exp sectors
  uint8_t dir_start = 2;         // header 0x40 (0 puts the directory at sector 256)
  // Region sector of the image's first sector (the one with the signature); 0: sector 0. Above
  // 0 the region's sector 0 keeps only the fields 0x08..0x3F and the image follows at that sector.
  uint32_t img_base = 0;
  // Partition entry (0..3) that names img_base in sector 0; -1 writes no partition table.
  int part_entry = -1;
  bool signature = true;
  std::string desc;              // up to 50 characters: 20 at 0x49, the rest at 0x65
  uint16_t word_a = 0x0001;      // version: major byte (0x08), minor byte (0x09); 1.00
  uint16_t word_b = 0;           // month byte, year byte counted from 1900
  // 0x20 and 0x22: the period of an airport-diagram database, begin and end, each packed as
  // month << 12 | day << 7 | (year - 2000); 0 for none.
  uint16_t period[2] = {0, 0};
  // Clusters of the subfiles from the image's end backwards (not contiguous).
  bool backwards = false;
  bool crc = true;               // append the CRC register
};

// The whole region image; first_entry (when given) receives each file's first directory sector
// (image sector of its part-0 entry), in the order of files.
std::vector<uint8_t> write_cntr(const cntr_opts& opts, const std::vector<cntr_file>& files,
                                std::vector<uint32_t>* first_entry = nullptr);

// The CRC-32 register (reflected 0xEDB88320, started at all ones, no final inversion).
uint32_t crc_reg(const uint8_t* p, size_t n, uint32_t reg = 0xFFFFFFFFu);

}  // namespace mapgen

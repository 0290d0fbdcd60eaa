// Writers of the vector chart database's files: dBase III tables (and dBase IV memo files), the
// settings file charts.ini, the chart archive charts.bin with its zlib entries and its own
// CRC-32Q, and the check-value list crcfiles.txt; and the demo database of the trainer's data
// card, written into a folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace chartgen {

struct DbfField {
  std::string name;  // at most 10 characters
  char type;         // 'C' text, 'N' number, 'M' memo block number
  uint8_t len;
};
struct DbfTable {
  std::vector<DbfField> fields;
  std::vector<std::vector<std::string>> rows;  // each value blank-padded (numbers right-aligned)
  std::vector<bool> deleted;                   // rows marked deleted ('*'), when given
  bool memo = false;                           // version byte 0x8B (dBase IV with memo) instead of 0x03
};
std::vector<uint8_t> dbf_file(const DbfTable& t);

// A dBase IV memo file of 512-byte blocks; memos[i] starts at block first_blocks[i] (filled in).
std::vector<uint8_t> dbt_file(const std::vector<std::string>& memos, std::vector<uint32_t>* first_blocks);

std::string charts_ini(double begin_jd, double end_jd);

struct ArchiveEntry {
  std::string name;        // lower case, with its four-character extension
  std::vector<uint8_t> data;  // the entry before compression
  uint8_t unused = 0;      // byte 38
  uint8_t revision = 0;    // byte 39: bit 0 next revision, bit 1 until the next revision
};
// The archive: the begin date text at 16, the entries' zlib data, the directory sorted by name,
// the CRC-32Q of bytes 4 on in bytes 0-3.
std::vector<uint8_t> chart_archive(std::vector<ArchiveEntry> entries, const std::string& begin_text);

// One line "key,0xHEX" and a carriage return per (key, value).
std::string crc_list(const std::vector<std::pair<std::string, uint32_t>>& lines);

// A one-bit BMP picture of w x h pixels (pixel set where fn says so).
std::vector<uint8_t> mono_bmp(int w, int h, bool (*ink)(int x, int y));

// Writes the demo database into dir: "charts/" with its twelve files and "fonts/" with the
// listed faces copied from font_src (DejaVu faces renamed ".jtf"); false on a write failure.
bool write_demo_db(const std::string& dir, const std::string& font_src);

// The demo database's dates (Julian days) and its chart files.
double demo_begin_jd();
double demo_end_jd();
std::vector<uint8_t> demo_airport_chart();
// The one-bit picture that the airport diagram places ("kmcitwr.mpb").
std::vector<uint8_t> demo_tower_picture();
// The corners of the airport diagram's main area (degrees): the field's outline spans them.
double demo_airport_south();
double demo_airport_west();
double demo_airport_north();
double demo_airport_east();

}  // namespace chartgen

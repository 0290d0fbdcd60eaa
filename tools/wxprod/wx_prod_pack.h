// Packs raw METAR and TAF reports into data-link weather products: block 0 holds one station
// record per report (77 bytes for a METAR with its decoded fields, 12 bytes for a TAF), block 1
// the texts the records point into; the record count is the unsigned 16-bit at data offset 3.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wxprod {

enum : uint32_t { METAR_REC = 77, TAF_REC = 12, BLK0 = 8 };

// A product's data with the offsets of its blocks (block 1 relative to block 0).
struct product {
  std::vector<uint8_t> data;
  uint32_t blk0 = BLK0, blk1 = 0;
};

// The fields of one METAR station record as decoded from its report.
struct metar_fields {
  std::string ident;
  uint8_t decoded = 1;
  uint8_t wind_dir = 255;         // tens of degrees; 255 variable
  uint8_t wind_spd = 255, gust = 0;
  std::string vis;                // the visibility group(s) as written
  std::vector<uint8_t> codes;     // weather codes, at most 12
  struct layer {
    uint16_t base;                // hundreds of feet
    uint8_t cover, type;
  };
  std::vector<layer> layers;      // at most 4
  int16_t temp = 0, dewp = 0;
  uint8_t alt_in = 0, alt_hund = 255;   // hundredths 100 or more: none
};

// Decodes a raw METAR report; false with a reason for a report without a station.
bool decode_metar(const std::string& raw, metar_fields* out, std::string* err);
// The station identifier of a raw TAF report ("TAF", "AMD" and "COR" skipped).
std::string taf_station(const std::string& raw);
// The products of the reports (decoded records for the METARs).
bool pack_metar(const std::vector<std::string>& raws, product* out, std::string* err);
bool pack_taf(const std::vector<std::string>& raws, product* out, std::string* err);

}  // namespace wxprod

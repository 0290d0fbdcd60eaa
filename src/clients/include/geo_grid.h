// Map grids on the datum's ellipsoid: UTM and UPS coordinates of a position and back, their MGRS
// form (100 km square letters and 5-digit values), the UTM zone and band of a position, and the
// meridian arc. Positions are radians, latitude first.
#pragma once
#include <cstddef>
#include <cstdint>

// A grid position. UTM: zone 1..60, band 'C'..'X'; UPS: zone 0, band 'A', 'B' (south) or 'Y', 'Z'
// (north). In MGRS form the two letters hold the 100 km square and the values the metres within
// it; otherwise the letters are "__". GEO_GRID_INVALID in a value marks a failed conversion.
// The metres are doubles: northings reach 10 000 km, where a float keeps only whole or half
// metres and the printed metre would be off by one.
struct geo_grid {
  uint8_t zone;
  char band;
  char col;
  char row;
  double east;   // metres
  double nrth;   // metres
};
static_assert(offsetof(geo_grid, col) == 2 && offsetof(geo_grid, east) == 8 && offsetof(geo_grid, nrth) == 16);

constexpr double GEO_GRID_INVALID = 1e25;

extern "C" {
// ---- letters ----
// Letter n (1-based) of "ABCDEFGHJKLMNPQRSTUVWXYZ"; below 1 'A', above 24 'Z'.
char geo_ltr24(int32_t n);
// The 0-based index of the letter in the 24 letters; 24 when it is not one of them.
int32_t geo_ltr24_idx(char c);
// Letter n (0-based) of the polar column letters "ABCFGHJKLPQRSTUXYZ"; negative 'A', above 17 'Z'.
char geo_ltr18(int32_t n);
// The 0-based index of the letter in the 18 letters; 18 when it is not one of them.
int32_t geo_ltr18_idx(char c);

// ---- zones and the meridian arc ----
// The UTM zone and band of the position and its longitude from the zone's central meridian
// (radians); any output may be null.
void geo_utm_zone(const double* posn, uint8_t* zone, char* band, double* dlon);
// The meridian arc from the equator to the latitude, with its sine and cosine given.
double geo_mrdn_arc(double lat, double sin_lat, double cos_lat);
// The MGRS row offset of the zone: 5 for even zones, 0 for odd ones.
int32_t geo_mgrs_row_ofst(int32_t zone);

// ---- UTM and UPS ----
void geo_utm_fwd(const double* posn, geo_grid* out);
void geo_ups_fwd(const double* posn, geo_grid* out);
void geo_utm_inv(const geo_grid* grid, double* posn);
void geo_ups_inv(const geo_grid* grid, double* posn);

// ---- MGRS (in place: full metres and "__" to square letters and 5-digit values, and back) ----
void geo_utm_to_mgrs(geo_grid* grid);
void geo_ups_to_mgrs(geo_grid* grid);
void geo_mgrs_to_utm(geo_grid* grid);
void geo_mgrs_to_ups(geo_grid* grid);
}

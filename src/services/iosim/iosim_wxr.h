// The simulated weather radar (bus address 0x400): its status "DRU_STATUS" (206) four times a
// second and its returns "DRU_WTHR_DATA" (209), one run-length coded radial at a time, sweeping
// forth and back over its sector in the commanded mode, scan profile, range, tilt, bearing, gain
// and stabilisation, which it takes from the command packet "DRU_RDR_CMD" (207) that I/O process C
// keeps in its store. It paints the simulated storm cell that the lightning sensor reports. It
// runs only while a radar configuration with 500 to 600 range bins is stored; a failed radar
// (failure item 24) sends nothing.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_pkt.h"

enum : uint32_t {
  IOSIM_FAIL_WXR = 24,
  IOSIM_WXR_STS_MS = 250,
  IOSIM_WXR_SWEEP_MS = 2000,    // one sweep over the whole sector
  IOSIM_WXR_PKT_STS = 206,
  IOSIM_WXR_PKT_CMD = 207,
  IOSIM_WXR_PKT_RADIAL = 209,
  IOSIM_WXR_STS_SIZE = 52,
  IOSIM_WXR_CMD_SIZE = 28,
  IOSIM_WXR_HDR = 20,
  IOSIM_WXR_RADIAL_MAX = 1044,
  IOSIM_WXR_BINS_MIN = 500,
  IOSIM_WXR_BINS_MAX = 600,
};

// Radar modes.
enum : uint8_t {
  IOSIM_WXR_GROUND = 3,
  IOSIM_WXR_STBY = 6,
  IOSIM_WXR_TEST = 7,
  IOSIM_WXR_WX = 8,
  IOSIM_WXR_OFF = 9,
};

// The radar's settings, as its status reports them.
struct iosim_wxr_set {
  uint8_t mode, profile, sector, stab, range;   // range: the code x 2.5 NM
  int16_t bearing, tilt, gain;                  // binary angles (65536 a turn); gain in 1/16
};

struct iosim_wxr {
  iosim_wxr_set set;
  uint16_t bins;            // range bins of a radial (the stored configuration's word 1)
  double cell_lat, cell_lon;
  uint32_t sts_ms;          // the kernel's time of the last status
  uint32_t sweep_ms;        // start of the present sweep
  uint16_t next;            // the next radial of the present sweep (from its start)
  bool back;                // the present sweep runs from the last radial to the first
  uint32_t radials;         // radials sent so far
};

extern "C" {
// The radar at its start: in weather mode, horizontal scan over the full sector, 40 NM, tilt 0,
// stabilised, calibrated gain; bins from the stored configuration (0 when none is stored: the
// radar stays silent); the cell at (cell_lat, cell_lon).
void iosim_wxr_start(iosim_wxr* w, uint16_t bins, double cell_lat, double cell_lon, uint32_t now);
// Takes the command record's changed fields (a value outside its field's range changes nothing).
void iosim_wxr_cmd(iosim_wxr* w, const uint8_t cmd[IOSIM_WXR_CMD_SIZE]);
// The status record of the present settings.
void iosim_wxr_sts(const iosim_wxr* w, uint8_t out[IOSIM_WXR_STS_SIZE]);
// The reflectivity (dBZ) of the storm whose cell's centre is at (cell_lat, cell_lon) at a point
// (rad) and height (m above mean sea level).
double iosim_storm_dbz(double cell_lat, double cell_lon, double lat, double lon, double h);
// Radial i's packet (header and run-length coded returns) as seen from the aircraft: its size.
uint16_t iosim_wxr_radial(const iosim_wxr* w, const iosim_fdm* f, uint16_t i, uint8_t out[IOSIM_WXR_RADIAL_MAX]);
// The radials of the sector (257 horizontal, 167 vertical).
uint16_t iosim_wxr_count(const iosim_wxr* w);
// Every step: reads the command packet, puts the status every 250 ms and the radials the sweep
// has reached since the last step.
void iosim_put_wxr(iosim_puts* p, iosim_wxr* w, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}

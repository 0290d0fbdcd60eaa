// Whether the airport-terrain database is configured: its flash region is there and ready.
#pragma once

extern "C" {
// True when the airport-terrain database's region (flash region 23) reports state 0.
bool TDB_apt_terrain_config(void);
}

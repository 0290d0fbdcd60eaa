// The raster source's background check of the chart archives.
#pragma once
#include <cstdint>

#include "fil_zip.h"
#include "tpc_rgn.h"

extern "C" {
// Reads and verifies the entries first..last of the archive under the zip library's buffer
// semaphore (10); ERR_OK or the first failure.
int32_t fil_zip_check_entries(fil_zip_arch* a, int32_t first, int32_t last);
// Forgets the archive state of the last check and reads the check settings (register 17).
void cht_tpc_chk_reset(void);
// One chart in pass 1 (time stamps) or 2 (archives); 0 or the failure (-15 for a missing
// archive or member, or a stamp that differs).
int32_t cht_tpc_chk_chrt(const tpc_apt_rec* apt, const tpc_chrt_rec* rec, uint32_t pass);
// Both passes over every chart; 0 or the first failure.
int32_t cht_tpc_chk_db(void);
// Operation 0: the check when one is requested; the database-error alert when it fails.
void cht_tpc_bkgd(void);
}

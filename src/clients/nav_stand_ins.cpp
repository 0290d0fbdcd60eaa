// Least form of the navigation data getter that the database header needs until the navigation
// data client carries it: the SBAS provider bits at 8 of the navigation region, 1 while the
// region is missing or stale.
#include "nav_intf_rqst.h"
#include "utl_bytes.h"

extern "C" uint16_t nav_intf_get_sbas_bits(void) {
  if (!nav_intf_is_fresh()) return 1;
  return utl_get_le16(static_cast<const uint8_t*>(nav_intf_data) + NAV_INTF_SBAS_OFST);
}

// The packet lists' sources: the tuned-station record of a NAV receiver without a station names
// no station where its readers look for the id.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_pkt_lists.h"
#include "utl_bytes.h"

namespace {

TEST(iop_pkt_lists, NavReceiverWithoutAStationNamesNoneAtTheStationId) {
  for (const uint32_t rcvr : {2u, 3u}) {
    SCOPED_TRACE(rcvr);
    uint8_t rec[68];
    std::memset(rec, 0xA5, sizeof rec);
    EXPECT_FALSE(iop_vlc_get_nav_data(rcvr, rec));
    EXPECT_EQ(utl_get_le32(rec + 56), 0x3FFFFu);
    // Everything else is cleared, the identifier text too.
    uint8_t rest[68] = {};
    std::memcpy(rest + 56, rec + 56, 4);
    EXPECT_EQ(std::memcmp(rec, rest, sizeof rec), 0);
  }
}

}  // namespace

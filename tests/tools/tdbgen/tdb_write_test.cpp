// The terrain database writer's header record, read back by the unit's database-header reader:
// part number, revision, board code and dates of each of the three databases; the CRC register
// made again; refused part numbers, revisions and dates.
#include <zlib.h>

#include <stdexcept>
#include <string>

#include "hwm_usr.h"
#include "../../display/tdb/tdb_fixture.h"
#include "tdb_write.h"

namespace {

using namespace tdbt;

// Checks the header record by a round trip: set_header_record stamps it into a freshly built
// obstacle image, kf::rgn_set puts the image in a region, and hdr_read asks hwm_get_db_hdr for the
// fields. One test leaves the record out, and one passes refused values and checks that the image
// is unchanged. The region has to be set before the read, and stamping alters the image, so each
// case builds its own.
struct hdr_read {
  char part[32], rev[8], serial[20], desc[40], code[5];
  // Zeroed, unlike the text buffers, so a date that the reader leaves alone shows as year 0, which
  // the round-trip test expects for records 0 and 2.
  hwm_prod_date first{}, last{};
  uint32_t read(uint32_t rec) {
    return hwm_get_db_hdr(rec, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc, sizeof desc, &first,
                          &last, code, sizeof code);
  }
};

std::vector<uint8_t> small_obstacle_db() {
  tdbgen::obstacle_spec s;
  s.cell_h = s.cell_w = 90 * tdbgen::UNITS_PER_DEG;
  return tdbgen::write_obstacles(s);
}

bool crc_whole(const std::vector<uint8_t>& db) {
  // The last four bytes are the CRC. Made again from the rest they must match, so a header change
  // that leaves the old CRC behind fails here.
  std::vector<uint8_t> body(db.begin(), db.end() - 4);
  tdbgen::append_crc(body);
  return body == db;
}

using TdbWrite = TdbTest;

TEST_F(TdbWrite, TheHeaderRecordReadsBackWithItsBoardCodeAndDates) {
  const struct {
    // The three images are built alike, so the different board codes expected do not come from the
    // image.
    uint32_t rec, rgn;
    const char* code;
  } dbs[] = {{0, RGN_TERRAIN, "04T1"}, {1, RGN_OBST, "04B1"}, {2, RGN_APT, "04A1"}};
  for (const auto& d : dbs) {
    std::vector<uint8_t> db = small_obstacle_db();
    tdbgen::set_header_record(db, {"DEMO-PART-7", "2.00", {2026, 1, 2}, {2099, 12, 31}});
    EXPECT_TRUE(crc_whole(db));
    kf::rgn_set(d.rgn, as_bytes(db));
    hdr_read h;
    ASSERT_EQ(h.read(d.rec), 0u) << d.rec;
    EXPECT_STREQ(h.part, "DEMO-PART-7");
    EXPECT_STREQ(h.rev, "2.00");
    EXPECT_STREQ(h.desc, "DEMO DATA - NOT FOR NAVIGATION");
    EXPECT_STREQ(h.code, d.code);
    EXPECT_EQ(h.first.year, 2026);
    EXPECT_EQ(h.first.month, 1);
    EXPECT_EQ(h.first.day, 2);
    // Only the obstacle database's record has the period's end.
    EXPECT_EQ(h.last.year, d.rec == 1 ? 2099 : 0);
  }
  // A revision before 2.00 has no board code.
  std::vector<uint8_t> db = small_obstacle_db();
  tdbgen::set_header_record(db, {"P", "1.10", {2026, 1, 1}, {}});
  kf::rgn_set(RGN_TERRAIN, as_bytes(db));
  hdr_read h;
  ASSERT_EQ(h.read(0), 0u);
  EXPECT_STREQ(h.code, "____");
}

TEST_F(TdbWrite, ADatabaseWithoutAHeaderRecordNamesNoPartNorRevision) {
  kf::rgn_set(RGN_OBST, as_bytes(small_obstacle_db()));
  hdr_read h;
  ASSERT_EQ(h.read(1), 0u);
  EXPECT_STREQ(h.part, "");
  EXPECT_STREQ(h.rev, "");
  EXPECT_STREQ(h.desc, "DEMO DATA - NOT FOR NAVIGATION");
}

TEST_F(TdbWrite, PartRevisionAndDatesOutOfRangeAreRefused) {
  const tdbgen::db_header bad[] = {
      {"", "2.00", {2026, 1, 1}, {}},
      {std::string(32, 'P'), "2.00", {2026, 1, 1}, {}},
      {"P", "", {2026, 1, 1}, {}},
      {"P", "2.000x", {2026, 1, 1}, {}},
      {"P", "2.01", {2026, 1, 1}, {}},       // needs a board-code record
      {"P", "2.00", {2026, 2, 29}, {}},      // not a leap year
      {"P", "2.00", {1989, 12, 31}, {}},
      {"P", "2.00", {}, {}},
      {"P", "2.00", {2026, 1, 1}, {2026, 13, 1}},
  };
  for (const auto& h : bad) {
    std::vector<uint8_t> db = small_obstacle_db();
    const std::vector<uint8_t> before = db;
    EXPECT_THROW(tdbgen::set_header_record(db, h), std::invalid_argument) << h.part << " " << h.rev;
    // A refusal may not leave a partly written record behind.
    EXPECT_EQ(db, before);
  }
  std::vector<uint8_t> db = small_obstacle_db();
  // The longest part number accepted: 31 characters and a terminator fill the 32-byte buffer in
  // hdr_read.
  EXPECT_NO_THROW(tdbgen::set_header_record(db, {std::string(31, 'P'), "2.00", {2024, 2, 29}, {}}));
  std::vector<uint8_t> tiny(100);
  EXPECT_THROW(tdbgen::set_header_record(tiny, {"P", "2.00", {2026, 1, 1}, {}}), std::invalid_argument);
}

}  // namespace

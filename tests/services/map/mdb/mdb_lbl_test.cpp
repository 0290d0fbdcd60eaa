// Map label texts on the kernel test double: the six-bit, seven-bit and eight-bit codings with
// their end conditions and escapes, the marker options (second names, prefix codes, short forms),
// offsets out of range, labels running past the label data, and texts cut to the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_lbl.h"
#include "map_tile.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mdb_tile.h"
#include "mdb_lst_support.h"

namespace {

// Each test builds a one-tile image with labels(), which opens it in ctx, and then reads label
// offsets through text(). The context is zeroed before first use, and TearDown closes it and
// checks that no task still holds the image semaphore.
class MdbLblTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override {
    // The shaping is global to the label reader, so a test that fails before its own reset must
    // not pass it on to the next.
    mdb_lbl_set_shaping(nullptr);
    mdb_tile_close(&ctx);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // A tile whose label data are the bytes (offset 0 stands for no label, so they start at 1).
  void labels(uint8_t coding, const std::vector<uint8_t>& data, uint8_t shift = 0) {
    mapgen::tile_desc d;
    d.levels = {{0, 24, false}};
    d.subdivs = {mapgen::tile_subdiv{0, 0, 0, 1, 1, true, 0, {}}};
    d.lbl_coding = coding;
    d.lbl_shift = shift;
    // The leading zero byte takes offset 0, so the first byte of the caller's data is at offset 1.
    d.lbl_data = {0};
    d.lbl_data.insert(d.lbl_data.end(), data.begin(), data.end());
    const mapgen::tile_files t = mapgen::write_tile(d);
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, {{"L", "TRE", t.tre, 0}, {"L", "LBL", t.lbl, 0}, {"L", "RGN", t.rgn, 0}}, &first));
    // The region status has to be refreshed after the new image is set and before the tile is
    // opened from it.
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE] = {};
    // The record starts with six 16-bit file hints, low byte first. 0xFF marks the slots of files
    // that this tile does not have.
    memset(rec, 0xFF, 12);
    rec[2 * MDB_HINT_TRE] = static_cast<uint8_t>(first[0]);
    rec[2 * MDB_HINT_LBL] = static_cast<uint8_t>(first[1]);
    rec[2 * MDB_HINT_RGN] = static_cast<uint8_t>(first[2]);
    // Clearing the high bytes of slots 0 to 2 completes the three hints, which relies on TRE, LBL
    // and RGN having those slots and on start values below 256.
    for (int i = 0; i < 3; ++i) rec[2 * i + 1] = 0;
    ASSERT_TRUE(lst_put_tile0(rec));
    ASSERT_EQ(mdb_tile_open(&ctx, "0:????????", "", 0), 0);
  }
  // Reads one label and checks the return code against want. The buffer is filled with 'x' first,
  // so an expected empty text shows that the reader wrote a terminator even when it returned an
  // error. The len argument must not exceed the 300 bytes.
  std::string text(uint32_t ofst, uint32_t opts = 0, uint16_t len = 64, int32_t want = 0) {
    char buf[300];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(mdb_lbl_text(&ctx, ofst, buf, len, opts), want) << "offset " << ofst << " options 0x" << std::hex << opts;
    return std::string(buf);
  }
  mdb_tile_ctx ctx;
};

// Takes a std::string so that zero bytes added with + '\0' are kept as label ends.
std::vector<uint8_t> b(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST_F(MdbLblTest, SixBitEndsOnTheTopBitsOfTheNextValue) {
  // The bits are 000001 000010 11 00: A is 1, B is 2, and the two set bits that follow already say
  // that the next value is 48 or more, which ends the label.
  labels(6, {0x04, 0x2C});   // the label data end here: a third byte read would run past them
  EXPECT_EQ(text(1), "AB");
}

TEST_F(MdbLblTest, SixBitCharacterSets) {
  // "a1:" as values 27 1 (second set a), 33 ('1'), 28 26 (third set ':'), then 63 (end).
  const uint32_t v[] = {27, 1, 33, 28, 26, 63, 0, 0};
  std::vector<uint8_t> d;
  for (int i = 0; i < 8; i += 4) {
    // Four six-bit values fill three bytes, first value in the top bits: 27, 1, 33, 28 become 0x6C
    // 0x18 0x5C.
    const uint32_t w = (v[i] << 18) | (v[i + 1] << 12) | (v[i + 2] << 6) | v[i + 3];
    d.insert(d.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
  }
  labels(6, d);
  EXPECT_EQ(text(1), "a1:");
}

TEST_F(MdbLblTest, EightBitEscapesAndBlanks) {
  // 0x07 drops itself and the two bytes after it. These are letters here, so a reader that skipped
  // too little would return more than "AB".
  std::vector<uint8_t> d = {'A', 0x07, 0x41, 0x42, 'B', 0};                       // offset 1
  for (int x : {0x07, 1, 2, int('C'), 0x07, 3, 4, 0x07, 5, 6, int('D'), 0}) d.push_back(uint8_t(x));   // offset 7
  for (int x : {int('E'), 0x09, int('F'), 0}) d.push_back(uint8_t(x));                           // offset 19
  for (char x : {'G', 'H'}) d.push_back(uint8_t(x));                                   // offset 23: no end
  labels(9, d);
  EXPECT_EQ(text(1), "AB");
  EXPECT_EQ(text(7, 0, 64, 2), "") << "a third escape";
  EXPECT_EQ(text(19), "E F");
  EXPECT_EQ(text(23, 0, 64, 1), "") << "a label running past the label data";
}

TEST_F(MdbLblTest, SevenBitEndsOnBitSeven) {
  // The byte with bit 7 set is still part of the text, so R is kept and X is not reached; 0x0A
  // reads as a blank.
  labels(7, {'N', 'O', 0x0A, 'R' | 0x80, 'X'});
  EXPECT_EQ(text(1), "NO R");
}

TEST_F(MdbLblTest, OffsetsAndCodings) {
  // With the zero byte in front the data are 9 bytes long. Offsets are shifted left by 1, so 3
  // reaches byte 6, the E, and 5 would reach byte 10, past the end.
  labels(9, b(std::string("ABCD") + '\0' + "EF" + '\0'), 1);
  EXPECT_EQ(text(0), "") << "no label";
  EXPECT_EQ(text(MDB_LBL_NONE, 0, 64, 3), "");
  EXPECT_EQ(text(3), "EF") << "offset 3 at byte 6 with the shift of 1";
  EXPECT_EQ(text(5, 0, 64, 3), "") << "past the label data";
  // The open tile is closed before labels() replaces the image and opens the same context again.
  mdb_tile_close(&ctx);
  labels(8, b(std::string("ABC") + '\0'));
  EXPECT_EQ(text(1), "") << "coding 8 is not read";
}

TEST_F(MdbLblTest, SecondNamesAndPrefixCodes) {
  std::vector<uint8_t> d = b(std::string("NORTH\x1dSOUTH") + '\0');   // offset 1
  d.push_back(0x01);                                                   // offset 13
  for (char c : std::string("95")) d.push_back(static_cast<uint8_t>(c));
  d.push_back(0);
  for (char c : std::string("MAIN")) d.push_back(static_cast<uint8_t>(c));   // offset 17
  d.push_back(0);
  labels(9, d);
  // Without options the text stops at the 0x1D between the two names; the raw option keeps the
  // marker and both names.
  EXPECT_EQ(text(1), "NORTH");
  EXPECT_EQ(text(1, MDB_LBL_SECOND), "SOUTH");
  EXPECT_EQ(text(1, MDB_LBL_ONLY_SECOND), "SOUTH");
  EXPECT_EQ(text(17, MDB_LBL_ONLY_SECOND), "") << "no second name";
  EXPECT_EQ(text(1, MDB_LBL_RAW), "NORTH\x1dSOUTH");

  // The "?" for other codes would show up in the text if the reader passed anything but the stored
  // byte 1.
  static const mdb_lbl_shaping shaping = {[](uint8_t code) { return code == 1 ? "I-" : "?"; },
                                          [](char*, uint32_t, bool) {}};
  mdb_lbl_set_shaping(&shaping);
  EXPECT_EQ(text(13, MDB_LBL_PREFIX), "I-95");
  EXPECT_EQ(text(13, MDB_LBL_PREFIX | MDB_LBL_SHORT), "95");
  mdb_lbl_set_shaping(nullptr);
  EXPECT_EQ(text(13, MDB_LBL_PREFIX), "95") << "without the shaping the prefix passes as nothing";
}

TEST_F(MdbLblTest, ShortFormsAndMarkers) {
  std::vector<uint8_t> d = b(std::string("THE \x1eMAIN\x1f STREET") + '\0');   // offset 1
  // The first label takes 18 bytes from offset 1, so the second starts at 19; the extra 1 is the
  // zero byte that labels() puts in front.
  const uint32_t second = static_cast<uint32_t>(d.size()) + 1;
  for (char c : std::string("OLD\x1c ROAD\x1b X")) d.push_back(static_cast<uint8_t>(c));
  d.push_back(0);
  labels(9, d);
  EXPECT_EQ(text(1, MDB_LBL_SHORT), "MAIN");
  EXPECT_EQ(text(1), "THE  MAIN  STREET") << "0x1E and 0x1F become blanks";
  EXPECT_EQ(text(second, MDB_LBL_SHORT), "OLD") << "an end marker first cuts the text";
  EXPECT_EQ(text(second), "OLD ROAD X") << "0x1B and 0x1C are removed";
}

TEST_F(MdbLblTest, TextsAreCutToTheBuffer) {
  labels(9, b(std::string("ABCDEFGHIJ") + '\0'));
  // The length includes the terminator: 5 leaves room for four characters and 1 for none. A cut
  // text still returns 0.
  EXPECT_EQ(text(1, 0, 5), "ABCD");
  EXPECT_EQ(text(1, 0, 1), "");
}

}  // namespace

namespace {

// Every character the six-bit coding holds, written by the label encoder and read back raw.
TEST_F(MdbLblTest, EncoderTextsOfEveryCharacterReadBack) {
  std::string all = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz`{|}~@:;<=>?[\\]^_\xB0";
  for (char c = 0x21; c <= 0x2F; ++c) all += c;
  // Lengths 1 to 4 put the end of the label at each position within a group of four six-bit
  // values. The 96 characters of the full set are split into 60 and 36.
  const std::vector<std::string> texts = {"A", "AB", "ABC", "ABCD", "KANSAS CITY", "O'FALLON", "ST. JOSEPH",
                                          std::string("\x01") + "70", all.substr(0, 60), all.substr(60)};
  mapgen::lbl_table tbl(6);
  std::vector<uint32_t> at;
  for (const std::string& t : texts) at.push_back(tbl.add(t));
  EXPECT_EQ(tbl.add(texts[4]), at[4]) << "a text stored again takes its first offset";
  EXPECT_EQ(tbl.add(""), 0u);
  // The table has its own first byte for offset 0. It is dropped because labels() adds one, and so
  // the offsets in at stay right.
  std::vector<uint8_t> data(tbl.data().begin() + 1, tbl.data().end());
  labels(6, data);
  // Read raw so that the prefix code 0x01 comes back as a byte and no marker handling changes the
  // text.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(text(at[i], MDB_LBL_RAW, 200), texts[i]) << i;
  EXPECT_THROW(mapgen::encode_six_bit("\x07"), std::runtime_error);
}

}  // namespace

// The data concentrators' configuration handler, the format-information tables, the
// engine/airframe and discrete data tables, and the block addressing of the engine/airframe
// units' stored configuration.
#include "iop_qun_cnfg_intf.h"

#include "clients_fixture.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_eau_data_tbl.h"
#include "iop_frmt_info_tbl.h"
#include "iop_zok_cnfg_utl.h"

namespace {

// Declares the two concentrators' configuration packets, 226 for unit 25 and 227 for unit 26, but
// stores neither a packet nor a record. Each test adds just the copy it needs and can count on the
// other being absent. The tests of the fixed tables use the fixture only for its clean logs and
// fatal records.
class QunCnfg : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(100);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{226, 1024, 0, 0}, {227, 1024, 0, 0}}), nullptr);
  }
  // The handler gets the address of a single byte, so this helper suits only codes that take one
  // input.
  static bool ask(uint32_t unit, uint8_t src, uint8_t code, uint8_t in, void* out, uint32_t size = 16) {
    return iop_qun_cnfg_hndlr(unit, src, code, &in, out, size);
  }
};

TEST_F(QunCnfg, ChannelsAreNumberedFrom17AndOtherChannelsAreFatal) {
  kf::bytes rec(1024, 0);
  // The row is the channel less 17, with 4 bytes a row and the format in byte 1. Channel 17 is row
  // 0, and channel 56 is row 39 with its format at byte 157. The table ends at 160, where the next
  // one starts.
  rec[1] = 20;              // channel 17: format 20
  rec[4 * 39 + 1] = 21;     // channel 56: format 21, not usable
  uint16_t id = 456;
  // Entries here are 16 bytes from offset 160 with the id at byte 2, so entry 44 has its id at
  // 866. It is the last entry, as the table ends at 880.
  memcpy(&rec[160 + 16 * 44 + 2], &id, 2);
  // Rows of 8 bytes from offset 880: row 15 starts at 1000 and is the last before the fuel type
  // byte at 1008.
  rec[880 + 8 * 15] = 0x15;
  kf::reg_set(6281, rec);   // concentrator 1: unit id 26
  uint8_t out[16] = {};
  EXPECT_TRUE(ask(26, 1, 2, 17, out));
  EXPECT_EQ(out[1], 20);
  EXPECT_FALSE(ask(26, 1, 2, 56, out));
  EXPECT_TRUE(ask(26, 1, 3, 44, out));
  EXPECT_TRUE(ask(26, 1, 1, 15, out));
  EXPECT_EQ(out[0], 0x15);
  EXPECT_TRUE(kf::kills().empty());

  // Channels 16 and 57 lie just outside 17 to 56. Without the lower check, channel 16 would become
  // row -1.
  EXPECT_FALSE(ask(26, 1, 2, 16, out));
  EXPECT_FALSE(ask(26, 1, 2, 57, out));
  EXPECT_FALSE(ask(26, 0, 2, 16, out));
  EXPECT_FALSE(ask(26, 1, 3, 45, out));
  // The stored copy answers true and still leaves a fatal record, so a true answer alone does not
  // prove that the input was in range. The reported copy refuses the same row.
  EXPECT_TRUE(ask(26, 1, 1, 16, out)) << "code 1 checks its row after reading";
  EXPECT_FALSE(ask(26, 0, 1, 16, out));
  // One record for each of the six calls, in call order. The stored and reported copies report the
  // same bad input from different places.
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iop_qun_cnfg_intf 340", "iop_qun_cnfg_intf 340",
                                               "iop_qun_cnfg_intf 284", "iop_qun_cnfg_intf 494",
                                               "iop_qun_cnfg_intf 227", "iop_qun_cnfg_intf 169"}));
}

TEST_F(QunCnfg, ReportedAnswersFollowThePacketAndOtherUnitsOrCodesFail) {
  kf::bytes pkt(1024, 0);
  // A stored format of 21 is already refused, but the reported copy is passed on without the
  // usability test, so 99 must come through.
  pkt[1] = 99;
  kf::iop_store_pkt(kf::IOP_STORE_B, 226, pkt);
  uint8_t out[16] = {};
  EXPECT_TRUE(ask(25, 0, 2, 17, out));
  EXPECT_EQ(out[1], 99);
  EXPECT_FALSE(ask(26, 0, 2, 17, out)) << "no packet 227";
  // The buffer still held 99 from the call before, so 0 shows that a failed read clears the
  // answer.
  EXPECT_EQ(out[1], 0);
  EXPECT_FALSE(ask(25, 1, 2, 17, out)) << "no stored record";
  EXPECT_FALSE(ask(24, 1, 2, 17, out));
  EXPECT_FALSE(ask(25, 1, 4, 0, out));
  // An entry of code 3 takes 16 bytes, so a buffer of 15 is refused even before a record exists.
  EXPECT_FALSE(ask(25, 1, 3, 0, out, 15));
  std::vector<std::string> l = logged();
  // Unit 24, code 4 and the short buffer are logged. The missing packet and the missing record are
  // not, since data that has not arrived is no caller's error.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "iop_qun_data_intf 134");
  EXPECT_EQ(l[1], "iop_qun_cnfg_intf 830");
  EXPECT_FALSE(iop_qun_cnfg_get_pkt(2, out));
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_qun_cnfg_intf 891"});
}

// The fuel type is byte 1008 of a concentrator's reported configuration; a unit index past the
// last, or one whose packet cannot be read, gives 0 without a report.
TEST_F(QunCnfg, FuelTypeIsTheReportedByteOrZero) {
  kf::bytes pkt(1024, 0);
  pkt[1008] = 3;
  kf::iop_store_pkt(kf::IOP_STORE_B, 226, pkt);
  EXPECT_EQ(IOP_get_qun_fuel_type(0), 3);
  EXPECT_EQ(IOP_get_qun_fuel_type(1), 0) << "no packet 227";
  EXPECT_EQ(IOP_get_qun_fuel_type(2), 0);
  // A unit index of 2 is quiet here, while iop_qun_cnfg_get_pkt makes the same index fatal.
  EXPECT_TRUE(fatal().empty());
}

TEST_F(QunCnfg, FormatListsEndOnePastTheirStoresHighestId) {
  const iop_frmt_ent* l = iop_qun_frmt_get_info(0, 1, 1);
  ASSERT_NE(l, nullptr);
  std::vector<uint16_t> ids;
  // The limit of 16 keeps the loop from running on if the end entry were missing.
  for (int i = 0; i < 16 && l[i].cls != IOP_FRMT_CLS_END; ++i) ids.push_back(l[i].id);
  EXPECT_EQ(ids, (std::vector<uint16_t>{733, 734, 735, 736}));
  // The end entry has an id as well, 1151 in this list, so a reader must stop on the class and not
  // on the id.
  EXPECT_EQ(l[4].id, 1151);
  EXPECT_EQ(iop_qun_frmt_get_info(1, 1, 1), l) << "both units share the list";
  // The end id depends on the list number: 233, 1151, 354 and 53 for lists 0 to 3.
  const uint16_t ends[4] = {233, 1151, 354, 53};
  for (uint32_t t = 0; t < 4; ++t) {
    // Format 28 has nothing in these lists, so the first entry is already the end entry. An empty
    // list is therefore a valid pointer, unlike the null given for a bad unit or format.
    EXPECT_EQ(iop_pxo_frmt_get_info(1, 28, t)->id, ends[t]) << t;
    EXPECT_EQ(iop_pxo_frmt_get_info3(0, 22, t)->cls, IOP_FRMT_CLS_END) << t;
  }
  EXPECT_EQ(iop_qun_frmt_get_info(2, 1, 1), nullptr);
  EXPECT_EQ(iop_qun_frmt_get_info(0, 21, 1), nullptr);
  EXPECT_EQ(iop_pxo_frmt_get_info(0, 29, 0), nullptr);
  EXPECT_EQ(iop_pxo_frmt_get_info2(0, 4, 0), nullptr);
  EXPECT_EQ(iop_pxo_frmt_get_info3(0, 24, 0), nullptr);
  EXPECT_EQ(iop_pxo_frmt_get_info2(0, 3, 127), nullptr);
  EXPECT_TRUE(kf::logs().empty());
  // List 127 gives null quietly, while 128 gives null and a log entry; the log must be checked
  // between the two calls to tell them apart.
  EXPECT_EQ(iop_pxo_frmt_get_info2(0, 3, 128), nullptr);
  EXPECT_EQ(kf::logs().size(), 1u);
}

TEST_F(QunCnfg, DataTablesGiveAStoreAndPacketPerItem) {
  uint8_t store = 9;
  uint16_t id = 0;
  // Item 307 is the last one in the table.
  EXPECT_TRUE(iop_eau_data_get(307, &store, &id));
  EXPECT_FALSE(iop_eau_data_get(308, &store, &id));
  uint32_t item = 99;
  // 1151 stands for no packet and is shared by several items, so a search for it finds only the
  // first of them, item 0.
  EXPECT_TRUE(iop_eau_data_find_idx(1, 1151, &item));
  EXPECT_EQ(item, 0u) << "the first row without a packet";
  EXPECT_FALSE(iop_eau_data_find_idx(2, 4, &item));

  // Input 456 and output 106 are the last of their tables, and the side may be 0 or 1.
  EXPECT_TRUE(iohub_dscrt_data_get_in_src(456, 1, &store, &id));
  EXPECT_FALSE(iohub_dscrt_data_get_in_src(457, 0, &store, &id));
  EXPECT_FALSE(iohub_dscrt_data_get_in_src(0, 2, &store, &id));
  EXPECT_TRUE(iohub_dscrt_data_get_out_src(106, 0, &store, &id));
  EXPECT_FALSE(iohub_dscrt_data_get_out_src(107, 0, &store, &id));
  // Five calls above fail but only three entries appear, so a false answer does not always come
  // with a log entry.
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_eau_data_tbl 768", "iohub_dscrt_data_tbl 1013",
                                                "iohub_dscrt_data_tbl 1173"}));
}

// The RS-232 formats of the integrated units: the packets of I/O processes B and C that each
// makes active, per unit where the units differ.
TEST_F(QunCnfg, Rs232FormatListsNameTheirPackets) {
  // Collects the ids in front of the end entry. A null list gives an empty vector just as an empty
  // list does, so a comparison with v16{} cannot tell the two apart. The limit of 80 leaves room
  // for the longest list read here, 56 ids.
  auto ids_of = [](const iop_frmt_ent* l) {
    std::vector<uint16_t> v;
    for (int i = 0; l && i < 80 && l[i].cls != IOP_FRMT_CLS_END; ++i) v.push_back(l[i].id);
    return v;
  };
  using v16 = std::vector<uint16_t>;
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(0, 1, IOP_FRMT_LIST_B)), (v16{122, 121}));
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(1, 1, IOP_FRMT_LIST_C)), v16{});
  // Unit 0 has packets 10 and 11 in front of the five that both units share.
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(0, 11, IOP_FRMT_LIST_C)), (v16{10, 11, 30, 31, 8, 9, 274}));
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(1, 11, IOP_FRMT_LIST_C)), (v16{30, 31, 8, 9, 274}));
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(1, 13, IOP_FRMT_LIST_B)), (v16{20, 21, 18, 19}));
  EXPECT_EQ(ids_of(iop_pxo_frmt_get_info3(0, 20, IOP_FRMT_LIST_C)), (v16{125, 126, 130, 131}));
  const v16 f21 = ids_of(iop_pxo_frmt_get_info3(0, 21, IOP_FRMT_LIST_C));
  ASSERT_EQ(f21.size(), 56u);
  EXPECT_EQ(f21.front(), 68);
  EXPECT_EQ(f21.back(), 1086);
  v16 f23 = ids_of(iop_pxo_frmt_get_info3(1, 23, IOP_FRMT_LIST_C));
  // The sizes must match before the swap below, which indexes positions 26 and 27.
  ASSERT_EQ(f23.size(), f21.size());
  EXPECT_NE(f23, f21);
  // Swapping the one pair that differs must make the lists equal, which proves that the order of
  // all other ids is the same.
  std::swap(f23[26], f23[27]);
  EXPECT_EQ(f23, f21) << "format 23 is format 21 with 440 before 239";
  const iop_frmt_ent* l = iop_pxo_frmt_get_info3(0, 19, IOP_FRMT_LIST_C);
  // Six packets come first, so the end entry is at index 6. List B ends with 233 in the same way
  // after the two packets of format 14.
  EXPECT_EQ(l[6].id, 1151);
  EXPECT_EQ(l[6].cls, IOP_FRMT_CLS_END);
  EXPECT_EQ(iop_pxo_frmt_get_info3(0, 14, IOP_FRMT_LIST_B)[2].id, 233);
}

// Items whose number and quantity the system names, each with the packet of that name in I/O
// process C's catalogue; one or two from every run of the table.
TEST_F(QunCnfg, EngineAirframeItemsFollowTheCatalogue) {
  const struct {
    uint32_t item;
    uint16_t id;
  } rows[] = {
      {1, 60},    {3, 64},    {4, 65},    {7, 67},    {13, 73},   {20, 80},   {26, 86},   {28, 88},
      {30, 90},   {45, 105},  {51, 111},  {57, 117},  {58, 120},  {69, 131},  {70, 143},  {78, 162},
      {80, 164},  {86, 173},  {89, 177},  {94, 184},  {97, 192},  {100, 34},  {101, 35},  {103, 281},
      {105, 283}, {109, 286}, {112, 450}, {113, 451}, {116, 454}, {117, 455}, {124, 361}, {126, 363},
      {144, 456}, {146, 458}, {147, 459}, {152, 465}, {183, 655}, {185, 659}, {190, 664}, {191, 665},
      {200, 769}, {202, 775}, {205, 801}, {206, 802}, {209, 820}, {210, 822}, {212, 824}, {236, 880},
      {247, 891}, {269, 923}, {280, 934}, {289, 949}, {290, 950}, {294, 958}, {299, 965},
      // Placed by their names: ENG_2_N1_HI_WARN, EAU_CABIN_TEMP, EAU_OXY_TANK_PRESS, EAU_FUEL_QNTY_R_FAIL.
      {119, 354}, {102, 273}, {167, 518}, {307, 1110},
      // The propeller speed of engine 1 (NP ENG1), by its packet EAU_ENG_1_NP.
      {169, 527},
  };
  for (const auto& r : rows) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(r.item, &store, &id)) << r.item;
    EXPECT_EQ(store, 1) << r.item;
    EXPECT_EQ(id, r.id) << r.item;
    // 999 is no item number, so a search that left the result unwritten would fail the comparison
    // below.
    uint32_t back = 999;
    // The search back must give the same item, which fails if an earlier row had the same packet
    // id. A new row that reuses an id listed here would break it.
    ASSERT_TRUE(iop_eau_data_find_idx(1, r.id, &back)) << r.item;
    EXPECT_EQ(back, r.item) << "each packet feeds one item";
  }
  // The items that no packet carries (155 the CO level: no packet of its name).
  for (uint32_t item : {0u, 6u, 98u, 155u, 213u, 214u, 215u, 216u, 218u, 251u}) {
    uint16_t id = 0;
    // The store may be passed as null when only the id is wanted.
    ASSERT_TRUE(iop_eau_data_get(item, nullptr, &id));
    // An item without a packet is still a successful lookup, so a caller has to compare the id
    // with 1151 before using it.
    EXPECT_EQ(id, 1151) << item;
  }
  EXPECT_TRUE(logged().empty());
}

// Discrete inputs and outputs with the packet of their name; the controls that come through the
// integrated units read unit 1's packet on side 0 and unit 2's on side 1.
TEST_F(QunCnfg, DiscretesFollowTheCatalogue) {
  // The two ids are those for side 0 and side 1: input 2 reads packet 297 on side 0 and 298 on
  // side 1. Inputs that do not depend on the side have the same id twice, and 1151 again means no
  // packet.
  const struct {
    uint32_t dscrt;
    uint16_t id0, id1;
  } ins[] = {
      {1, 58, 58},      {2, 297, 298},    {9, 311, 312},    {19, 331, 332},   {24, 335, 336},
      {43, 193, 193},   {46, 196, 196},   {97, 278, 278},   {117, 394, 394},  {118, 395, 395},
      {134, 411, 411},  {140, 417, 417},  {188, 1151, 1151}, {206, 522, 522}, {212, 561, 561},
      {215, 564, 564},  {281, 675, 675},  {282, 676, 676},  {294, 689, 690},  {331, 761, 761},
      {353, 805, 805},  {389, 40, 41},    {421, 1091, 1091}, {426, 1096, 1096}, {430, 44, 44},
      {449, 1078, 1078}, {456, 1107, 1107}, {0, 1151, 1151},  {31, 1151, 1151},
  };
  for (const auto& c : ins) {
    for (uint8_t side = 0; side < 2; ++side) {
      uint8_t store = 0;
      uint16_t id = 0;
      ASSERT_TRUE(iohub_dscrt_data_get_in_src(c.dscrt, side, &store, &id)) << c.dscrt;
      EXPECT_EQ(store, 1) << c.dscrt;
      EXPECT_EQ(id, side ? c.id1 : c.id0) << c.dscrt << " side " << int(side);
    }
  }
  // Outputs also need the store in each row, since 37 and 38 go to store 0 and the others to store
  // 1.
  const struct {
    uint32_t dscrt;
    uint8_t store;
    uint16_t id0, id1;
  } outs[] = {
      {0, 1, 1151, 1151}, {1, 1, 337, 338},   {3, 1, 341, 342},   {4, 1, 1151, 1151}, {37, 0, 125, 125},
      {38, 0, 126, 126},  {39, 1, 275, 275},  {44, 1, 242, 242},  {47, 1, 424, 424},  {48, 1, 425, 425},
      {58, 1, 520, 520},  {59, 1, 521, 521},  {60, 1, 499, 499},  {72, 1, 729, 729},  {83, 1, 1053, 1053},
      {102, 1, 1072, 1072}, {103, 1, 1100, 1100}, {106, 1, 1134, 1134},
  };
  for (const auto& c : outs) {
    for (uint8_t side = 0; side < 2; ++side) {
      // Store 0 is a valid answer here, so the variable starts at 9 to show a call that does not
      // write it.
      uint8_t store = 9;
      uint16_t id = 0;
      ASSERT_TRUE(iohub_dscrt_data_get_out_src(c.dscrt, side, &store, &id)) << c.dscrt;
      EXPECT_EQ(store, c.store) << c.dscrt;
      EXPECT_EQ(id, side ? c.id1 : c.id0) << c.dscrt << " side " << int(side);
    }
  }
  EXPECT_TRUE(logged().empty());
}

TEST_F(QunCnfg, EngineUnitEntriesAreAddressedByBoardBlockAndIndex) {
  // The whole record is built at its full size of 3684 bytes, with board 1's part at 1192 and
  // board 2's at 2304. Bytes that are not set stay zero, which the refusal of entry 21 relies on.
  kf::bytes rec(3684, 0);
  // Board 1: kind-7 entry 19 (12 bytes) in the kind-7 block, entry 20 as the first kind-6 entry.
  rec[1192 + 528 + 19 * 12] = 0x19;
  // Twenty entries of 12 bytes fill 528 to 768, so entry 20 is the first of the 36-byte entries
  // that follow. Byte 2 must hold 6 for it to count, and the 12 bytes returned start at its byte
  // 4.
  rec[1192 + 768 + 2] = 6;
  rec[1192 + 768 + 4] = 0x20;
  // Entry 21 starts 36 bytes further on. Its data is there but its byte 2 is zero, so the read
  // must fail.
  rec[1192 + 768 + 36 + 4] = 0x21;   // entry 21: byte 2 is not 6
  // Entry 2 starts at 2304 + 968 + 88 = 3360 and ends at 3404, inside the record.
  rec[2304 + 968 + 2 * 44] = 0x44;   // board 2, kind 4, entry 2 of 44 bytes
  kf::reg_set(6007, rec);            // unit id 13
  uint8_t out[44] = {};
  EXPECT_TRUE(iop_zok_cnfg_read_entry_12(13, 1, 7, 19, out));
  EXPECT_EQ(out[0], 0x19);
  EXPECT_TRUE(iop_zok_cnfg_read_entry_12(13, 1, 7, 20, out));
  EXPECT_EQ(out[0], 0x20);
  EXPECT_FALSE(iop_zok_cnfg_read_entry_12(13, 1, 7, 21, out));
  EXPECT_TRUE(iop_zok_cnfg_read_entry_44(13, 2, 4, 2, out));
  EXPECT_EQ(out[0], 0x44);
  EXPECT_FALSE(iop_zok_cnfg_read_entry_3(13, 0, 2, 0, out)) << "board 0 has no kind-2 block";
  EXPECT_FALSE(iop_zok_cnfg_read_entry_36(13, 3, 1, 0, out));
  // Entry 1000 would start at 2304 + 968 + 44000 = 47272, far beyond the 3684 bytes.
  EXPECT_FALSE(iop_zok_cnfg_read_entry_44(13, 2, 4, 1000, out)) << "past the record";
  EXPECT_EQ(iop_zok_cnfg_unit_to_idx(14), 2u);
  // Unit 15 gives 0, not the next index after unit 14's 2.
  EXPECT_EQ(iop_zok_cnfg_unit_to_idx(15), 0u);
  // The refused reads and the call for unit 15 leave one entry between them, so most refusals here
  // are silent.
  EXPECT_EQ(logged(), std::vector<std::string>{"iop_zok_cnfg_utl 171"});
}

}  // namespace

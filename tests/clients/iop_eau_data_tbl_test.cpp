// The engine/airframe data items against I/O process C's packet table: every item that has a
// packet names a 4-byte row of the table of its own, and the items the engine pages read by
// number are carried by the packets of their names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "iohub_c_pkt_tbl.h"
#include "iop_eau_data_tbl.h"

namespace {

// The row of a packet id in process C's table, or null.
const pkt_info* row_of(uint16_t id) {
  if (id >= IOHUB_C_IDS || iohub_c_id_tbl[id] >= IOHUB_C_ROWS) return nullptr;
  return &iohub_c_pkt_tbl[iohub_c_id_tbl[id]];
}

TEST(EauDataTbl, EveryItemsPacketIsAFourByteRowOfItsOwn) {
  std::map<uint16_t, uint32_t> owner;
  uint32_t placed = 0;
  for (uint32_t item = 0; item < IOP_EAU_ITEMS; ++item) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(item, &store, &id));
    if (id == IOP_EAU_NO_PKT) continue;
    ++placed;
    SCOPED_TRACE("item " + std::to_string(item));
    ASSERT_EQ(store, IOP_EAU_STORE_C);
    const pkt_info* r = row_of(id);
    ASSERT_NE(r, nullptr) << "packet " << id << " has no row";
    EXPECT_EQ(r->size, 4u) << r->name;
    EXPECT_EQ(r->var_size, 0u) << r->name;
    auto [it, fresh] = owner.emplace(id, item);
    EXPECT_TRUE(fresh) << "packet " << id << " also carries item " << it->second;
    uint32_t back = 0;
    ASSERT_TRUE(iop_eau_data_find_idx(IOP_EAU_STORE_C, id, &back));
    EXPECT_EQ(back, item);
  }
  EXPECT_GT(placed, 200u);
}

TEST(EauDataTbl, ItemsReadByNumberAreCarriedByThePacketsOfTheirNames) {
  const struct {
    uint32_t item;
    const char* pkt;   // null: no packet of the catalogue carries it
  } rows[] = {
      {24, "EAU_ENG_1_MAP"},         {30, "EAU_ENG_1_TACH"},        {102, "EAU_CABIN_TEMP"},
      {167, "EAU_OXY_TANK_PRESS"},   {168, "EAU_OXY_VALVE_PRESS"},  {112, "EAU_AILERON_TRIM_A"},
      {219, "EAU_ENG_1_N1_RPM"},     {235, "ENG_1_BLEED_POS_FEEDBACK"}, {284, "ENG_2_FADEC_OAT"},
      {307, "EAU_FUEL_QNTY_R_FAIL"}, {155, nullptr},                {6, nullptr},
      {169, "EAU_ENG_1_NP"},         {170, "EAU_ENG_1_NG"},         {171, "EAU_ENG_1_TORQUE"},
      {172, "EAU_ENG_2_NP"},         {173, "EAU_ENG_2_NG"},         {174, "EAU_ENG_2_TORQUE"},
      {25, "EAU_ENG_1_N1"},          {51, "EAU_ENG_2_N2"},          {87, "EAU_ENG_1_TN1"},
      {118, "ENG_1_N1_HI_WARN"},     {126, "ENG_1_OIL_PRES_LO_WARN"}, {134, "ENG_1_OIL_TEMP_LO_CAUT"},
      {139, "ENG_2_ITT_HI_CAUT"},    {143, "ENG_2_TLA"},            {148, "ENG_1_RAT_CHNL_A"},
      {151, "ENG_2_RAT_CHNL_B"},     {182, "ENG_2_N1_CRUISE"},      {194, "EAU_CABIN_ALT"},
      {195, "EAU_CABIN_ALT_RATE"},   {196, "EAU_CABIN_DIFF_PRESS"}, {197, "EAU_TARGET_CABIN_ALT"},
      {293, "EAU_FUEL_TANK_TEMP"},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE("item " + std::to_string(c.item));
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(c.item, &store, &id));
    if (!c.pkt) {
      EXPECT_EQ(id, IOP_EAU_NO_PKT);
      continue;
    }
    const pkt_info* r = row_of(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name, strnlen(r->name, sizeof r->name)), c.pkt);
  }
}

}  // namespace

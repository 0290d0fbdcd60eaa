// The unit product table: rows by product code with the configuration item of each, and the
// report of a row outside the table.
#include <vector>

#include "iohub_fixture.h"
#include "iop_prod_data_tbl.h"

namespace {

class prod_tbl_fx : public iohub_fx {};

TEST_F(prod_tbl_fx, TheInputsUnitsLeadToTheirItems) {
  struct row {
    uint32_t prod, item;
  };
  const std::vector<row> rows = {{15, 20}, {16, 21}, {17, 27}, {18, 28}, {19, 15}, {20, 16},
                                 {0, 30},  {14, 30}, {21, 30}, {81, 30}};
  for (const row& r : rows) {
    EXPECT_EQ(r.item, iop_prod_data_item(r.prod)) << r.prod;
    EXPECT_EQ(r.item != 30, iop_prod_data_is_cnfg(r.prod)) << r.prod;
  }
  EXPECT_TRUE(reports("iop_prod_data_tbl", 556).empty());
}

TEST_F(prod_tbl_fx, ARowOutsideTheTableIsReportedAndCountsAsTheLast) {
  for (uint32_t row : {82u, 83u, 0xFFFFFFFFu}) EXPECT_EQ(30u, iop_prod_data_item(row)) << row;
  EXPECT_FALSE(iop_prod_data_is_cnfg(500));
  EXPECT_EQ(4u, reports("iop_prod_data_tbl", 556).size());
}

TEST_F(prod_tbl_fx, NoReportPacketFindsARow) {
  for (uint16_t id : {0, 1, 214, 300, 0xFFFF}) EXPECT_EQ(82u, iop_prod_data_find(id)) << id;
}

}  // namespace

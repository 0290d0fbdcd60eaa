// Store C's packet catalogue: its rows, the ids without a row, the names, the data area that the
// rows fill, and the sizes that the client library's readers expect of the packets they read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iohub_cdu_pkt.h"
#include "iohub_com_intf.h"
#include "iohub_c_pkt_tbl.h"
#include "iop_ap_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_gps_intf.h"
#include "iop_hux_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_vld_intf.h"

namespace {

// Finds the row of a packet id, or null. Two checks are needed: the id may lie past the table, and
// an id inside it may hold 0xFFFF, which is not below IOHUB_C_ROWS and so is never used as an
// index.
const pkt_info* row_of(uint32_t id) {
  if (id >= IOHUB_C_IDS) return nullptr;
  const uint16_t slot = iohub_c_id_tbl[id];
  return slot < IOHUB_C_ROWS ? &iohub_c_pkt_tbl[slot] : nullptr;
}

// The length is bounded by the field's size, so a name that fills it without a closing zero is not
// read past its end. An id without a row gives an empty text, so a comparison fails instead of
// following a null pointer.
std::string name_of(uint32_t id) {
  const pkt_info* r = row_of(id);
  return r ? std::string(r->name, strnlen(r->name, sizeof r->name)) : std::string();
}

// Walks all ids and demands strictly rising slots, so no two ids can share a row. 1151 ids less
// the five without a row leave 1146.
TEST(iohub_c_pkt_tbl, RowsInIdOrderWithFiveIdsLeftOut) {
  uint32_t rows = 0, last = 0;
  for (uint32_t id = 0; id < IOHUB_C_IDS; ++id) {
    const uint16_t slot = iohub_c_id_tbl[id];
    if (slot == 0xFFFF) continue;
    ASSERT_LT(slot, IOHUB_C_ROWS) << id;
    // The first row found has no predecessor to be compared with.
    if (rows) {
      EXPECT_GT(slot, last) << "rows follow the ids' order, at " << id;
    }
    last = slot;
    ++rows;
  }
  EXPECT_EQ(1146u, rows);
  EXPECT_EQ(1151u, IOHUB_C_IDS);
  for (uint32_t id : {22u, 23u, 54u, 862u, 905u}) EXPECT_EQ(0xFFFF, iohub_c_id_tbl[id]) << id;
  EXPECT_EQ("GET_HSDB", name_of(0));
  EXPECT_EQ("DSCRT_OUT_RESERVE_8", name_of(1150));
}

TEST(iohub_c_pkt_tbl, NamesHoldAtMost24CharactersAndStandCut) {
  for (const pkt_info& r : iohub_c_pkt_tbl) {
    const size_t n = strnlen(r.name, sizeof r.name);
    EXPECT_LE(n, 24u) << r.name;
    EXPECT_GT(n, 0u);
  }
  // Names that would be longer stop after 24 characters: "ACTV_COPIL_GPS_NAVIGATIO" is exactly
  // that long. Code that looks up a packet by name must use the cut form.
  const struct {
    uint32_t id;
    const char* name;
  } CUT[] = {
      {15, "ACTV_COPIL_GPS_NAVIGATIO"}, {39, "ACTV_COPIL_VLOC_NAVIGATI"}, {1, "PXO_1_DATE_TIME"},
      {7, "ACTV_PFD2_AFCS_KEY_STS"},   {42, "ACTV_MFD1_AFCS_KEY_STS"},   {206, "DRU_STATUS"},
      {207, "DRU_RDR_CMD"},            {208, "DRU_SYS_CMD"},             {209, "DRU_WTHR_DATA"},
      {538, "COM_1_DATA"},             {559, "HUX_2_FAILURE_STATUS"},    {247, "MFD_1_STATUS"},
  };
  for (const auto& c : CUT) EXPECT_EQ(c.name, name_of(c.id)) << c.id;
}

TEST(iohub_c_pkt_tbl, RowsFillTheDataAreaAndKeepTheTimeOutRule) {
  uint32_t sum = 0, slow = 0;
  for (const pkt_info& r : iohub_c_pkt_tbl) {
    // Each row starts where the one before it ends, with no gap and no overlap. Changing one row's
    // size therefore moves the offsets of all rows after it as well as the total checked below.
    EXPECT_EQ(sum, r.ofst) << r.name;
    sum += r.size;
    // The time-out is 4 periods, or 16 for rows with flag 0x20: a period of 100 gives 400 or 1600.
    // Change a period and its time-out together.
    const uint32_t mult = (r.flags & 0x20) ? 16 : 4;
    EXPECT_EQ(r.period * mult, r.timeout) << r.name;
    if (r.flags & 0x20) ++slow;
    // No row combines flags: each holds one of these bits or none.
    EXPECT_TRUE(r.flags == 0 || r.flags == 1 || r.flags == 2 || r.flags == 8 || r.flags == 0x20) << r.name;
  }
  EXPECT_EQ(75768u, sum);
  EXPECT_EQ(39u, slow) << "discrete-input rows with the long time-out";
  EXPECT_EQ(1u, row_of(209)->flags) << "the weather-radar data packet";
  for (uint32_t id : {246u, 247u, 248u}) EXPECT_EQ(8u, row_of(id)->flags) << id;
}

// The packets that the client library's readers take from store C, with the size each reader
// expects (fixed-size reads need the row's size; variable-size reads need the row to fit the
// reader's buffer).
TEST(iohub_c_pkt_tbl, ReadersFindTheSizesTheyExpect) {
  // var is 1 for rows of variable size, whose size is the largest content they can hold, and 0 for
  // rows read at exactly the stated size.
  const struct {
    uint32_t id;
    uint32_t size;
    uint8_t var;
    const char* reader;
  } READS[] = {
      {246, 144, 0, "display status"},         {247, 144, 0, "display status"},
      {248, 144, 0, "display status"},         {42, IOHUB_CDU_PKT_SIZE, 0, "autopilot keys"},
      {6, IOHUB_CDU_PKT_SIZE, 0, "autopilot keys"}, {7, IOHUB_CDU_PKT_SIZE, 0, "autopilot keys"},
      {IOP_AP_PKT_CPLD_SIDE, IOP_AP_CPLD_SIDE_SIZE, 0, "coupled side"},
      {IOP_AP_PKT_ANNUNC1, IOP_AP_ANNUNC_SIZE, 0, "autopilot annunciation"},
      {IOP_AP_PKT_ANNUNC2, IOP_AP_ANNUNC_SIZE, 0, "autopilot annunciation"},
      {IOP_AP_PKT_CMD_REF1, IOP_AP_CMD_REF_SIZE, 0, "command reference"},
      {IOP_AP_PKT_CMD_REF2, IOP_AP_CMD_REF_SIZE, 0, "command reference"},
      {IOP_AP_PKT_STATUS0, IOP_AP_STATUS_SIZE, 0, "flight-control status"},
      {IOP_AP_PKT_STATUS1, IOP_AP_STATUS_SIZE, 0, "flight-control status"},
      {IOP_COM1_DATA, IOP_COM_DATA_SIZE, 0, "COM data"}, {IOP_COM2_DATA, IOP_COM_DATA_SIZE, 0, "COM data"},
      {IOP_COM1_CAL_RX, IOP_COM_CAL_SIZE, 0, "COM calibration"},
      {IOP_COM2_CAL_RX, IOP_COM_CAL_SIZE, 0, "COM calibration"},
      {IOP_COM1_CAL_TX, IOP_COM_CAL_SIZE, 0, "COM calibration"},
      {IOP_COM2_CAL_TX, IOP_COM_CAL_SIZE, 0, "COM calibration"},
      {IOP_COM1_TUNE_FREQ, 4, 0, "COM tuning"},    {IOP_COM2_TUNE_FREQ, 4, 0, "COM tuning"},
      {IOP_COM1_VOL_TX, 1, 0, "COM level"},        {IOP_COM2_VOL_TX, 1, 0, "COM level"},
      {IOP_COM1_CMND_TX, 1, 0, "COM command"},     {IOP_COM2_CMND_TX, 1, 0, "COM command"},
      {IOP_COM1_TUNE_STATUS, 1, 0, "COM tune status"}, {IOP_COM2_TUNE_STATUS, 1, 0, "COM tune status"},
      {IOP_HUX1_STATE, IOP_HUX_STATE_SIZE, 0, "audio-panel state"},
      {IOP_HUX2_STATE, IOP_HUX_STATE_SIZE, 0, "audio-panel state"},
      {IOP_HUX_LVL_PKT0, 6, 0, "audio-panel lighting"}, {IOP_HUX_LVL_PKT1, 6, 0, "audio-panel lighting"},
      {IOP_HUX_ANS_PKT0, 40, 1, "audio-panel reply"}, {IOP_HUX_ANS_PKT1, 40, 1, "audio-panel reply"},
      {IOP_HUX_PKT0, 40, 1, "audio-panel query"},  {IOP_HUX_PKT1, 40, 1, "audio-panel query"},
      {IOP_GPS_FDE_PKT_1, sizeof(IOP_gps_pvt_fde_status_type), 0, "GPS FDE"},
      {IOP_GPS_FDE_PKT_2, sizeof(IOP_gps_pvt_fde_status_type), 0, "GPS FDE"},
      {IOP_GPS_STATE_PKT_1, IOP_GPS_STATE_SIZE, 0, "GPS state"},
      {IOP_GPS_STATE_PKT_2, IOP_GPS_STATE_SIZE, 0, "GPS state"},
      {IOP_GPS_RCV_STATE_PKT_1, IOP_GPS_RCV_STATE_SIZE, 0, "GPS receiver state"},
      {IOP_GPS_RCV_STATE_PKT_2, IOP_GPS_RCV_STATE_SIZE, 0, "GPS receiver state"},
      {IOP_GPS_STATUS_PKT_1, 4, 0, "GPS status"},  {IOP_GPS_STATUS_PKT_2, 4, 0, "GPS status"},
      {0, 8, 0, "GPS request"},
      {292, IOHUB_DRU_CNFG_SIZE, 0, "radar configuration"}, {293, 4, 0, "radar configuration check"},
      {1009, 4, 0, "value reader"},                {1010, 4, 0, "value reader"},
      {5, 8, 0, "units' date and time"},           {1, 8, 0, "date and time"}, {2, 8, 0, "date and time"},
      {197, 520, 1, "engine/airframe unit"},       {199, 520, 1, "engine/airframe unit"},
      {201, 520, 1, "engine/airframe unit"},
  };
  for (const auto& r : READS) {
    const pkt_info* row = row_of(r.id);
    // Stops at a missing row, since the checks below read through the pointer.
    ASSERT_NE(nullptr, row) << r.id << " " << r.reader;
    EXPECT_EQ(r.var, row->var_size) << r.id << " " << r.reader;
    EXPECT_EQ(r.size, row->size) << r.id << " " << r.reader;
  }
  // The reply's row is of variable size, so the reply may be shorter than the row but must not be
  // longer.
  EXPECT_LE(IOP_HUX_RPLY_SIZE, row_of(IOP_HUX_ANS_PKT0)->size) << "the reply the panel's module writes fits";
}

// The engine/airframe inputs that store C carries are read as 32-bit floats.
TEST(iohub_c_pkt_tbl, EngineInputsAreFourByteValues) {
  uint32_t in_c = 0;
  for (uint32_t item = 0; item < IOP_EAU_ITEMS; ++item) {
    uint8_t store = 0;
    uint16_t id = 0;
    // Leaves out items without an entry, items carried by another store and items that have no
    // packet. The rest must have a row in this catalogue, or the test stops.
    if (!iop_eau_data_get(item, &store, &id) || store != IOP_EAU_STORE_C || id == IOP_EAU_NO_PKT) continue;
    const pkt_info* row = row_of(id);
    ASSERT_NE(nullptr, row) << item;
    EXPECT_EQ(4u, row->size) << item << " " << row->name;
    ++in_c;
  }
  // Guards the loop itself: if the filter above skipped nearly everything, the size checks would
  // pass without having tested much.
  EXPECT_GT(in_c, 100u);
}

}  // namespace

// The integrated avionics units' configuration pages: PXO STATUS PAGE, the built-in test results
// of one unit's main board, GPS, COM, VLOC and glideslope receivers and its identification
// discretes, with three analog readings and the fuel type.
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_unit_tbl.h"
#include "iop_prod_info.h"

enum : uint32_t {
  CFG_PXO_UNITS = 2,
  CFG_PXO_STAT_LAMPS = 39,
  CFG_PXO_STAT_READINGS = 3,      // aircraft power A, B, temperature
  CFG_PXO_FUELS = 4,
  CFG_PXO_GPS_LAMPS = 4,
};
constexpr float CFG_PXO_INVALID = 1e25f;

// The lamps in the page's order (the status table's rows), for tests and drawing.
enum : uint8_t {
  CFG_PXO_L_MAIN_ROM = 0,         // the "MAIN STATUS" frame: 19 lamps
  CFG_PXO_L_ANALOG_CAL = 1,
  CFG_PXO_L_BKUP_CAPS = 18,
  CFG_PXO_L_GPS = 19,             // four, by label set
  CFG_PXO_L_COM_ROM = 23,         // the "COM STATUS" frame: ROM, EEPROM, RX, TX, SYN LOCK, OVER TEMP, LOW PWR
  CFG_PXO_L_COM_RX = 25,
  CFG_PXO_L_COM_TX = 26,
  CFG_PXO_L_VLOC = 30,            // four
  CFG_PXO_L_GS = 34,              // three
  CFG_PXO_L_SYS_ID_1 = 37,
  CFG_PXO_L_SYS_ID_2 = 38,
};

// What the page shows of a unit.
struct cfg_pxo_stat {
  uint16_t lamp[CFG_PXO_STAT_LAMPS];
  float reading[CFG_PXO_STAT_READINGS];   // CFG_PXO_INVALID until read
};

struct cfg_pxo_stat_data {
  uint16_t unit;                  // the unit choice's item
  uint16_t fuel;                  // the fuel choice's item
  uint8_t gps_set;                // 0 "ROM" .. "RCVR", 1 "RTC BATTERY" .. "EEPROM"
  cfg_pxo_stat stat;
  alignas(8) uint8_t fields[2 * 40 + 8];
};

// ---- PXO RS-485 CONFIGURATION ----
enum : uint32_t {
  CFG_PXO_RS485_PORTS = 5,
  CFG_PXO_RS485_FRMTS = 14,       // codes 0..13; 14 "UNKNOWN"
  CFG_PXO_CLKD_CODES = 3,         // "OFF", "DME KN63 1", "DME KN63 2"; 3 "UNKNOWN"
  CFG_PXO_ITEM_RS485 = 1,         // read: byte 0 input, byte 1 output format
  CFG_PXO_ITEM_RS485_WR = 13,     // write: direction and format
  CFG_PXO_ITEM_CLKD = 19,
  CFG_PXO_RS485_FLD_UNIT = 0,
  CFG_PXO_RS485_FLD_TABLE = 1,
  CFG_PXO_RS485_FLD_CLKD = 2,
};
enum : uint8_t { CFG_PXO_Q_ACTV = 0, CFG_PXO_Q_COPY = 1 };
// A port's row: the SET selections (format codes, 14 "UNKNOWN"), the ACTIVE texts and the lamp.
struct cfg_pxo_rs485_row {
  uint8_t sel[2];
  const char* actv[2];
  uint16_t lamp;
};
struct cfg_pxo_rs485_data {
  uint16_t unit;
  uint16_t clkd;                  // the clocked-data choice's item
  const char* clkd_actv;
  uint8_t busy, pop_open, on_table;
  uint8_t cell;                   // 0 input, 1 output
  cdp_fld_list_state list;
  cfg_pxo_rs485_row rows[CFG_PXO_RS485_PORTS];
  uint32_t pop_ids[CFG_PXO_RS485_FRMTS + 1];   // the open list's texts and choosable items
  uint8_t pop_ok[CFG_PXO_RS485_FRMTS + 1];
  const void* pop_tmplts[CFG_PXO_RS485_FRMTS + 1];
  cfg_id_list pop_list;
  char crsr_name[16];
  alignas(8) uint8_t fields[3 * 40 + 8];
};

// ---- PXO CAN CONFIGURATION ----
enum : uint32_t {
  CFG_PXO_CAN_FUELS = 12,
  CFG_PXO_CAN_FRMTS = 4,          // codes 0..3; 4 "UNKNOWN"
  CFG_PXO_CAN_REC = 16,
  CFG_PXO_CAN_ITEM = 9,
  CFG_PXO_CAN_FLDS = 5 + CFG_PXO_CAN_FUELS,
  CFG_PXO_CAN_FLD_UNIT = 0,
  CFG_PXO_CAN_FLD_CHNL = 1,
  CFG_PXO_CAN_FLD_IN = 2,
  CFG_PXO_CAN_FLD_OUT = 3,
  CFG_PXO_CAN_FLD_SPEED = 4,
  CFG_PXO_CAN_FLD_FUEL = 5,       // the first of the twelve
};
struct cfg_pxo_can_data {
  uint16_t unit, chnl;
  uint16_t in, out;               // list items; 4 "UNKNOWN"
  uint32_t speed;
  uint16_t fuel[CFG_PXO_CAN_FUELS];   // 0 "OFF", 1 "ON"
  uint8_t rec[CFG_PXO_CAN_REC];   // the SET record as last read
  uint8_t set_ok;
  uint8_t actv_ok, actv_speed_shown;
  const char* actv_in;
  const char* actv_out;
  uint32_t actv_speed;
  const char* actv_fuel[CFG_PXO_CAN_FUELS];
  uint16_t lamp;
  alignas(8) uint8_t fields[CFG_PXO_CAN_FLDS * 36 + 8];
};

// ---- COM SETUP ----
enum : uint32_t {
  CFG_PXO_COM_NONE = 0xFFFF,      // no frequency
  CFG_PXO_COM_CALS = 4,           // "SQ 250", "SQ 833", "SIDETONE", "MIC GAIN"
  CFG_PXO_COM_FLDS = 8,
  CFG_PXO_COM_FLD_UNIT = 0,
  CFG_PXO_COM_FLD_MHZ = 1,
  CFG_PXO_COM_FLD_KHZ = 2,
  CFG_PXO_COM_FLD_SPCNG = 3,
  CFG_PXO_COM_FLD_CAL = 4,        // the first of the four
  CFG_PXO_COM_SPC_833 = 0,
  CFG_PXO_COM_SPC_25 = 1,
};
struct cfg_pxo_com_data {
  uint16_t unit;
  uint16_t spacing;               // the choice's item; 2 "UNKNOWN"
  uint32_t freq;                  // kHz as the COM reports it, or CFG_PXO_COM_NONE
  uint32_t last_tuned;            // kHz, or CFG_PXO_COM_NONE
  int32_t cal[CFG_PXO_COM_CALS];  // CDP_INT_INVALID until read
  uint8_t rqst_pending, changed;
  char mhz_txt[4], khz_txt[4];
  alignas(8) uint8_t fields[CFG_PXO_COM_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_pxo_hndlr(cdp_ctx* ctx);
// The frequency one step of the MHz part (118..136, wrapping) or of the kHz part (25 kHz channels,
// or at 8.33 kHz spacing the channels named .000, .005, .010, .015 of each 25 kHz block, wrapping
// within the MHz) away, steps signed.
uint32_t cfg_pxo_com_step_mhz(uint32_t khz, int32_t steps);
uint32_t cfg_pxo_com_step_khz(uint32_t khz, int32_t steps, uint32_t spacing);
// Whether STORE may be offered at a reported frequency: 118000, 118005, 127000, 127005, 136975,
// 136980 kHz.
bool cfg_pxo_com_store_freq(uint32_t khz);
void cdp_pg_cnfg_pxo_can_hndlr(cdp_ctx* ctx);
// The mask of fuel choice i (screen order) in the record's word at offset 2.
uint16_t cfg_pxo_can_fuel_mask(uint32_t i);
// The record the page writes from its choices: the codes, the fuel mask, the speed, and bytes 4 to
// 11 as last read.
void cfg_pxo_can_record(const cfg_pxo_can_data* d, uint8_t out[CFG_PXO_CAN_REC]);
void cdp_pg_cnfg_pxo_rs485_hndlr(cdp_ctx* ctx);
// The text of an RS-485 format code; "UNKNOWN" above 13.
const char* cfg_pxo_rs485_frmt_txt(uint32_t code);
// Whether format code can be chosen for port's input (dir 0) or output (dir 1): the external
// DME and ADF formats (5, 6, 8..11) only as input of port 2 ("CHNL 3") and output of port 4
// ("CHNL 5"); "UNKNOWN" and codes past the list never.
bool cfg_pxo_rs485_choosable(uint32_t port, uint32_t dir, uint32_t code);
// Refreshes every port row of a unit: SET selections ("UNKNOWN" when unreadable), ACTIVE texts
// ("UNKNOWN" when unreadable) and lamps.
void cfg_pxo_rs485_ports(uint32_t unit, cfg_pxo_rs485_row rows[CFG_PXO_RS485_PORTS]);
// The clocked-data-interface byte of a unit's stored (copy 1) or reported (copy 0) record.
bool iop_pxo_cnfg_get_clkd(uint32_t unit, uint8_t copy, uint8_t* out);
void cdp_pg_cnfg_pxo_sts_hndlr(cdp_ctx* ctx);
// The GPS label set of unit u from its production data: 1 when bit 1 of the word at offset 112
// is set and the word at 108 is 3 or more, else 0; cur when the record cannot be read.
uint8_t cdp_pg_cnfg_pxo_sts_mode(uint32_t unit, uint8_t cur);
// The label set that a production-data record chooses, as above.
uint8_t cfg_pxo_gps_set_of(const iop_prod_info* info);
// Every lamp and reading of unit u from its sources with the GPS label set given: a source that
// cannot be read leaves its lamps at their defaults (black; red for "RX", "TX" and both "SYS ID
// PROG") and the readings invalid.
void cfg_pxo_stat_fill(uint32_t unit, uint8_t gps_set, cfg_pxo_stat* out);
// The fuel choice's item of unit u's reported configuration: 0..3, else 0 ("AV gas").
uint16_t cfg_pxo_fuel_item(uint32_t unit);
// The label of lamp i in label set gps_set.
const char* cfg_pxo_lamp_label(uint32_t i, uint8_t gps_set);
// Where lamp i's label starts and where its box stands (x on the page; the box 10 above the
// label's line): a label too wide for the room left of its box starts further left, so that it
// ends a gap before the box.
int16_t cfg_pxo_lamp_label_x(uint32_t i, uint8_t gps_set);
int16_t cfg_pxo_lamp_x(uint32_t i);
}

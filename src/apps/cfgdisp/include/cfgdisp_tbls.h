// The port format, label, analog and contents tables of the configuration pages: each look-up
// answers a text id of the resource library.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_CNFG_CONTENTS_ROWS = 27,
  IOHUB_CNFG_DESC_MAX = 100,    // characters of a configuration file's description
  IOHUB_CNFG_INI_VAL = 240,
  CFG_FRMT_RS232_CNT = 24,
  CFG_FRMT_RS485_CNT = 14,
  CFG_FRMT_KIND_NONE = 4,       // a direction kind of 4 and above: no direction
};

extern "C" {
// Row index and text id of a format code in port format tables 1..8; a code the table does not
// hold gives its last row ("UNKNOWN") and a report of severity 0.
uint32_t iop_frmt_idx_1(uint8_t code);
uint32_t iop_frmt_idx_2(uint8_t code);
uint32_t iop_frmt_idx_3(uint8_t code);
uint32_t iop_frmt_idx_4(uint8_t code);
uint32_t iop_frmt_idx_5(uint8_t code);
uint32_t iop_frmt_idx_6(uint8_t code);
uint32_t iop_frmt_idx_7(uint8_t code);
uint32_t iop_frmt_idx_8(uint8_t code);
uint16_t iop_frmt_txt_1(uint8_t code);
uint16_t iop_frmt_txt_2(uint8_t code);
uint16_t iop_frmt_txt_3(uint8_t code);
uint16_t iop_frmt_txt_4(uint8_t code);
uint16_t iop_frmt_txt_5(uint8_t code);
uint16_t iop_frmt_txt_6(uint8_t code);
uint16_t iop_frmt_txt_7(uint8_t code);
uint16_t iop_frmt_txt_8(uint8_t code);
// The rows of table n (0 for another n) and one row's code and text id (false past the table).
uint32_t iop_frmt_tbl_rows(uint32_t n);
bool iop_frmt_tbl_row(uint32_t n, uint32_t row, uint8_t* code, uint16_t* txt);
// Channel labels by key; a key past the table gives its last label.
uint16_t iohub_cnfg_lbl_chnl2(uint32_t key);
uint16_t iohub_cnfg_lbl_pxo_in(uint32_t key);
uint16_t iohub_cnfg_lbl_pxo_out(uint32_t key);
uint16_t iohub_cnfg_lbl_chnl5(uint32_t key);
uint16_t iohub_cnfg_lbl_qun_in(uint32_t key);
uint16_t iohub_cnfg_lbl_chnl16(uint32_t key);
// The name of ARINC 429 input or RS-232 channel chnl (0 the first): "A429 IN 1", "RS-232 1".
void iop_a429_chnl_name(uint32_t chnl, char* out, uint32_t size);
void iop_rs232_chnl_name(uint32_t chnl, char* out, uint32_t size);
// Analog input functions, ADF selections and output functions by code; "UNKNOWN" with a report
// past the table. Whether input function func allows kind (0..4); an unknown function is reported.
uint16_t iop_anlg_txt_in(uint32_t code);
uint16_t iop_anlg_txt_adf(uint32_t code);
uint16_t iop_anlg_txt_out(uint32_t code);
uint8_t iop_anlg_kind_ok(uint32_t func, uint32_t kind);
// The products of the "CONTENTS" section of the configuration file at path: for each row of the
// contents table in order, its code when its key's value is the number 1. The count.
uint32_t iohub_cnfg_ini_contents(const char* path, uint8_t* out);
// The "description" value of the "CONTENTS" section (at most 100 characters); false when absent.
bool iohub_cnfg_ini_desc(const char* path, char* out, uint32_t size);
// Key and product of row n of the contents table; null past it.
const char* iohub_cnfg_contents_key(uint32_t row, uint8_t* code);
// The text value of key in section (a group and an item joined by a point) of an .ini file.
bool iop_ini_parser_get(const char* path, const char* sect, const char* key, char* val, uint32_t size);
// The direction kind of an integrated unit's RS-232 (0..23) and RS-485 (0..13) format, and the
// row of a data concentrator's RS-485 format (0..6); a format beyond its table is a fatal report
// and gives kind 4 (none) or row 7.
uint8_t iop_pxo_frmt_c(uint32_t code);
uint8_t iop_pxo_frmt_d(uint32_t code);
uint32_t iop_qun_frmt_idx(uint32_t code);
// The serial pages' format tables: the direction kind of a code (4, none, past the table) and
// its text (null past the table), for the display units' (kvr) and the integrated units' (pxo)
// ARINC 429 and RS-232 formats; a transponder format's text by direction (0 input, 1 output),
// null when the transponder has no such format.
uint8_t iop_kvr_a429_frmt_dir(uint32_t code);
const char* iop_kvr_a429_frmt_txt(uint32_t code);
uint8_t iop_kvr_rs232_frmt_dir(uint32_t code);
const char* iop_kvr_rs232_frmt_txt(uint32_t code);
uint8_t iop_pxo_a429_frmt_dir(uint32_t code);
const char* iop_pxo_a429_frmt_txt(uint32_t code);
uint8_t iop_pxo_rs232_frmt_dir(uint32_t code);
const char* iop_pxo_rs232_frmt_txt(uint32_t code);
const char* iop_xpdr_a429_frmt_txt(uint32_t code, uint32_t dir);
const char* iop_xpdr_rs232_frmt_txt(uint32_t code, uint32_t dir);
}

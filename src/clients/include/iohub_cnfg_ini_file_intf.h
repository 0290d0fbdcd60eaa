// Typed fields from the value texts of the unit configuration text files, and the table-driven
// load of a record from one file.
#pragma once
#include <cstddef>
#include <cstdint>

// Value kinds of iohub_cnvt_ini_data_str_to_val.
enum : uint8_t {
  INI_KIND_U8 = 0,
  INI_KIND_U16 = 1,
  INI_KIND_U32 = 2,
  INI_KIND_S8 = 3,
  INI_KIND_S16 = 4,
  INI_KIND_S32 = 5,
  INI_KIND_F32 = 6,
  INI_KIND_TEXT = 7,
  INI_KIND_HEX32 = 8,
  INI_KIND_BITS32 = 9,
};

enum : uint32_t {
  INI_ROW_NAME_SIZE = 25,
  INI_VAL_BUF_SIZE = 256,     // value buffer of the row loader
};

// One descriptor row of a loader table (the data-bus reader's row form).
struct iohub_ini_row {
  char sect[INI_ROW_NAME_SIZE];
  char key[INI_ROW_NAME_SIZE];
  uint8_t kind;
  uint32_t ofst;   // offset of the field in the target record
  uint32_t size;   // field size in bytes
};
static_assert(offsetof(iohub_ini_row, kind) == 50);
static_assert(offsetof(iohub_ini_row, ofst) == 52);
static_assert(offsetof(iohub_ini_row, size) == 56);
static_assert(sizeof(iohub_ini_row) == 60);

extern "C" {
// True when the text was accepted for the kind and the field written; false with the field
// unchanged (a logged fault report: line 185 for a null text or field, 402 for a refused value).
bool iohub_cnvt_ini_data_str_to_val(const char* text, uint8_t kind, void* field, uint32_t size);
// Loads every row of the table from the file into rec: a missing key or section leaves its
// field alone, a refused value ends the load with false. True when at least one row was found
// and every found row converted.
bool iohub_cnfg_ini_load(const char* path, const iohub_ini_row* rows, uint32_t count, void* rec);
}

// The typed XML writer: writes one value as nested XML elements by walking a table of type
// descriptions (the registry type table, or any table of the same records). Structures, unions
// and arrays become elements with children, everything else a leaf with a value attribute.
// Output goes through a print callback; the writer itself keeps its texts in its state record
// and allocates nothing.
#pragma once
#include <cstdint>

#include "utl_err.h"

enum : uint32_t {
  UTL_XML_WR_BUF_SIZE = 256,    // text buffer for a value and its comment
  UTL_XML_WR_MAX_DEPTH = 40,    // deeper nesting is refused
  UTL_XML_WR_ATTR_MAX = 4,      // extra attributes of the top element
};

// Formatting flags.
enum : uint32_t {
  UTL_XML_FLT_HEX = 0x1,        // floating-point values in hexadecimal, the decimal value as comment
  UTL_XML_ALL_HEX = 0x2,        // every value in hexadecimal
  UTL_XML_ENUM_NAME = 0x4,      // enumeration values by name, the number as comment
};

// Takes len bytes of output text: ERR_OK, or a negative error code that ends the walk.
typedef int32_t (*utl_xml_print_fn)(void* user, const char* text, uint32_t len);

// Records of a type table (the registry type table is one): what the writer walks.
enum : uint32_t { REG_PRIM_TYPE_CNT = 24 };   // types 0..23 are the primitives
enum : uint16_t { REG_TYPE_PLAIN = 0, REG_TYPE_ENUM = 1, REG_TYPE_STRUCT = 2, REG_TYPE_UNION = 3 };
enum : int32_t { REG_BASE_STRUCT = -2 };

struct reg_type_member {
  const char* name;
  int32_t type_idx;
  uint32_t bit_ofs;             // within the structure
  uint32_t count;               // element count, or the width in bits of a bit-field
  uint32_t reserved;
  uint8_t bit_field;
};

struct reg_type_enumerator {
  int32_t value;
  const char* name;
};

struct reg_type_desc {
  const char* name;
  int32_t base_type;            // another type, a primitive 0..23, or REG_BASE_STRUCT
  uint32_t elem_cnt;            // array types; 0 otherwise
  uint32_t size_bits;
  uint16_t kind;                // REG_TYPE_*
  uint16_t member_cnt;          // members or enumerators
  const void* members;          // reg_type_member[] or reg_type_enumerator[]
};

struct utl_xml_wr {
  const reg_type_desc* type_tbl;
  uint32_t type_cnt;            // descriptions in type_tbl
  uint32_t flags;               // UTL_XML_*
  char buf[UTL_XML_WR_BUF_SIZE];
  int32_t indent;               // base indentation
  int32_t depth;                // nesting depth of the walk
  int32_t arr_idx;              // index of the current element in its array, -1 when none
  const char* name;             // current element
  int32_t type_idx;
  const char* value;            // in buf
  const char* comment;          // in buf, or null
  uint32_t attr_cnt;            // extra attributes written on the top element
  const char* attr_name[UTL_XML_WR_ATTR_MAX];
  const char* attr_value[UTL_XML_WR_ATTR_MAX];
  utl_xml_print_fn print;
  void* user;
};

extern "C" {
// Clears the writer and sets its table, flags, base indentation and output.
void utl_xml_wr_init(utl_xml_wr* w, const reg_type_desc* tbl, uint32_t type_cnt, uint32_t flags, int32_t indent,
                     utl_xml_print_fn print, void* user);
// Writes one value of the type: ERR_OK; ERR_INVAL for an invalid argument or type, a size that is not
// the type's, nesting deeper than 40 levels; ERR_NOMEM when a value or comment does not fit the text
// buffer; or the print callback's error. Name null: the type's own name.
int32_t utl_xml_wr_type(utl_xml_wr* w, int32_t type_idx, const void* data, uint32_t size, const char* name);
}

// The display fields as the framework runs them: the packed field descriptor lists of the pages,
// the field type dispatch table, registration of a page's fields and the delivery of a message to
// a field's type handler.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;
struct cdp_page_inst;

// A field descriptor opens with its type word; the type-specific header follows, then the
// position word (x low 16 bits, y high 16 bits); the next descriptor starts after it.
enum : uint32_t {
  CDP_FLD_TYPE_MASK = 0x7F,   // bits 0..6 of the type word
  CDP_FLD_LIST_END = 0x71,    // the type that ends a list (a lone type word)
  CDP_FLD_TYPE_CNT = 128,     // entries of the dispatch table
  CDP_FLD_FLAG_REG = 3,       // flag byte of a registered field
  CDP_FLD_NONE = 0xFF,        // fld_sel of a page without a selected field
};

// A field type handler: (context, descriptor, its position word, the field's state, message);
// the low byte of the answer is the dispatch state (1 not handled, 2 handled, 3 handled and
// default handling wanted).
typedef uint32_t (*cdp_fld_hndlr)(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                  const cdp_msg* msg);

// A row of an application's field type table.
struct cdp_fld_type_row {
  uint32_t type;
  cdp_fld_hndlr handler;
  uint32_t hdr_size;
};

// An entry of the dispatch table; a type without a row has no handler and header size 0.
struct cdp_fld_type_ent {
  cdp_fld_hndlr handler;
  uint8_t hdr_size;
};

extern "C" {
// Fills the display fields' font table; called at every start before any page exists.
void cdp_fld_init_fonts(void);

// Clears the dispatch table and stores each row's handler and header size under its type; a row
// whose type or header size does not fit the table is left out with a logged report.
void cdp_fld_type_build(const cdp_fld_type_row* rows, uint32_t count);
// Builds the dispatch table from the application's field type table (one of its module
// initialisers).
void cdp_fld_type_init(void);
// The dispatch entry of a field type (bits 0..6 of the type word).
const cdp_fld_type_ent* cdp_fld_type_get(uint32_t type_word);

// False at the list end; otherwise true with the descriptor's position word and the next
// descriptor written through the non-null out pointers.
bool cdp_fld_utl_next_desc(const void* desc, const uint32_t** out_pos, const void** out_next);
// Stores the address of each descriptor of the list in the page's fld_desc array with flag byte 3
// and the end marker's address after the last field. A list longer than the page's fld_cnt
// registers fld_cnt fields only (logged), so that the arrays are never overrun.
void cdp_fld_utl_reg_flds(cdp_page_inst* page, const void* list);
// Runs one descriptor's handler on the current page's surface; its answer.
uint32_t cdp_fld_utl_call_fld(cdp_ctx* ctx, const cdp_msg* msg, const void* desc, void* state);
// Gives the message to the page's selected field; the handler's dispatch state, or 1 when no field
// took it. A null page is a fatal report.
uint8_t cdp_fld_utl_proc_msg(cdp_ctx* ctx, cdp_page_inst* page, const cdp_msg* msg);
// True for an uncovered message (0x8057), or when fields are not inactive and the page is on top.
bool cdp_fld_utl_is_page_actv(const cdp_ctx* ctx, const cdp_msg* msg, const cdp_page_inst* page);
// Gives the current page's selected field a key: 0x21 when the flag is set and the page is
// editing (crsr not 0x80), 0x38 when the flag is clear and it is not; the handler's answer, 1
// when no key was given.
uint8_t cdp_fld_utl_set_crsr(cdp_ctx* ctx, uint32_t flag);
// Character set of a text field from bits 17..19 of its type word.
uint32_t cdp_fld_utl_chr_set(uint32_t type_word);

// ---- supplied by an application that lists cdp_fld_type_init ----
extern const cdp_fld_type_row cdp_app_fld_type_rows[];
extern const uint32_t cdp_app_fld_type_row_cnt;
}

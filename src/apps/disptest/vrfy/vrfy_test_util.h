// The steps that every generated type self-test is made of: a value set to one test case, the
// probes of one field below and above its limits, its reset to the default, and the blocks of a
// text field and of a nested field whose own test waives its demands.
#pragma once

#include <cstdint>

typedef int32_t (*vrfy_chk_fn)(const void* p);
typedef int32_t (*vrfy_vrfy_fn)(void* p, int32_t mode);
typedef void (*vrfy_set_fn)(void* p, int32_t c);
typedef uint8_t (*vrfy_test_fn)();

// The validators and the value setter of the type under test.
struct vrfy_type_fns {
  vrfy_chk_fn chk;
  vrfy_vrfy_fn vrfy;
  vrfy_set_fn set;
};

// A field of a plain kind (boolean, integer, float, double), or an array of them: its place, its
// five test values and its default as little-endian bit patterns of its width, and whether its
// probes below and above are judged (a probe that wrapped, or one past the limit that admits every
// finite value, is not). A boolean has no probe below.
struct vrfy_plain_field {
  uint32_t offset, count, stride, width;
  uint64_t cases[5];
  uint64_t dflt;
  uint8_t judge_below, judge_above, is_bool;
};

// Writes test case c into every element of the field.
void vrfy_plain_set(uint8_t* v, const vrfy_plain_field& f, int32_t c);
// A text of n bytes: zeros for cases 0 to 2, all 'X' for cases 3 and 4.
void vrfy_text_set(uint8_t* at, uint32_t n, int32_t c);

// Sets the value to case c: the check and the verify in mode 0 must both say valid.
bool vrfy_case_valid(const vrfy_type_fns& t, uint8_t* v, int32_t c);
// The probes of one plain field below and above its limits, then its reset to the default.
bool vrfy_plain_block(const vrfy_type_fns& t, uint8_t* v, const vrfy_plain_field& f);
// A text field of a record: without its NUL, then repaired and reset.
bool vrfy_text_block(const vrfy_type_fns& t, uint8_t* v, uint32_t offset, uint32_t n);
// A nested field (or element 0 of an array of them) driven by its own type's setter, its demands
// waived when its own type's test passes.
bool vrfy_nest_block(const vrfy_type_fns& t, uint8_t* v, uint32_t offset, vrfy_set_fn set_u, vrfy_test_fn test_u);
// The rest of a text type's own test after its cases 0 and 1.
bool vrfy_text_type_steps(const vrfy_type_fns& t, uint8_t* v, uint32_t n);

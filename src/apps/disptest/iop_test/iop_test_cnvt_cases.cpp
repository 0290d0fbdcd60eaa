// The tables of cases of the configuration value conversion screen, one per value type, with the
// values that the conversion must give for each input text.
#include "iohub_cnfg_ini_file_intf.h"
#include "iop_test_cnvt_cases.h"

namespace {

// Builds a case the conversion must accept. An integer type compares v with the output read back
// in its own width, so ok("255", 1, 255) passes when the call returns true and the single output
// byte reads 255. The float field stays zero because case_passed reads it for the float type
// alone.
constexpr iop_cnvt_case ok(const char* t, uint32_t size, int64_t v, iop_cnvt_fmt f = CNVT_FMT_PLAIN) {
  return {t, size, true, v, 0.0f, f};
}
// Builds a case the conversion must refuse. The zero values are placeholders: for an invalid case,
// case_passed looks for the dummy instead, so bad("256", 1) passes when the call returns false and
// the output byte still holds 42. A conversion that reports failure but has already written its
// output therefore fails the case.
constexpr iop_cnvt_case bad(const char* t, uint32_t size, iop_cnvt_fmt f = CNVT_FMT_PLAIN) {
  return {t, size, false, 0, 0.0f, f};
}
// The size is fixed at the four bytes of a float, so a float case with a wrong size has to be
// built with bad.
constexpr iop_cnvt_case fok(const char* t, float v, iop_cnvt_fmt f = CNVT_FMT_PLAIN) {
  return {t, 4, true, 0, v, f};
}

// 255 is the last value that fits and 256 the first that does not. The "8" with size 0 is a good
// text, so its size alone must cause the refusal; the other integer tables repeat this with a size
// one byte below their width.
const iop_cnvt_case U8[] = {ok("0", 1, 0),     ok("8", 1, 8),   ok("255", 1, 255),
                            bad("256", 1),     bad("-10", 1),   bad("abc", 1),
                            bad("8", 0, CNVT_FMT_SIZE), bad("", 1)};
// Size 1 could hold the value 8, yet the case expects a refusal: the size has to suit the type,
// not the value.
const iop_cnvt_case U16[] = {ok("0", 2, 0),   ok("8", 2, 8), ok("65535", 2, 65535),
                             bad("65536", 2), bad("-10", 2), bad("abc", 2),
                             bad("8", 1, CNVT_FMT_SIZE), bad("", 2)};
// The expected value is 64 bits wide, so 4294967295 is matched against the zero-extended output
// and is not mistaken for -1.
const iop_cnvt_case U32[] = {ok("0", 4, 0), ok("8", 4, 8), ok("4294967295", 4, 4294967295LL), bad("-10", 4),
                             bad("abc", 4), bad("8", 3, CNVT_FMT_SIZE), bad("", 4)};
// Digits are base 16 without a prefix and in either letter case, so "B" gives 11. "100000000" is
// one past "ffffffff" and needs a 33rd bit. "azb" begins and ends with hex digits, so a conversion
// that stops at the first bad character and keeps the "a" fails here.
const iop_cnvt_case HEX32[] = {ok("0", 4, 0),          ok("8", 4, 8),
                               ok("B", 4, 11),         ok("ff00FF00", 4, 0xFF00FF00LL),
                               bad("1ff00FF00", 4),    ok("ffffffff", 4, 0xFFFFFFFFLL),
                               bad("100000000", 4),    bad("-10", 4),
                               bad("azb", 4),          bad("8", 3, CNVT_FMT_SIZE),
                               bad("", 4)};
// A non-zero value is ORed into the dummy 42; zero clears it.
const iop_cnvt_case BITS32[] = {ok("0", 4, 0),   ok("8", 4, 42),   ok("11", 4, 43),
                                ok("10", 4, 42), ok("4294967295", 4, 0xFFFFFFFFLL), bad("-10", 4),
                                bad("abc", 4),   bad("11", 3, CNVT_FMT_SIZE), bad("", 4)};
// The two long numbers catch a conversion that narrows before it checks the range: the low byte of
// -2147483648 is 0 and that of 4294967295 is 0xFF, or -1, both of which would look like fair
// results.
const iop_cnvt_case S8[] = {ok("0", 1, 0),         ok("8", 1, 8),          ok("-10", 1, -10),
                            ok("127", 1, 127),     bad("128", 1),          ok("-128", 1, -128),
                            bad("-129", 1),        bad("-2147483648", 1),  bad("4294967295", 1),
                            bad("abc", 1),         bad("8", 0, CNVT_FMT_SIZE), bad("", 1)};
// 32768 has the bit pattern 0x8000, which would read back as -32768 if it were cut to 16 bits
// without a range check.
const iop_cnvt_case S16[] = {ok("0", 2, 0),          ok("8", 2, 8),            ok("-10", 2, -10),
                             ok("32767", 2, 32767),  bad("32768", 2),          ok("-32768", 2, -32768),
                             bad("-32769", 2),       bad("-2147483648", 2),    bad("4294967295", 2),
                             bad("abc", 2),          bad("8", 1, CNVT_FMT_SIZE), bad("", 2)};
// 2147483648 and 4294967295 both fit in 32 unsigned bits, so a conversion that borrows the
// unsigned parser without a signed limit fails these cases.
const iop_cnvt_case S32[] = {ok("0", 4, 0),
                             ok("8", 4, 8),
                             ok("-10", 4, -10),
                             ok("2147483647", 4, 2147483647LL),
                             bad("2147483648", 4),
                             ok("-2147483648", 4, -2147483648LL),
                             bad("-2147483649", 4),
                             bad("4294967295", 4),
                             bad("abc", 4),
                             bad("8", 3, CNVT_FMT_SIZE),
                             bad("", 4)};
// Results are compared with ==, so each text must round to the same float as its literal;
// 3.40282347e+38 and 3.40282346e+38 both round to the largest finite float. Negative zero equals
// zero in that comparison, so the sign of "-0.0" is not checked. The exponent format only changes
// how a line is drawn.
const iop_cnvt_case F32[] = {fok("0", 0.0f),
                             fok("1.", 1.0f),
                             fok("0.0", 0.0f),
                             fok("-0.0", -0.0f),
                             fok("-0.04", -0.04f),
                             fok("0.04", 0.04f),
                             fok("+0.04", 0.04f),
                             fok("1.00E+25", 1e25f, CNVT_FMT_EXP),
                             fok("-1.958272E-01", -0.1958272f, CNVT_FMT_EXP),
                             fok("3.40282347e+38", 3.4028235e38f, CNVT_FMT_EXP),
                             fok("1.17549435e-37", 1.1754944e-37f, CNVT_FMT_EXP),
                             fok("-3.40282346e+38", -3.4028235e38f, CNVT_FMT_EXP),
                             fok("-1.17549435e-37", -1.1754944e-37f, CNVT_FMT_EXP),
                             bad("abc", 4),
                             bad("1.0", 3, CNVT_FMT_SIZE),
                             bad("", 3, CNVT_FMT_SIZE)};
// Texts are expected back whole; the value field is unused.
const iop_cnvt_case TEXT[] = {ok("", 5, 0),    ok("abc", 5, 0),
                              ok("abcd", 5, 0), bad("abcde", 5),
                              ok("ab", 3, 0, CNVT_FMT_BUF_VALID), bad("abcd", 4, CNVT_FMT_BUF_INVALID)};

// The last argument must be the array itself, since a pointer would make the sizeof division give
// a wrong count. For U8 it gives 8, and a case added to a table is counted without further change.
#define TYPE_ROW(code, heading, cases) {code, heading, cases, sizeof cases / sizeof cases[0]}
// Rows are found by code, so their order does not matter to the lookup. The headings are only
// drawn; the limits being tested are those in the case tables.
const iop_cnvt_type TYPES[] = {
    TYPE_ROW(INI_KIND_U8, "Testing type: uint8, Range: [0, 255], Dummy value: 42", U8),
    TYPE_ROW(INI_KIND_U16, "Testing type: uint16, Range: [0, 65535], Dummy value: 42", U16),
    TYPE_ROW(INI_KIND_U32, "Testing type: uint32, Range: [0, 4294967296], dummy value: 42", U32),
    TYPE_ROW(INI_KIND_HEX32, "Testing type: hexu32, Range: [00000000, FFFFFFFF], dummy value: 42", HEX32),
    TYPE_ROW(INI_KIND_BITS32, "Testing type: bitf32, Range: 0 - 4294967296, dummy value: 42", BITS32),
    TYPE_ROW(INI_KIND_S8, "Testing type: sint8, Range: [-128, 127], Dummy value: 42", S8),
    TYPE_ROW(INI_KIND_S16, "Testing type: sint16, Range: [-32768, 32767], Dummy value: 42", S16),
    TYPE_ROW(INI_KIND_S32, "Testing type: sint32, Range: [-2147483648, 2147483647], Dummy value: 42", S32),
    TYPE_ROW(INI_KIND_F32, "Testing type: float, Range: [-3.40282346e-37, 3.40282346e+38], Dummy value: 42.0", F32),
    TYPE_ROW(INI_KIND_TEXT, "Testing type: string, Buffer length: 5, Dummy value: \"42\"", TEXT),
};
#undef TYPE_ROW

}  // namespace

extern "C" {

// The header's extern declaration gives this const array external linkage, and its length there
// must agree with this one. Index 0 belongs to SKEY2 and index 9 to SKEY11.
const uint8_t iop_test_cnvt_codes[10] = {INI_KIND_U8,  INI_KIND_U16, INI_KIND_U32, INI_KIND_HEX32, INI_KIND_BITS32,
                                         INI_KIND_S8,  INI_KIND_S16, INI_KIND_S32, INI_KIND_F32,   INI_KIND_TEXT};

// The result points into a constant table that lives as long as the program, so callers may keep
// it and must not free it.
const iop_cnvt_type* iop_test_cnvt_type(uint8_t code) {
  // The loop variable has to be a reference: the address of a copy would dangle once the function
  // returned.
  for (const iop_cnvt_type& t : TYPES)
    if (t.code == code) return &t;
  // iop_test_cnvt_run relies on this null for the pointer input run, which has no table, and then
  // draws only the prompt to clear.
  return nullptr;
}

}  // extern "C"

// The typed XML writer over small type tables of its own: leaf and container formats, value
// formatting of every kind of primitive, enumerations, bit-fields, unions, text arrays, nesting
// limits, bad tables, and documents that a real XML parser accepts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "utl_xml_wr.h"

namespace {

// ---- a small type table: the 24 primitives, then test types ----

const reg_type_enumerator BOOL_ENUM[] = {{0, "FALSE"}, {1, "TRUE"}};
const reg_type_enumerator ALT_ENUM[] = {
    {0, "ADB_AT_ALT"}, {1, "ADB_ABV_ALT"}, {2, "ADB_BLW_ALT"}, {3, "ADB_BTWN_ALT"}, {4, "ADB_NO_ALT"}};
// Has to stand above LONG_ENUM, which keeps the pointer from c_str(): objects at namespace scope
// are initialised from top to bottom. At 300 characters the name is too long for the writer's text
// buffer, which the no-memory test relies on.
const std::string LONG_NAME(300, 'N');
const reg_type_enumerator LONG_ENUM[] = {{7, LONG_NAME.c_str()}};
// The value -1 can match a stored byte 0xFF only if the writer sign-extends the byte through its
// signed base type first.
const reg_type_enumerator NEG_ENUM[] = {{-1, "NEG_ONE"}, {1, "ONE"}};

// The values are row numbers in the table, so the numbers up to 23 must agree with the order of
// PRIM_NAMES: T_SINT8 = 10 is the eleventh name, "sint8". From T_PAIR on they count up by
// themselves. A new type goes before T_CNT, which gives the table its size.
enum : int32_t {
  T_BOOLEAN = 0, T_CHAR = 1, T_DOUBLE = 2, T_FLOAT = 3, T_INT = 4, T_LONG = 5, T_UNSIGNED = 6, T_SBIT8 = 7,
  T_SINT8 = 10, T_SINT16 = 11, T_SINT32 = 12, T_SINT64 = 13, T_UBIT8 = 14, T_UINT = 17, T_UINT8 = 18, T_UINT16 = 19,
  T_UINT32 = 20, T_UINT64 = 21, T_POINTER = 23,
  T_PAIR = 24, T_TXT8, T_ALT, T_FLAGS, T_NUM_U, T_PAIRS3, T_SELF, T_LONG_ENUM, T_MAT, T_WORDS, T_BIG, T_NEG_ENUM,
  T_ALIAS, T_TXT300, T_BAD_MEMBER, T_CNT
};

// The third field is an offset in bits, not bytes: b begins at bit 32, the second 32-bit word.
const reg_type_member PAIR_M[] = {{"a", T_UINT32, 0, 0, 0, 0}, {"b", T_UINT32, 32, 0, 0, 0}};
// A last field of 1 marks a bit-field, and then the fourth field is its width in bits. The widths
// 3 + 5 + 8 fill the 16 bits of flags_t.
const reg_type_member FLAGS_M[] = {
    {"f3", T_UBIT8, 0, 3, 0, 1}, {"f5", T_UBIT8, 3, 5, 0, 1}, {"f8", T_UINT16, 8, 8, 0, 1}};
const reg_type_member NUM_M[] = {{"u", T_UINT32, 0, 0, 0, 0}, {"f", T_FLOAT, 0, 0, 0, 0}};
// The member has the type of its own structure at offset 0, so size and offset fit at every level
// and nothing but the nesting limit can end the walk.
const reg_type_member SELF_M[] = {{"self", T_SELF, 0, 0, 0, 0}};
// Without the bit-field mark the fourth field is an element count, 0 standing for a single value.
// The text takes 4 * 8 bits from bit 64, so alt lands on bit 96, and the whole is 104 bits or 13
// bytes without padding.
const reg_type_member BIG_M[] = {
    {"s", T_SINT64, 0, 0, 0, 0}, {"txt", T_CHAR, 64, 4, 0, 0}, {"alt", T_ALT, 96, 0, 0, 0}};
// Begins at bit 32 of a structure that is declared 32 bits long, so the whole member lies outside
// it.
const reg_type_member BAD_M[] = {{"past_end", T_UINT32, 32, 0, 0, 0}};

// Fills the rows of the primitives in a loop, then sets the test types one by one. The rows only
// point at the enumerator and member arrays above, so a copy of the table still shares those
// arrays.
std::vector<reg_type_desc> make_table() {
  static const char* const PRIM_NAMES[24] = {"boolean", "char",   "double", "float",  "int",    "long",
                                             "unsigned", "sbit8", "sbit16", "sbit32", "sint8",  "sint16",
                                             "sint32",  "sint64", "ubit8",  "ubit16", "ubit32", "uint",
                                             "uint8",   "uint16", "uint32", "uint64", "void",   "pointer"};
  // Widths in bits, one for each name above. They belong to the described data and not to the
  // host: long and pointer are 32 bits here even when the test runs as a 64-bit program.
  static const uint32_t PRIM_BITS[24] = {8, 8, 64, 32, 32, 32, 32, 8, 16, 32, 8, 16, 32, 64, 8, 16, 32, 32,
                                         8, 16, 32, 64, 32, 32};
  std::vector<reg_type_desc> t(T_CNT);
  // A primitive names itself as its base type and has an element count of 0.
  for (int i = 0; i < 24; ++i) t[i] = {PRIM_NAMES[i], i, 0, PRIM_BITS[i], REG_TYPE_PLAIN, 0, nullptr};
  // Replaces the plain row 0 that the loop has just written, so it must come after the loop.
  t[T_BOOLEAN] = {"boolean", T_BOOLEAN, 0, 8, REG_TYPE_ENUM, 2, BOOL_ENUM};
  t[T_PAIR] = {"HWM_pwr_up_stat_type", REG_BASE_STRUCT, 0, 64, REG_TYPE_STRUCT, 2, PAIR_M};
  // For an array the third field is the element count and the fourth the total size in bits: 8
  // characters * 8 = 64. The size has to be kept in step with the count by hand.
  t[T_TXT8] = {"txt8_t", T_CHAR, 8, 64, REG_TYPE_PLAIN, 0, nullptr};
  t[T_ALT] = {"ADB_alt_t8", T_UINT8, 0, 8, REG_TYPE_ENUM, 5, ALT_ENUM};
  t[T_FLAGS] = {"flags_t", REG_BASE_STRUCT, 0, 16, REG_TYPE_STRUCT, 3, FLAGS_M};
  t[T_NUM_U] = {"num_u", REG_BASE_STRUCT, 0, 32, REG_TYPE_UNION, 2, NUM_M};
  t[T_PAIRS3] = {"pairs3_t", T_PAIR, 3, 192, REG_TYPE_PLAIN, 0, nullptr};
  t[T_SELF] = {"self_t", REG_BASE_STRUCT, 0, 32, REG_TYPE_STRUCT, 1, SELF_M};
  t[T_LONG_ENUM] = {"long_enum_t", T_UINT8, 0, 8, REG_TYPE_ENUM, 1, LONG_ENUM};
  // The element type is itself an array, two texts of 64 bits each, which makes the writer nest
  // one array inside another.
  t[T_MAT] = {"mat_t", T_TXT8, 2, 128, REG_TYPE_PLAIN, 0, nullptr};
  t[T_WORDS] = {"words_t", T_UINT16, 3, 48, REG_TYPE_PLAIN, 0, nullptr};
  t[T_BIG] = {"big_t", REG_BASE_STRUCT, 0, 104, REG_TYPE_STRUCT, 3, BIG_M};
  t[T_NEG_ENUM] = {"neg_enum_t", T_SINT8, 0, 8, REG_TYPE_ENUM, 2, NEG_ENUM};
  // A plain type with count 0 whose base is a structure: an alias, as opposed to the array in
  // T_PAIRS3, which has the same base but count 3.
  t[T_ALIAS] = {"alias_t", T_PAIR, 0, 64, REG_TYPE_PLAIN, 0, nullptr};
  t[T_TXT300] = {"txt300_t", T_CHAR, 300, 2400, REG_TYPE_PLAIN, 0, nullptr};
  t[T_BAD_MEMBER] = {"bad_member_t", REG_BASE_STRUCT, 0, 32, REG_TYPE_STRUCT, 1, BAD_M};
  return t;
}

// Shared by the tests and constant. A test that needs a broken or longer table copies it and
// changes the copy.
const std::vector<reg_type_desc> TBL = make_table();

// The print callback of most tests. It appends by length, so the text need not end in a zero, and
// returns 0 to let the walk go on; another value would end it.
int32_t collect(void* user, const char* text, uint32_t len) {
  static_cast<std::string*>(user)->append(text, len);
  return 0;
}

// The result code and the text together, so that a test can also look at what was written before
// an error.
struct Out {
  int32_t r;
  std::string xml;
};

// Runs one value through a fresh writer, so no state passes from one call to the next. The depth
// check runs for failing walks too, which shows that error paths unwind as well.
Out xml_of(int32_t type, const void* data, uint32_t size, uint32_t flags = UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME,
          const char* name = nullptr, int32_t indent = 0, const std::vector<reg_type_desc>& tbl = TBL) {
  Out o{0, ""};
  utl_xml_wr w;
  utl_xml_wr_init(&w, tbl.data(), static_cast<uint32_t>(tbl.size()), flags, indent, collect, &o.xml);
  o.r = utl_xml_wr_type(&w, type, data, size, name);
  EXPECT_EQ(w.depth, 0) << "the walk leaves its depth behind";
  return o;
}

// The size passed on is that of the C++ argument, so its type must be as wide as the table row.
// That is why callers write uint8_t{1}: a plain 1 would be four bytes, and a boolean of four bytes
// would fail the size check.
template <typename T>
Out write_v(int32_t type, T v, uint32_t flags = UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME) {
  return xml_of(type, &v, sizeof v, flags);
}

// Returns the status of the shell command; 0 means that it ran and succeeded.
int sh(const std::string& cmd) { return system(cmd.c_str()); }
bool have_tool(const char* t) { return sh(std::string("command -v ") + t + " >/dev/null 2>&1") == 0; }

}  // namespace

// ---- leaves ----

TEST(XmlWrLeaf, ValuesOfEveryKindOfPrimitive) {
  // The values are formatted while the array is being built; the loop below only compares. The
  // table keeps a difference in spacing: an element that ends with value_comment has a blank
  // before "/>", one with a bare value has none. The int row reads the bits of 4000000000 as
  // signed, 4000000000 - 4294967296 = -294967296, and a sint8 of -1 is widened to 32 bits before
  // it is printed as 0xFFFFFFFF.
  struct Case {
    Out out;
    const char* want;
  } cases[] = {
      {write_v(T_FLOAT, 1.0f), "<float value=\"0x3F800000\" value_comment=\"1\" />\n"},
      {write_v(T_FLOAT, -2.5f), "<float value=\"0xC0200000\" value_comment=\"-2.5\" />\n"},
      {write_v(T_FLOAT, 1.5f, 0), "<float value=\"1.5\"/>\n"},
      {write_v(T_FLOAT, 123456789.0f, 0), "<float value=\"1.23457e+08\"/>\n"},
      {write_v(T_FLOAT, 1e-7f, UTL_XML_ENUM_NAME), "<float value=\"1e-07\"/>\n"},
      {write_v(T_DOUBLE, 0.1), "<double value=\"0x3FB999999999999A\" value_comment=\"0.1\" />\n"},
      {write_v(T_DOUBLE, 0.1, 0), "<double value=\"0.1\"/>\n"},
      {write_v(T_BOOLEAN, uint8_t{1}), "<boolean value=\"TRUE\" value_comment=\"1\" />\n"},
      {write_v(T_BOOLEAN, uint8_t{0}), "<boolean value=\"FALSE\" value_comment=\"0\" />\n"},
      {write_v(T_BOOLEAN, uint8_t{1}, UTL_XML_FLT_HEX), "<boolean value=\"1\"/>\n"},
      {write_v(T_SINT8, int8_t{-1}), "<sint8 value=\"-1\"/>\n"},
      {write_v(T_SBIT8, int8_t{-128}), "<sbit8 value=\"-128\"/>\n"},
      {write_v(T_SINT16, int16_t{-300}), "<sint16 value=\"-300\"/>\n"},
      {write_v(T_SINT32, int32_t{-2147483647 - 1}), "<sint32 value=\"-2147483648\"/>\n"},
      {write_v(T_UINT32, uint32_t{4000000000u}), "<uint32 value=\"4000000000\"/>\n"},
      {write_v(T_INT, uint32_t{4000000000u}), "<int value=\"-294967296\"/>\n"},
      {write_v(T_LONG, int32_t{-7}), "<long value=\"-7\"/>\n"},
      {write_v(T_UNSIGNED, uint32_t{0xFFFFFFFFu}), "<unsigned value=\"4294967295\"/>\n"},
      {write_v(T_UINT16, uint16_t{65535}), "<uint16 value=\"65535\"/>\n"},
      {write_v(T_POINTER, uint32_t{0x5F400000u}), "<pointer value=\"1598029824\"/>\n"},
      // every value in hexadecimal
      {write_v(T_UINT16, uint16_t{0xBEEF}, UTL_XML_ALL_HEX), "<uint16 value=\"0xBEEF\"/>\n"},
      {write_v(T_UINT8, uint8_t{'A'}, UTL_XML_ALL_HEX), "<uint8 value=\"0x41\"/>\n"},
      {write_v(T_SINT8, int8_t{-1}, UTL_XML_ALL_HEX), "<sint8 value=\"0xFFFFFFFF\"/>\n"},
      {write_v(T_FLOAT, 1.0f, UTL_XML_ALL_HEX), "<float value=\"0x3F800000\" value_comment=\"1\" />\n"},
      {write_v(T_ALT, uint8_t{2}, UTL_XML_ALL_HEX | UTL_XML_ENUM_NAME), "<ADB_alt_t8 value=\"0x2\"/>\n"},
      {write_v(T_SINT64, int64_t{5}, UTL_XML_ALL_HEX), "<sint64 value=\"0x0000000000000005\"/>\n"},
  };
  for (const Case& c : cases) {
    // The expected text serves as the label, because the result code alone would not tell which
    // row failed.
    EXPECT_EQ(c.out.r, 0) << c.want;
    EXPECT_EQ(c.out.xml, c.want);
  }
}

TEST(XmlWrLeaf, SixtyFourBitValuesPrintInHexUnlessTheHighWordIsOnlyTheSign) {
  // A signed value prints in decimal when its high word merely repeats the sign bit of the low
  // word. For -5 the words are 0xFFFFFFFF and 0xFFFFFFFB, so it stays decimal; for -2147483649 the
  // low word is 0x7FFFFFFF, whose sign bit is clear, so it goes to hexadecimal. An unsigned value
  // stays decimal while its high word is 0.
  struct Case {
    int32_t type;
    uint64_t bits;
    const char* value;
  } cases[] = {
      {T_SINT64, static_cast<uint64_t>(int64_t{-5}), "-5"},
      {T_SINT64, static_cast<uint64_t>(int64_t{-2147483647 - 1}), "-2147483648"},
      {T_SINT64, 2147483647u, "2147483647"},
      {T_SINT64, 0x80000000u, "0x0000000080000000"},   // the low word alone would read negative
      {T_SINT64, static_cast<uint64_t>(INT64_C(-2147483649)), "0xFFFFFFFF7FFFFFFF"},
      {T_SINT64, 0x123456789ABCDEF0u, "0x123456789ABCDEF0"},
      {T_UINT64, 0xFFFFFFFFu, "4294967295"},
      {T_UINT64, 0x100000000u, "0x0000000100000000"},
      {T_UINT64, ~uint64_t{0}, "0xFFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    Out o = xml_of(c.type, &c.bits, 8, UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME);
    EXPECT_EQ(o.r, 0);
    // The element name is taken from the table row, so one expectation serves both the signed and
    // the unsigned type.
    EXPECT_EQ(o.xml, std::string("<") + TBL[c.type].name + " value=\"" + c.value + "\"/>\n") << c.value;
  }
}

TEST(XmlWrLeaf, PrintableBytesCarryTheCharacterAsCommentWithTheSpecialsAsReferences) {
  // The rows sit on both sides of the printable range: 0x1F and 0x7F get no comment, the blank and
  // the tilde do. Line feed and carriage return get one as numeric references, since an XML parser
  // turns a raw line break inside an attribute into a blank.
  struct Case {
    uint8_t c;
    const char* want;
  } cases[] = {
      {'A', "<uint8 value=\"65\" value_comment=\"A\" />\n"},
      {' ', "<uint8 value=\"32\" value_comment=\" \" />\n"},
      {'~', "<uint8 value=\"126\" value_comment=\"~\" />\n"},
      {'"', "<uint8 value=\"34\" value_comment=\"&quot;\" />\n"},
      {'&', "<uint8 value=\"38\" value_comment=\"&amp;\" />\n"},
      {'\'', "<uint8 value=\"39\" value_comment=\"&apos;\" />\n"},
      {'<', "<uint8 value=\"60\" value_comment=\"&lt;\" />\n"},
      {'>', "<uint8 value=\"62\" value_comment=\"&gt;\" />\n"},
      {'\n', "<uint8 value=\"10\" value_comment=\"&#10;\" />\n"},
      {'\r', "<uint8 value=\"13\" value_comment=\"&#13;\" />\n"},
      {0x7F, "<uint8 value=\"127\"/>\n"},
      {0x1F, "<uint8 value=\"31\"/>\n"},
      {0x00, "<uint8 value=\"0\"/>\n"},
      {0xE9, "<uint8 value=\"233\"/>\n"},
  };
  // The cast makes the failure message show the number; a uint8_t would be streamed as a
  // character.
  for (const Case& c : cases) EXPECT_EQ(write_v(T_UINT8, c.c).xml, c.want) << int(c.c);
  // A signed byte and a char format the same way; so does a byte given as its enumeration
  // when no enumerator has its value.
  EXPECT_EQ(write_v(T_CHAR, uint8_t{'z'}).xml, "<char value=\"122\" value_comment=\"z\" />\n");
  EXPECT_EQ(write_v(T_SINT8, int8_t{'z'}).xml, "<sint8 value=\"122\" value_comment=\"z\" />\n");
  // 65 has no name in ALT_ENUM, so the element falls back to the number, and being one byte wide
  // it still gets its character.
  EXPECT_EQ(write_v(T_ALT, uint8_t{'A'}).xml, "<ADB_alt_t8 value=\"65\" value_comment=\"A\" />\n");
}

TEST(XmlWrLeaf, EnumerationsByNameWithTheNumberAsComment) {
  // The lowest and highest enumerators are tried first, then 9, which lies past the last one. 9 is
  // not a printable byte either, so that element has no comment at all.
  EXPECT_EQ(write_v(T_ALT, uint8_t{0}).xml, "<ADB_alt_t8 value=\"ADB_AT_ALT\" value_comment=\"0\" />\n");
  EXPECT_EQ(write_v(T_ALT, uint8_t{4}).xml, "<ADB_alt_t8 value=\"ADB_NO_ALT\" value_comment=\"4\" />\n");
  EXPECT_EQ(write_v(T_ALT, uint8_t{9}).xml, "<ADB_alt_t8 value=\"9\"/>\n") << "a value without a name";
  EXPECT_EQ(write_v(T_ALT, uint8_t{2}, UTL_XML_FLT_HEX).xml, "<ADB_alt_t8 value=\"2\"/>\n") << "names off";
  // Over a signed base the enumerator value -1 matches the byte 0xFF.
  EXPECT_EQ(write_v(T_NEG_ENUM, int8_t{-1}).xml, "<neg_enum_t value=\"NEG_ONE\" value_comment=\"-1\" />\n");
  // A name given by the caller replaces the type's.
  Out o = xml_of(T_ALT, "\x03", 1, UTL_XML_ENUM_NAME, "alt_mode");
  // The string literal is two bytes long with its ending zero, but the size passed is 1, the width
  // of the enumeration.
  EXPECT_EQ(o.xml, "<alt_mode value=\"ADB_BTWN_ALT\" value_comment=\"3\" />\n");
}

TEST(XmlWrLeaf, NumbersIgnoreTheProcessLocale) {
  // The test builds a German locale of its own, because one with a decimal comma may not be
  // installed. A missing tool or a failed build skips the test, since neither says anything about
  // the writer.
  if (!have_tool("localedef")) GTEST_SKIP() << "localedef is not installed";
  char dir[] = "/tmp/xml_wr_locXXXXXX";
  // mkdtemp replaces the X characters in place, so dir has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string loc = std::string(dir) + "/de_DE.UTF-8";
  if (sh("localedef -i de_DE -f UTF-8 " + loc + " >/dev/null 2>&1") != 0) {
    sh("rm -rf " + std::string(dir));
    GTEST_SKIP() << "no locale with a decimal comma could be made";
  }
  // Must be set before setlocale, which looks in this directory for the compiled locale.
  setenv("LOCPATH", dir, 1);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  char probe[16];
  // Formats 1.5 with the C library while the locale is active. Unless this gives a comma, the
  // results below would prove nothing.
  snprintf(probe, sizeof probe, "%g", 1.5);
  Out f = write_v(T_FLOAT, 1.5f);
  Out d = write_v(T_DOUBLE, -0.25, 0);
  // The locale belongs to the whole process, so it is put back before the expectations; the tests
  // that follow then run in the C locale even when one of these fails.
  setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  sh("rm -rf " + std::string(dir));
  EXPECT_STREQ(probe, "1,5") << "the locale did not take effect";
  EXPECT_EQ(f.xml, "<float value=\"0x3FC00000\" value_comment=\"1.5\" />\n");
  EXPECT_EQ(d.xml, "<double value=\"-0.25\"/>\n");
}

// ---- containers ----

TEST(XmlWrContainer, StructureMembersNestUnderTheTopElement) {
  const uint32_t v[2] = {3, 7200};
  Out o = xml_of(T_PAIR, v, sizeof v);
  EXPECT_EQ(o.r, 0);
  EXPECT_EQ(o.xml,
            "<HWM_pwr_up_stat_type>\n"
            "    <a value=\"3\"/>\n"
            "    <b value=\"7200\"/>\n"
            "</HWM_pwr_up_stat_type>\n");
  // A base indentation shifts every line, the top one included.
  o = xml_of(T_PAIR, v, sizeof v, UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME, "stat", 2);
  // A base of 2 moves the top line from 0 to 4 blanks but the members from 4 to 6, so this text is
  // not the one above with a fixed prefix.
  EXPECT_EQ(o.xml,
            "    <stat>\n"
            "      <a value=\"3\"/>\n"
            "      <b value=\"7200\"/>\n"
            "    </stat>\n");
  // An alias of a structure is written as the structure, under the alias's name.
  EXPECT_EQ(xml_of(T_ALIAS, v, sizeof v).xml,
            "<alias_t>\n    <a value=\"3\"/>\n    <b value=\"7200\"/>\n</alias_t>\n");
}

TEST(XmlWrContainer, TextArrayCarriesItsTextOnTheContainer) {
  // Seven characters are written out and the literal's own ending zero is the eighth byte. The
  // text stops at the first zero, yet the elements after it are still listed.
  Out o = xml_of(T_TXT8, "ABC\0\0\0\0", 8);
  EXPECT_EQ(o.r, 0);
  EXPECT_EQ(o.xml,
            "<txt8_t value_comment=\"ABC\" >\n"
            "    <array idx=\"0\" value=\"65\" value_comment=\"A\" />\n"
            "    <array idx=\"1\" value=\"66\" value_comment=\"B\" />\n"
            "    <array idx=\"2\" value=\"67\" value_comment=\"C\" />\n"
            "    <array idx=\"3\" value=\"0\"/>\n"
            "    <array idx=\"4\" value=\"0\"/>\n"
            "    <array idx=\"5\" value=\"0\"/>\n"
            "    <array idx=\"6\" value=\"0\"/>\n"
            "    <array idx=\"7\" value=\"0\"/>\n"
            "</txt8_t>\n");
}

TEST(XmlWrContainer, TextCommentOnlyForPrintableBytesEndedWithinDataAndBuffer) {
  // Returns the first line of the output with its line feed, the opening tag that may carry the
  // text. The data must be exactly 8 bytes, hence the strings built with a length, which keep
  // their embedded zeros.
  auto head = [](const std::string& data) {
    Out o = xml_of(T_TXT8, data.data(), 8);
    EXPECT_EQ(o.r, 0);
    return o.xml.substr(0, o.xml.find('\n') + 1);
  };
  // The literal "\x01" is kept apart from "BC" because a hexadecimal escape takes in as many hex
  // digits as follow it. A text that starts with a zero is empty but still valid, so it gets an
  // empty comment, unlike the rows without any.
  struct Case {
    std::string data;
    const char* want;
  } cases[] = {
      {std::string("ABCDEFG\0", 8), "<txt8_t value_comment=\"ABCDEFG\" >\n"},
      {"ABCDEFGH", "<txt8_t>\n"},                                       // no zero within the data
      {std::string("\x01" "BC\0\0\0\0\0", 8), "<txt8_t>\n"},            // not printable
      {std::string("AB\0\x01\x02\x03\x04\x05", 8), "<txt8_t value_comment=\"AB\" >\n"},   // after the zero: anything
      {std::string("\0\0\0\0\0\0\0\0", 8), "<txt8_t value_comment=\"\" >\n"},
      {std::string("\"<&'>\0\0\0", 8), "<txt8_t value_comment=\"&quot;&lt;&amp;&apos;&gt;\" >\n"},
      {std::string("a\r\nb\0\0\0\0", 8), "<txt8_t value_comment=\"a&#13;&#10;b\" >\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(head(c.data), c.want);

  // Within the 256-byte buffer: 255 characters and the zero fit, 256 do not.
  std::string t(300, '\0');
  // Characters 0 to 254 are set and byte 255 stays zero, so text and zero need exactly 256 bytes.
  std::fill(t.begin(), t.begin() + 255, 'x');
  Out o = xml_of(T_TXT300, t.data(), 300);
  EXPECT_EQ(o.xml.substr(0, o.xml.find('\n')), "<txt300_t value_comment=\"" + std::string(255, 'x') + "\" >");
  // Byte 256 is still zero, so the text does end within the 300 bytes of data; it is the buffer
  // that is now one byte too small.
  t[255] = 'x';
  o = xml_of(T_TXT300, t.data(), 300);
  EXPECT_EQ(o.xml.substr(0, o.xml.find('\n')), "<txt300_t>");
  // Elements wider than a byte never carry a text.
  const uint16_t w[3] = {'A', 0, 0};
  EXPECT_EQ(xml_of(T_WORDS, w, sizeof w).xml,
            "<words_t>\n"
            "    <array idx=\"0\" value=\"65\"/>\n"
            "    <array idx=\"1\" value=\"0\"/>\n"
            "    <array idx=\"2\" value=\"0\"/>\n"
            "</words_t>\n");
}

TEST(XmlWrContainer, ArraysOfStructuresAndOfArraysUseTheArrayForm) {
  // Three pairs of two words. The opening line, members and closing line of an element that is a
  // structure share one indentation of 6 blanks.
  const uint32_t v[6] = {1, 2, 3, 4, 5, 6};
  Out o = xml_of(T_PAIRS3, v, sizeof v, 0, "pairs");
  EXPECT_EQ(o.r, 0);
  EXPECT_EQ(o.xml,
            "<pairs>\n"
            "      <array idx=\"0\">\n"
            "      <a value=\"1\"/>\n"
            "      <b value=\"2\"/>\n"
            "      </array>\n"
            "      <array idx=\"1\">\n"
            "      <a value=\"3\"/>\n"
            "      <b value=\"4\"/>\n"
            "      </array>\n"
            "      <array idx=\"2\">\n"
            "      <a value=\"5\"/>\n"
            "      <b value=\"6\"/>\n"
            "      </array>\n"
            "</pairs>\n");
  // Two texts of eight characters: each inner array is an array element with its own text.
  char m[16] = "AB\0\0\0\0\0\0CD";
  // The literal puts C and D at bytes 8 and 9, the start of the second text; the bytes after them
  // are zero because the rest of a char array is filled with zeros.
  o = xml_of(T_MAT, m, sizeof m);
  EXPECT_EQ(o.r, 0);
  std::string want = "<mat_t>\n";
  for (int i = 0; i < 2; ++i) {
    want += "      <array idx=\"" + std::to_string(i) + "\" value_comment=\"" + (i ? "CD" : "AB") + "\" >\n";
    for (int k = 0; k < 8; ++k) {
      // Byte k of text i lies at 8 * i + k: for i = 1, k = 1 that is m[9], 'D'. As a uint8_t it
      // goes through std::to_string as the number 68.
      uint8_t c = static_cast<uint8_t>(m[8 * i + k]);
      want += "      <array idx=\"" + std::to_string(k) + "\" value=\"" + std::to_string(c) + "\"" +
              (c ? std::string(" value_comment=\"") + char(c) + "\" " : "") + "/>\n";
    }
    want += "      </array>\n";
  }
  EXPECT_EQ(o.xml, want + "</mat_t>\n");
}

TEST(XmlWrContainer, BitFieldsUnionsAndMembersAtTheirOffsets) {
  // f3 = bits 0..2, f5 = bits 3..7, f8 = bits 8..15.
  const uint8_t flags[2] = {0xAB, 0x5A};   // 101 01011 -> f3 = 3, f5 = 21
  // Bits count from the lowest bit of the first byte, so f8 is the whole second byte, 0x5A = 90.
  EXPECT_EQ(xml_of(T_FLAGS, flags, 2).xml,
            "<flags_t>\n"
            "    <f3 value=\"3\"/>\n"
            "    <f5 value=\"21\"/>\n"
            "    <f8 value=\"90\"/>\n"
            "</flags_t>\n");
  // Every member of a union lies at offset 0.
  const float one = 1.0f;
  // The same four bytes are written once per member: 0x3F800000 is 1065353216 as an integer and 1
  // as a float.
  EXPECT_EQ(xml_of(T_NUM_U, &one, 4).xml,
            "<num_u>\n"
            "    <u value=\"1065353216\"/>\n"
            "    <f value=\"0x3F800000\" value_comment=\"1\" />\n"
            "</num_u>\n");
  // A 64-bit member, a text member and an enumeration member at their byte offsets.
  uint8_t big[13] = {};
  int64_t s = -9;
  // The bytes are copied in one by one because the described type is packed into 13 bytes, while a
  // C++ struct with these members would normally be padded to 16.
  memcpy(big, &s, 8);
  memcpy(big + 8, "hi\0\0", 4);
  big[12] = 1;
  EXPECT_EQ(xml_of(T_BIG, big, sizeof big).xml,
            "<big_t>\n"
            "    <s value=\"-9\"/>\n"
            "    <txt value_comment=\"hi\" >\n"
            "      <array idx=\"0\" value=\"104\" value_comment=\"h\" />\n"
            "      <array idx=\"1\" value=\"105\" value_comment=\"i\" />\n"
            "      <array idx=\"2\" value=\"0\"/>\n"
            "      <array idx=\"3\" value=\"0\"/>\n"
            "    </txt>\n"
            "    <alt value=\"ADB_ABV_ALT\" value_comment=\"1\" />\n"
            "</big_t>\n");
}

TEST(XmlWrContainer, ExtraAttributesGoOnTheTopElementOnly) {
  const uint32_t v[2] = {1, 2};
  std::string xml;
  utl_xml_wr w;
  utl_xml_wr_init(&w, TBL.data(), T_CNT, 0, 0, collect, &xml);
  // The attributes are set on the writer after its initialisation and stay there: the second call
  // below writes src again without setting it anew.
  w.attr_cnt = 1;
  w.attr_name[0] = "src";
  w.attr_value[0] = "a<b & \"c\"";
  // The attribute value is escaped by the writer; the caller passes it as plain text.
  EXPECT_EQ(utl_xml_wr_type(&w, T_PAIR, v, sizeof v, "p"), 0);
  EXPECT_EQ(xml, "<p src=\"a&lt;b &amp; &quot;c&quot;\">\n    <a value=\"1\"/>\n    <b value=\"2\"/>\n</p>\n");
  // The elements of a top-level array are not the top element.
  const uint16_t words[3] = {7, 8, 9};
  xml.clear();
  EXPECT_EQ(utl_xml_wr_type(&w, T_WORDS, words, sizeof words, "w"), 0);
  EXPECT_EQ(xml,
            "<w src=\"a&lt;b &amp; &quot;c&quot;\">\n"
            "    <array idx=\"0\" value=\"7\"/>\n"
            "    <array idx=\"1\" value=\"8\"/>\n"
            "    <array idx=\"2\" value=\"9\"/>\n"
            "</w>\n");
}

// ---- errors ----

TEST(XmlWrErrors, BadArgumentsSizesAndTablesAreRefused) {
  // 16 bytes, so that even the case with twice the structure's size points at real memory.
  const uint32_t v[4] = {1, 2, 3, 4};
  struct Case {
    int32_t type;
    uint32_t size;
    const char* what;
  } cases[] = {
      {T_PAIR, 7, "structure one byte short"},
      {T_PAIR, 16, "structure twice its size"},
      {T_FLOAT, 8, "float of 8 bytes"},
      {T_TXT8, 4, "array short"},
      {-1, 4, "type below the table"},
      {T_CNT, 4, "type past the table"},
      {T_BAD_MEMBER, 4, "member lies past the end of its structure"},
  };
  for (const Case& c : cases) {
    Out o = xml_of(c.type, v, c.size);
    EXPECT_EQ(o.r, ERR_INVAL) << c.what;
    // An opening tag may already have been printed when the error is found, so the test asks only
    // that no value got out.
    EXPECT_EQ(o.xml.find("value="), std::string::npos) << c.what;
  }
  utl_xml_wr w;
  std::string xml;
  // The missing callback is reported by utl_xml_wr_type, the call that would need it.
  utl_xml_wr_init(&w, TBL.data(), T_CNT, 0, 0, nullptr, nullptr);
  EXPECT_EQ(utl_xml_wr_type(&w, T_UINT32, v, 4, nullptr), ERR_INVAL) << "no print callback";
  utl_xml_wr_init(&w, nullptr, 0, 0, 0, collect, &xml);
  EXPECT_EQ(utl_xml_wr_type(&w, T_UINT32, v, 4, nullptr), ERR_INVAL) << "no table";
  utl_xml_wr_init(&w, TBL.data(), T_CNT, 0, 0, collect, &xml);
  EXPECT_EQ(utl_xml_wr_type(&w, T_UINT32, nullptr, 4, nullptr), ERR_INVAL) << "no data";
  EXPECT_EQ(utl_xml_wr_type(nullptr, T_UINT32, v, 4, nullptr), ERR_INVAL);

  // A bit-field wider than 32 bits, and one of width 0.
  std::vector<reg_type_desc> t = TBL;
  // The structure is declared 64 bits long, so 33 bits fit inside it and the width itself is what
  // gets refused.
  static const reg_type_member WIDE[] = {{"w", T_UINT32, 0, 33, 0, 1}};
  // A fourth field of 0 is normal for an ordinary member, where it means no array; together with
  // the bit-field mark it is an error.
  static const reg_type_member NONE[] = {{"n", T_UINT32, 0, 0, 0, 1}};
  t[T_BAD_MEMBER] = {"wide_t", REG_BASE_STRUCT, 0, 64, REG_TYPE_STRUCT, 1, WIDE};
  EXPECT_EQ(xml_of(T_BAD_MEMBER, v, 8, 0, nullptr, 0, t).r, ERR_INVAL);
  t[T_BAD_MEMBER] = {"none_t", REG_BASE_STRUCT, 0, 64, REG_TYPE_STRUCT, 1, NONE};
  EXPECT_EQ(xml_of(T_BAD_MEMBER, v, 8, 0, nullptr, 0, t).r, ERR_INVAL);
}

TEST(XmlWrErrors, NestingDeeperThanFortyLevelsIsRefused) {
  // A structure that holds itself never ends: the walk stops at the limit.
  const uint32_t v = 0;
  Out o = xml_of(T_SELF, &v, 4);
  EXPECT_EQ(o.r, ERR_INVAL);
  EXPECT_EQ(o.xml.find("value="), std::string::npos);

  // A chain of n structures, each holding the next, the last one holding a byte: n + 1 levels.
  auto chain = [](uint32_t n) {
    // Copies the table and adds n rows to the end. With n = 2 the first new row holds the second
    // and the second holds a uint8, which gives three levels.
    std::vector<reg_type_desc> t = TBL;
    static std::vector<reg_type_member> mem;
    // The members get their final number at once, because the rows keep pointers to them and a
    // vector that grew later would move them.
    mem.assign(n, reg_type_member{});
    int32_t first = static_cast<int32_t>(t.size());
    for (uint32_t i = 0; i < n; ++i) {
      // Row i of the chain stands at first + i, so its member refers to the row pushed next; the
      // last one refers to the byte.
      int32_t next = i + 1 < n ? first + static_cast<int32_t>(i) + 1 : T_UINT8;
      mem[i] = {"m", next, 0, 0, 0, 0};
      t.push_back({"s", REG_BASE_STRUCT, 0, 8, REG_TYPE_STRUCT, 1, &mem[i]});
    }
    uint8_t b = 1;
    return xml_of(first, &b, 1, 0, nullptr, 0, t);
  };
  Out ok = chain(39);
  EXPECT_EQ(ok.r, 0) << "40 levels";
  // The value sits at level 40, two blanks per level, which shows that the walk really went that
  // deep.
  EXPECT_NE(ok.xml.find(std::string(2 * 40, ' ') + "<m value=\"1\"/>\n"), std::string::npos);
  EXPECT_EQ(chain(40).r, ERR_INVAL) << "41 levels";
}

TEST(XmlWrErrors, ValueThatDoesNotFitTheTextBufferIsNoMemory) {
  // The same value is tried twice: by name it needs 300 characters, by number just one, so the
  // error depends on the flags and not on the type.
  Out o = write_v(T_LONG_ENUM, uint8_t{7});
  EXPECT_EQ(o.r, ERR_NOMEM);
  EXPECT_EQ(o.xml, "") << "nothing of the element is written";
  EXPECT_EQ(write_v(T_LONG_ENUM, uint8_t{7}, 0).xml, "<long_enum_t value=\"7\"/>\n") << "by number it fits";
}

TEST(XmlWrErrors, PrintErrorEndsTheWalkWithThatError) {
  struct Limit {
    std::string xml;
    size_t max;
  } lim{"", 30};
  // Refuses a piece that would pass the limit as a whole, so xml can never grow beyond max. Having
  // no captures, the lambda converts to the plain function pointer the writer takes and reaches
  // its state through the user pointer.
  auto limited = [](void* u, const char* s, uint32_t n) -> int32_t {
    auto* l = static_cast<Limit*>(u);
    if (l->xml.size() + n > l->max) return ERR_NOSPC;
    l->xml.append(s, n);
    return 0;
  };
  const uint32_t v[6] = {1, 2, 3, 4, 5, 6};
  utl_xml_wr w;
  utl_xml_wr_init(&w, TBL.data(), T_CNT, 0, 0, limited, &lim);
  // Three pairs need far more than 30 characters, so the callback fails in the middle of the walk,
  // while elements are still open.
  EXPECT_EQ(utl_xml_wr_type(&w, T_PAIRS3, v, sizeof v, nullptr), ERR_NOSPC);
  EXPECT_LE(lim.xml.size(), 30u);
  EXPECT_EQ(w.depth, 0);
  // The same writer serves the next value.
  lim.max = 1000;
  // The limit is raised and the text cleared through the object the writer already points at; the
  // writer is not initialised again.
  lim.xml.clear();
  EXPECT_EQ(utl_xml_wr_type(&w, T_UINT8, "\x05", 1, nullptr), 0);
  EXPECT_EQ(lim.xml, "<uint8 value=\"5\"/>\n");
}

// ---- a real parser ----

TEST(XmlWrDocument, XmllintAcceptsValuesFullOfSpecials) {
  if (!have_tool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  std::string doc = "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n<root>\n";
  // Starts at 1 and ends at 127, within the encoding the document declares. Control characters
  // that XML forbids do not reach the document as characters, because such bytes are written as
  // numbers.
  for (int c = 1; c < 128; ++c) {
    uint8_t b = static_cast<uint8_t>(c);
    Out o = xml_of(T_CHAR, &b, 1);
    ASSERT_EQ(o.r, 0);
    doc += o.xml;
  }
  // Seven characters and the literal's ending zero make up the 8 bytes, so the text ends within
  // the data and gets its comment.
  Out t = xml_of(T_TXT8, "<\"&'>\r\n", 8, UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME, "txt", 2);
  ASSERT_EQ(t.r, 0);
  doc += t.xml;
  // The first eight bytes are the 64-bit member, the next four the text "&<", and the last one
  // selects the enumerator with value 3.
  const uint8_t big[13] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '&', '<', 0, 0, 3};
  doc += xml_of(T_BIG, big, sizeof big).xml + "</root>";
  char path[] = "/tmp/xml_wr_docXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it.
  std::ofstream(path, std::ios::binary) << doc;
  int rc = system((std::string("xmllint --noout ") + path).c_str());
  // Read back through the parser: the comment texts come back as they were.
  std::string out = std::string(path) + ".out";
  int rc2 = system(("xmllint --xpath 'string(//txt/@value_comment)' " + std::string(path) + " > " + out).c_str());
  // The big_t element has a txt member too. XPath's string() takes the first match in document
  // order, so the answer comes from the txt element that was added before it.
  std::ifstream in(out, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both files are removed ahead of the expectations, so they do not stay behind when one of those
  // fails.
  unlink(path);
  unlink(out.c_str());
  EXPECT_EQ(rc, 0) << doc;
  EXPECT_EQ(rc2, 0);
  EXPECT_EQ(got, "<\"&'>\r\n\n") << "xmllint ends its answer with a line feed";
}

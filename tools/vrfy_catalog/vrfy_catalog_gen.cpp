// Type validator generator: reads the type catalogue and writes, for every type, its check and
// verify functions over the kernel's range-check primitives and the size of the bytes each one
// reads (the end of its last checked field), with a table of them all by name; and for the
// VERIFICATION TEST page every type's value setter and self-test.
//   vrfy_catalog_gen <vrfy_catalog.txt> <validator directory> <self-test directory>
// writes <stem>.h and <stem>.cpp for every "file" of the catalogue into the validator directory,
// and vrfy_self_tests.h and vrfy_self_tests.cpp into the self-test directory.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compiles a text catalogue of field layouts into C++ source. read_catalogue feeds its lines
// through parse_field and add_type into the shared lists types, by_name and files, which the
// writers then walk in catalogue order. write_header and write_source produce one pair of
// validator files for each module, and write_tests_header and write_tests_source a single pair for
// all types together. A nested type must be catalogued before the type that uses it, because its
// size is needed as soon as the field is parsed. A mistake found on the way ends the program
// through fail.
struct Field {
  uint32_t offset = 0;
  std::string kind;          // bool, uint8 ... double, text, nest
  // Kept as text because the conversion depends on the kind and on the use: literal, bits_of and
  // cases_of each parse them again.
  std::string min, max, dflt;  // as written in the catalogue
  uint32_t text_len = 0;
  std::string nested;        // nest: the nested type
  uint32_t count = 1;        // array: element count (1 for a plain field)
  uint32_t stride = 0;       // array: distance between elements
};

struct Type {
  std::string name;
  std::vector<Field> fields;
  // Such a type has no fields here. It is declared and listed in the tables, but no function
  // bodies are generated for it.
  bool own = false;  // validators written by hand
  // The end of the furthest field, or the number given in the catalogue for an own type.
  uint32_t size = 0;
  // Enlarges only the buffer of the self-test, through value_bytes; the generated size constant
  // stays at size.
  uint32_t span = 0;  // bytes of a whole value, when longer than its checked fields
  std::string file;   // the generated module that holds its validators
};

std::vector<Type> types;
// Holds indices into types rather than pointers, since the vector may move its elements as it
// grows.
std::map<std::string, size_t> by_name;
std::vector<std::string> files;  // the generated modules, in the catalogue's order
// Stays in force for all following types until the next file line.
std::string cur_file;
int line_no = 0;
std::string src_name;

// Reports the catalogue line read last and exits with status 1. As it never returns, callers go on
// without handling a failed check.
[[noreturn]] void fail(const std::string& why) {
  fprintf(stderr, "%s:%d: %s\n", src_name.c_str(), line_no, why.c_str());
  exit(1);
}

// Returns 0 for text, nest and unknown words, which parse_field uses to recognise the plain kinds.
uint32_t width_of(const std::string& kind) {
  if (kind == "bool" || kind == "uint8" || kind == "sint8") return 1;
  if (kind == "uint16" || kind == "sint16") return 2;
  if (kind == "uint32" || kind == "sint32" || kind == "float") return 4;
  if (kind == "double") return 8;
  return 0;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

uint32_t to_u32(const std::string& s) {
  char* end = nullptr;
  unsigned long v = strtoul(s.c_str(), &end, 10);
  // The empty string is tested separately, because strtoul would leave end at its terminator and
  // make it look fully parsed.
  if (s.empty() || *end != '\0' || v > 0xFFFFFFFFul) fail("not a number: " + s);
  return static_cast<uint32_t>(v);
}

// Reads one field description from the words of a line.
Field parse_field(std::istringstream& in) {
  // Reads offset, kind and then what the kind needs. In "8 array 4 12 uint16 0 100 5" the offset
  // is 8, the count 4, the stride 12, the limits 0 and 100 and the default 5.
  Field f;
  std::string off;
  if (!(in >> off >> f.kind)) fail("field needs an offset and a kind");
  f.offset = to_u32(off);
  if (f.kind == "array") {
    std::string count, stride;
    // The element's kind replaces "array" in f.kind, so the branches below serve single fields and
    // elements alike; only count and stride still tell them apart.
    if (!(in >> count >> stride >> f.kind)) fail("array needs a count, a stride and a kind");
    f.count = to_u32(count);
    f.stride = to_u32(stride);
    if (f.count == 0) fail("empty array");
  }
  if (f.kind == "bool") {
    if (!(in >> f.dflt)) fail("bool needs a default");
  } else if (f.kind == "text") {
    std::string n;
    if (!(in >> n)) fail("text needs a length");
    f.text_len = to_u32(n);
    if (f.text_len == 0) fail("text of length 0");
  } else if (f.kind == "nest") {
    if (!(in >> f.nested)) fail("nest needs a type");
    // A type enters by_name only after all its fields are parsed, so a type can nest neither
    // itself nor a later one, and the generated calls cannot recurse endlessly.
    auto it = by_name.find(f.nested);
    if (it == by_name.end()) fail("nested type not yet catalogued: " + f.nested);
  } else if (width_of(f.kind) != 0) {
    if (!(in >> f.min >> f.max >> f.dflt)) fail(f.kind + " needs a minimum, a maximum and a default");
  } else {
    fail("unknown kind " + f.kind);
  }
  std::string extra;
  // Leftover words are refused so that a misplaced value does not go unnoticed.
  if (in >> extra) fail("unexpected word " + extra);
  uint32_t elem = f.kind == "text" ? f.text_len : f.kind == "nest" ? types[by_name[f.nested]].size : width_of(f.kind);
  // Elements must not overlap. With a count of 1 the stride is never applied, so it is not
  // checked.
  if (f.count > 1 && f.stride < elem) fail("array stride smaller than its element");
  return f;
}

// The end of the last byte a field reads.
uint32_t field_end(const Field& f) {
  uint32_t elem = f.kind == "text" ? f.text_len : f.kind == "nest" ? types[by_name[f.nested]].size : width_of(f.kind);
  // Four uint16 elements with stride 12 at offset 8 end at 8 + 3 * 12 + 2 = 46. The gap after the
  // last element is not counted.
  return f.offset + (f.count - 1) * f.stride + elem;
}

// Completes a type with its module and size and registers it. The size has to be final here,
// because later fields that nest this type read it from types.
void add_type(Type t) {
  if (by_name.count(t.name)) fail("type catalogued twice: " + t.name);
  if (cur_file.empty()) fail("type before the first file line: " + t.name);
  t.file = cur_file;
  if (!t.own) {
    if (t.fields.empty()) fail("type without fields: " + t.name);
    // The maximum is taken over all fields because the catalogue need not list them by offset.
    for (const Field& f : t.fields) t.size = std::max(t.size, field_end(f));
  }
  // The current length is the index that push_back is about to give the type, so the order of
  // these two lines matters.
  by_name[t.name] = types.size();
  types.push_back(t);
}

void read_catalogue(const char* path) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "cannot read %s\n", path);
    exit(1);
  }
  src_name = path;
  std::string line;
  // Serves as the state of the loop: it is set while the lines of a multi-line type are being
  // collected in record, and null between types.
  Type* open = nullptr;
  Type record;
  while (std::getline(in, line)) {
    line_no++;
    size_t hash = line.find('#');
    // Comments are cut off before anything else, so a line holding only a comment counts as blank,
    // inside a record too.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (open) {
      if (first == "end") {
        add_type(record);
        open = nullptr;
        continue;
      }
      // The first word, already taken from words, is the field's offset here, so the line is
      // parsed again from its start.
      std::istringstream again(line);
      record.fields.push_back(parse_field(again));
      continue;
    }
    if (first == "file") {
      if (!(words >> cur_file)) fail("file needs a name");
      bool known = false;
      // A module may be named again to add more types to it; it is listed once so that its files
      // are written once.
      for (const std::string& f : files) known = known || f == cur_file;
      if (!known) files.push_back(cur_file);
    } else if (first == "own") {
      Type t;
      std::string size;
      if (!(words >> t.name >> size)) fail("own needs a name and a size");
      t.own = true;
      t.size = to_u32(size);
      add_type(t);
    } else if (first == "type") {
      // Three forms are accepted: a name, a colon and one field on the same line; a name alone,
      // with fields on the following lines up to end; and a name with span and a byte count,
      // followed by fields in the same way.
      Type t;
      if (!(words >> t.name)) fail("type needs a name");
      std::string colon;
      if (words >> colon) {
        if (colon == "span") {
          std::string n;
          if (!(words >> n)) fail("span needs a byte count");
          t.span = to_u32(n);
          // Assigning a fresh Type also drops the fields left in record by the previous one.
          record = t;
          open = &record;
          continue;
        }
        if (colon != ":") fail("expected ':' after the type's name");
        t.fields.push_back(parse_field(words));
        add_type(t);
      } else {
        record = t;
        open = &record;
      }
    } else {
      fail("unknown line " + first);
    }
  }
  // The input ended inside a record, which would otherwise be lost without notice, since add_type
  // runs only at end.
  if (open) fail("record " + record.name + " has no end");
}

// C++ literal of a limit or default in the field's kind.
std::string literal(const std::string& kind, const std::string& v) {
  char buf[64];
  // Rounded to single precision first, then printed in hexadecimal, which is exact: 1.5 becomes
  // 0x1.8p+0f. Decimal output could lose bits of a limit.
  if (kind == "float") {
    float f = strtof(v.c_str(), nullptr);
    // An infinity would be printed as a word that is not a C++ literal.
    if (!std::isfinite(f)) fail("limit not finite: " + v);
    snprintf(buf, sizeof buf, "%af", static_cast<double>(f));
    return buf;
  }
  if (kind == "double") {
    double d = strtod(v.c_str(), nullptr);
    snprintf(buf, sizeof buf, "%a", d);
    return buf;
  }
  char* end = nullptr;
  long long n = strtoll(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0') fail("not an integer: " + v);
  // The range of the kind is checked here because a value outside it would be changed silently
  // when the generated call converts it.
  long long lo = 0, hi = 0;
  if (kind == "uint8") hi = 255;
  else if (kind == "sint8") lo = -128, hi = 127;
  else if (kind == "uint16") hi = 65535;
  else if (kind == "sint16") lo = -32768, hi = 32767;
  else if (kind == "uint32") hi = 4294967295ll;
  else if (kind == "sint32") lo = -2147483647ll - 1, hi = 2147483647ll;
  else if (kind == "bool") hi = 1;
  if (n < lo || n > hi) fail("value out of its kind: " + v);
  // The suffix makes the literal unsigned, whatever its value.
  if (kind == "uint32") return std::to_string(n) + "u";
  // C++ has no negative literals: 2147483648 does not fit a 32-bit int, so its negation would have
  // a wider type. The subtraction stays within int.
  if (kind == "sint32" && n == lo) return "(-2147483647 - 1)";
  return std::to_string(n);
}

// Gives a floating default as its bit pattern: 1.0 becomes 0x3F800000u as a float and
// 0x3FF0000000000000ull as a double. Kinds other than float are treated as double, so only those
// two may be passed.
std::string bits_of(const std::string& kind, const std::string& v) {
  char buf[32];
  if (kind == "float") {
    float f = strtof(v.c_str(), nullptr);
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    snprintf(buf, sizeof buf, "0x%08Xu", u);
  } else {
    double d = strtod(v.c_str(), nullptr);
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    snprintf(buf, sizeof buf, "0x%016llXull", static_cast<unsigned long long>(u));
  }
  return buf;
}

// The primitive call (or nested validator call) for one element at "b + <at>".
std::string element_call(const Field& f, const std::string& at) {
  // A uint16 at offset 8 with limits 0 and 100 and default 5 becomes UTL_verify_uint16(b + 8, 0,
  // 100, 5, mode). The mode is passed on unchanged, so nested validators check, repair or set
  // defaults as their caller was asked to.
  std::string p = "b + " + at;
  if (f.kind == "bool") return "UTL_verify_boolean(" + p + ", " + literal("bool", f.dflt) + ", mode)";
  if (f.kind == "text") return "UTL_verify_tstr(" + p + ", " + std::to_string(f.text_len) + ", mode)";
  if (f.kind == "nest") return lower(f.nested) + "_vrfy(" + p + ", mode)";
  // Limits are written as literals, but a floating default as its bits.
  std::string lim = literal(f.kind, f.min) + ", " + literal(f.kind, f.max) + ", ";
  if (f.kind == "float" || f.kind == "double") lim += bits_of(f.kind, f.dflt);
  else lim += literal(f.kind, f.dflt);
  return "UTL_verify_" + f.kind + "(" + p + ", " + lim + ", mode)";
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

const char GENERATED[] =
    "// Generated by vrfy_catalog_gen from tools/vrfy_catalog/vrfy_catalog.txt; build\n"
    "// vrfy_catalog_regen after changing the catalogue, never edit this file.\n";

// Declares the functions of own types as well, so handwritten and generated validators are called
// in the same way.
void write_header(FILE* h, const std::string& stem) {
  fprintf(h,
          "%s//\n"
          "// Type validators: <t>_chk checks a value, <t>_vrfy checks (mode 0), repairs the first\n"
          "// invalid field (mode 1) or sets every default (mode 2). <t>_size is the number of bytes\n"
          "// each reads: a payload shorter than that is not valid.\n"
          "#pragma once\n\n#include <cstdint>\n\n#include \"vrfy_entry.h\"\n\nextern \"C\" {\n",
          GENERATED);
  // Sizes the table that write_source fills. Both loops select types by module alone, own types
  // included; a filter changed in one must be changed in the other.
  size_t cnt = 0;
  for (const Type& t : types) {
    if (t.file != stem) continue;
    std::string n = lower(t.name);
    fprintf(h, "constexpr uint32_t %s_size = %u;\n", n.c_str(), t.size);
    fprintf(h, "int32_t %s_chk(const void* p);\n", n.c_str());
    fprintf(h, "int32_t %s_vrfy(void* p, int32_t mode);\n", n.c_str());
    cnt++;
  }
  fprintf(h,
          "\n// Every type of this module by its name, in the catalogue's order.\n"
          "constexpr uint32_t %s_TYPE_CNT = %zu;\n"
          "extern const vrfy_entry_type %s_types[%s_TYPE_CNT];\n}\n",
          upper(stem).c_str(), cnt, stem.c_str(), upper(stem).c_str());
}

void write_source(FILE* c, const std::string& stem) {
  fprintf(c, "%s", GENERATED);
  fprintf(c, "#include \"%s.h\"\n\n", stem.c_str());
  // A nested type may live in another module, so the headers of all the others are included for
  // its validator's declaration.
  for (const std::string& f : files)
    if (f != stem) fprintf(c, "#include \"%s.h\"\n", f.c_str());
  fprintf(c, "#include \"utl.h\"\n");
  for (const Type& t : types) {
    // The bodies of own types are handwritten; generating them too would define the functions
    // twice.
    if (t.own || t.file != stem) continue;
    std::string n = lower(t.name);
    fprintf(c, "\nint32_t %s_vrfy(void* p, int32_t mode) {\n", n.c_str());
    fprintf(c, "  uint8_t* b = static_cast<uint8_t*>(p);\n");
    // A single element needs no running result, so its call is returned directly.
    bool one = t.fields.size() == 1 && t.fields[0].count == 1;
    if (one) {
      fprintf(c, "  return %s;\n}\n", element_call(t.fields[0], std::to_string(t.fields[0].offset)).c_str());
    } else {
      fprintf(c, "  int32_t r = 0;\n");
      for (const Field& f : t.fields) {
        if (f.count == 1) {
          fprintf(c, "  r = %s;\n", element_call(f, std::to_string(f.offset)).c_str());
          // Checking and repairing stop at the first field that reports something. When defaults
          // are set, the function has to go on, or the fields behind it would keep their old
          // values.
          fprintf(c, "  if (r != 0 && mode != UTL_VERIFY_DEFAULT) return r;\n");
        } else {
          fprintf(c, "  for (uint32_t i = 0; i < %uu; i++) {\n", f.count);
          // The position is put together as text, for example 8 + i * 12, which the generated loop
          // evaluates for each element.
          fprintf(c, "    r = %s;\n", element_call(f, std::to_string(f.offset) + " + i * " + std::to_string(f.stride)).c_str());
          fprintf(c, "    if (r != 0 && mode != UTL_VERIFY_DEFAULT) return r;\n  }\n");
        }
      }
      fprintf(c, "  return r;\n}\n");
    }
    // Mode 0 writes nothing, so the check may hand its const value to the verifier.
    fprintf(c, "\nint32_t %s_chk(const void* p) { return %s_vrfy(const_cast<void*>(p), UTL_VERIFY_CHECK); }\n",
            n.c_str(), n.c_str());
  }
  // A program holds one table: the kernel's copy of the validators is built without it.
  fprintf(c, "\n#ifndef VRFY_VALIDATORS_ONLY\nconst vrfy_entry_type %s_types[%s_TYPE_CNT] = {\n", stem.c_str(),
          upper(stem).c_str());
  // Keeps the order and the selection of write_header, whose count is the array's size. Own types
  // appear here too, although they were skipped above.
  for (const Type& t : types) {
    if (t.file != stem) continue;
    std::string n = lower(t.name);
    fprintf(c, "    {\"%s\", %s_chk, %s_vrfy, %s_size},\n", t.name.c_str(), n.c_str(), n.c_str(), n.c_str());
  }
  fprintf(c, "};\n#endif\n");
}

// ---- value setters and self-tests ----

void int_range(const std::string& kind, long long& lo, long long& hi) {
  // The same ranges as in literal; both must change together. Any kind that is not an integer
  // leaves 0 and 0.
  lo = 0, hi = 0;
  if (kind == "uint8") hi = 255;
  else if (kind == "sint8") lo = -128, hi = 127;
  else if (kind == "uint16") hi = 65535;
  else if (kind == "sint16") lo = -32768, hi = 32767;
  else if (kind == "uint32") hi = 4294967295ll;
  else if (kind == "sint32") lo = -2147483647ll - 1, hi = 2147483647ll;
}

uint64_t int_bits(long long v, uint32_t width) {
  // Cuts the two's complement value to the field's width: -1 in two bytes gives 0xFFFF. A width of
  // 8 is handled apart, because shifting a 64-bit value by 64 is undefined.
  uint64_t mask = width == 8 ? ~0ull : (1ull << (8 * width)) - 1;
  return static_cast<uint64_t>(v) & mask;
}

// The pattern goes through memcpy, as reading a float through an integer pointer is undefined. The
// upper 32 bits of the result are zero.
uint64_t float_bits(float f) {
  uint32_t u;
  memcpy(&u, &f, sizeof u);
  return u;
}

uint64_t double_bits(double d) {
  uint64_t u;
  memcpy(&u, &d, sizeof u);
  return u;
}

// The five test values of a plain field (cases 0 to 4), its default and which probes are judged.
struct Cases {
  // In order: minimum, maximum, middle, below the minimum, above the maximum.
  uint64_t v[5];
  uint64_t dflt;
  // False when the probe may be a permitted value, so that no verdict on it is demanded.
  bool judge_below, judge_above;
};

// Works out the descriptor values for write_tests_source. Text and nested fields must not be
// passed, since they have neither limits nor a width.
Cases cases_of(const Field& f) {
  Cases k{};
  uint32_t w = width_of(f.kind);
  if (f.kind == "bool") {
    // A boolean has no limits, so the cases are fixed: 0, 1 and 0 are valid, while 255 and 2 are
    // not. Only the last is judged.
    const uint64_t b[5] = {0, 1, 0, 255, 2};
    memcpy(k.v, b, sizeof b);
    k.dflt = to_u32(f.dflt);
    k.judge_below = false;  // a boolean has no probe below
    k.judge_above = true;
  } else if (f.kind == "float") {
    // Single-precision arithmetic, as the unit computes it.
    volatile float lo = strtof(f.min.c_str(), nullptr), hi = strtof(f.max.c_str(), nullptr), big = 1e19f, two = 2.0f;
    // Limits of 0 and 10 give a middle of 5 and probes at -1e19 and 1e19; the 10 is lost in
    // rounding at that size.
    float mid = (lo + hi) / two, below = lo - big, above = hi + big;
    k.v[0] = float_bits(lo), k.v[1] = float_bits(hi), k.v[2] = float_bits(mid);
    k.v[3] = float_bits(below), k.v[4] = float_bits(above);
    k.dflt = float_bits(strtof(f.dflt.c_str(), nullptr));
    // A minimum of exactly -1e25 leaves the probe below unjudged, as a maximum of 1e25 does for
    // the one above.
    k.judge_below = lo != -1e25f;
    k.judge_above = hi != 1e25f;
  } else if (f.kind == "double") {
    // The same steps as for float, but in double precision, including the comparison with the 1e25
    // limits.
    volatile double lo = strtod(f.min.c_str(), nullptr), hi = strtod(f.max.c_str(), nullptr), big = 1e19, two = 2.0;
    double mid = (lo + hi) / two, below = lo - big, above = hi + big;
    k.v[0] = double_bits(lo), k.v[1] = double_bits(hi), k.v[2] = double_bits(mid);
    k.v[3] = double_bits(below), k.v[4] = double_bits(above);
    k.dflt = double_bits(strtod(f.dflt.c_str(), nullptr));
    k.judge_below = lo != -1e25;
    k.judge_above = hi != 1e25;
  } else {
    // Held in long long so that the sum of two uint32 limits and the steps beyond them cannot
    // overflow.
    long long lo = strtoll(f.min.c_str(), nullptr, 10), hi = strtoll(f.max.c_str(), nullptr, 10), klo, khi;
    int_range(f.kind, klo, khi);
    long long mid = (lo + hi) / 2;  // truncated toward 0
    k.v[0] = int_bits(lo, w), k.v[1] = int_bits(hi, w), k.v[2] = int_bits(mid, w);
    // For a uint8 from 10 to 200 the probes are 9 and 201. For 0 to 255 they wrap to 255 and 0,
    // which are both valid, hence the two conditions below.
    k.v[3] = int_bits(lo - 1, w), k.v[4] = int_bits(hi + 1, w);
    k.dflt = int_bits(strtoll(f.dflt.c_str(), nullptr, 10), w);
    k.judge_below = lo > klo;  // a probe that wrapped is void
    k.judge_above = hi < khi;
  }
  return k;
}

std::string hex64(uint64_t v) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%llXull", static_cast<unsigned long long>(v));
  return buf;
}

// The descriptor name of a type's plain field.
std::string field_var(const Type& t, size_t i) { return "F_" + lower(t.name) + "_" + std::to_string(i); }

// Unchecked bytes at the end of a value belong to the test buffer too: a size of 46 with a span of
// 64 gives 64.
uint32_t value_bytes(const Type& t) { return std::max(t.size, t.span); }

// Covers the types of all modules in one header. Own types are declared too, so their setters and
// tests have to be supplied by hand.
void write_tests_header(FILE* h) {
  fprintf(h,
          "%s//\n"
          "// Self-tests of the type validators: <t>_set_vals writes test case 0 to 4 into every field\n"
          "// of a value (minimum, maximum, middle, below and above), and <t>_test drives the type's\n"
          "// validators through their limits on a value of its own, 1 when every demanded result was met.\n"
          "#pragma once\n\n#include <cstdint>\n\nextern \"C\" {\n",
          GENERATED);
  for (const Type& t : types) {
    std::string n = lower(t.name);
    fprintf(h, "void %s_set_vals(void* p, int32_t c);\n", n.c_str());
    fprintf(h, "uint8_t %s_test();\n", n.c_str());
  }
  fprintf(h,
          "\n// Every type's setter and test by its name, in the catalogue's order.\n"
          "struct vrfy_self_test_entry {\n"
          "  const char* name;\n"
          "  void (*set_vals)(void* p, int32_t c);\n"
          "  uint8_t (*test)();\n"
          "};\n"
          "constexpr uint32_t VRFY_SELF_TEST_CNT = %zu;\n"
          "extern const vrfy_self_test_entry vrfy_self_tests[VRFY_SELF_TEST_CNT];\n}\n",
          types.size());
}

void write_tests_source(FILE* c) {
  fprintf(c, "%s#include \"vrfy_self_tests.h\"\n\n", GENERATED);
  for (const std::string& f : files) fprintf(c, "#include \"%s.h\"\n", f.c_str());
  fprintf(c, "#include \"vrfy_test_util.h\"\n");
  for (const Type& t : types) {
    if (t.own) continue;
    std::string n = lower(t.name);
    fprintf(c, "\n// %s\n", t.name.c_str());
    // The descriptors come before the functions that name them. They are numbered by field index,
    // so nested and text fields leave gaps, and the setter and test below find the same names
    // again.
    for (size_t i = 0; i < t.fields.size(); i++) {
      const Field& f = t.fields[i];
      if (f.kind == "nest" || f.kind == "text") continue;
      Cases k = cases_of(f);
      // Written in order: offset, count, stride, width, the five cases, the default, the two
      // judging flags and whether the field is a boolean. A single field gets its own width as
      // stride.
      fprintf(c, "static const vrfy_plain_field %s = {%u, %u, %u, %u, {%s, %s, %s, %s, %s}, %s, %d, %d, %d};\n",
              field_var(t, i).c_str(), f.offset, f.count, f.count > 1 ? f.stride : width_of(f.kind), width_of(f.kind),
              hex64(k.v[0]).c_str(), hex64(k.v[1]).c_str(), hex64(k.v[2]).c_str(), hex64(k.v[3]).c_str(),
              hex64(k.v[4]).c_str(), hex64(k.dflt).c_str(), k.judge_below ? 1 : 0, k.judge_above ? 1 : 0,
              f.kind == "bool" ? 1 : 0);
    }
    // The setter.
    fprintf(c, "\nvoid %s_set_vals(void* p, int32_t c) {\n", n.c_str());
    // The generated setter leaves the value untouched for a case outside 0 to 4.
    fprintf(c, "  if (c < 0 || c > 4) return;\n  uint8_t* b = static_cast<uint8_t*>(p);\n");
    // The same case number is handed to every field and down into nested types, so a whole value
    // moves to one case together.
    for (size_t i = 0; i < t.fields.size(); i++) {
      const Field& f = t.fields[i];
      if (f.kind == "nest") {
        std::string u = lower(f.nested);
        if (f.count == 1) fprintf(c, "  %s_set_vals(b + %u, c);\n", u.c_str(), f.offset);
        else fprintf(c, "  for (uint32_t i = 0; i < %uu; i++) %s_set_vals(b + %u + i * %u, c);\n", f.count, u.c_str(), f.offset, f.stride);
      } else if (f.kind == "text") {
        if (f.count == 1) fprintf(c, "  vrfy_text_set(b + %u, %u, c);\n", f.offset, f.text_len);
        else fprintf(c, "  for (uint32_t i = 0; i < %uu; i++) vrfy_text_set(b + %u + i * %u, %u, c);\n", f.count, f.offset, f.stride, f.text_len);
      } else {
        fprintf(c, "  vrfy_plain_set(b, %s, c);\n", field_var(t, i).c_str());
      }
    }
    fprintf(c, "}\n");
    // The test.
    fprintf(c, "\nuint8_t %s_test() {\n", n.c_str());
    // Zeroed so that bytes outside the checked fields start out defined, and aligned to 8 for the
    // widest kind, double.
    fprintf(c, "  alignas(8) uint8_t v[%u] = {};\n", value_bytes(t));
    fprintf(c, "  const vrfy_type_fns t = {%s_chk, %s_vrfy, %s_set_vals};\n", n.c_str(), n.c_str(), n.c_str());
    // The call stands before && ok so that it still runs after an earlier step has failed; the
    // other way round, the first failure would skip the rest.
    fprintf(c, "  bool ok = vrfy_case_valid(t, v, 0);\n  ok = vrfy_case_valid(t, v, 1) && ok;\n");
    // A type that is just one text has steps of its own and does not go through the blocks for
    // single fields.
    bool text_type = t.fields.size() == 1 && t.fields[0].kind == "text" && t.fields[0].count == 1;
    if (text_type) {
      fprintf(c, "  ok = vrfy_text_type_steps(t, v, %u) && ok;\n", t.fields[0].text_len);
    } else {
      for (size_t i = 0; i < t.fields.size(); i++) {
        const Field& f = t.fields[i];
        // Each block leaves its field in an unspecified state, so that field is set back before
        // the next is tested; otherwise a bad value in it could decide the result of the next
        // block.
        if (i > 0) {
          // The field of the previous block goes back to its case-0 value.
          const Field& pf = t.fields[i - 1];
          if (pf.kind == "nest") fprintf(c, "  %s_set_vals(v + %u, 0);\n", lower(pf.nested).c_str(), pf.offset);
          else if (pf.kind == "text") fprintf(c, "  vrfy_text_set(v + %u, %u, 0);\n", pf.offset, pf.text_len);
          else fprintf(c, "  vrfy_plain_set(v, %s, 0);\n", field_var(t, i - 1).c_str());
        }
        if (f.kind == "nest") {
          std::string u = lower(f.nested);
          // The nested type's own test is passed along with its setter, so the block can use both.
          fprintf(c, "  ok = vrfy_nest_block(t, v, %u, %s_set_vals, %s_test) && ok;\n", f.offset, u.c_str(), u.c_str());
        } else if (f.kind == "text") {
          fprintf(c, "  ok = vrfy_text_block(t, v, %u, %u) && ok;\n", f.offset, f.text_len);
        } else {
          fprintf(c, "  ok = vrfy_plain_block(t, v, %s) && ok;\n", field_var(t, i).c_str());
        }
      }
    }
    fprintf(c, "  return ok ? 1 : 0;\n}\n");
  }
  fprintf(c, "\nconst vrfy_self_test_entry vrfy_self_tests[VRFY_SELF_TEST_CNT] = {\n");
  // Must run over the same list as the header's count, own types included.
  for (const Type& t : types) {
    std::string n = lower(t.name);
    fprintf(c, "    {\"%s\", %s_set_vals, %s_test},\n", t.name.c_str(), n.c_str(), n.c_str());
  }
  fprintf(c, "};\n");
}

// Creates or truncates the file. It exits on failure, so callers use the handle unchecked.
FILE* open_out(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(1);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: vrfy_catalog_gen <vrfy_catalog.txt> <validator directory> <self-test directory>\n");
    return 2;
  }
  // The whole catalogue is read before any output is opened. An error in its structure therefore
  // leaves existing files alone, and write_source already knows all modules for its includes.
  read_catalogue(argv[1]);
  std::string dir = argv[2], test_dir = argv[3];
  for (const std::string& stem : files) {
    FILE* h = open_out(dir + "/" + stem + ".h");
    FILE* c = open_out(dir + "/" + stem + ".cpp");
    write_header(h, stem);
    write_source(c, stem);
    fclose(h);
    fclose(c);
  }
  // Written once, after the modules, because the self-tests cover the types of all of them.
  FILE* h = open_out(test_dir + "/vrfy_self_tests.h");
  FILE* c = open_out(test_dir + "/vrfy_self_tests.cpp");
  write_tests_header(h);
  write_tests_source(c);
  fclose(h);
  fclose(c);
  return 0;
}

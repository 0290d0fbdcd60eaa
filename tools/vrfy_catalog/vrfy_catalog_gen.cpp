// Interface type validator generator: reads the type catalogue and writes, for every type, its
// check and verify functions over the kernel's range-check primitives, and the size of the bytes
// each one reads (the end of its last checked field), with a table of them all by name.
//   vrfy_catalog_gen <vrfy_catalog.txt> <output directory>
// writes iop_vrfy.h and iop_vrfy.cpp.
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

struct Field {
  uint32_t offset = 0;
  std::string kind;          // bool, uint8 ... double, text, nest
  std::string min, max, dflt;  // as written in the catalogue
  uint32_t text_len = 0;
  std::string nested;        // nest: the nested type
  uint32_t count = 1;        // array: element count (1 for a plain field)
  uint32_t stride = 0;       // array: distance between elements
};

struct Type {
  std::string name;
  std::vector<Field> fields;
  bool own = false;  // validators written by hand
  uint32_t size = 0;
};

std::vector<Type> types;
std::map<std::string, size_t> by_name;
int line_no = 0;
std::string src_name;

[[noreturn]] void fail(const std::string& why) {
  fprintf(stderr, "%s:%d: %s\n", src_name.c_str(), line_no, why.c_str());
  exit(1);
}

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
  if (s.empty() || *end != '\0' || v > 0xFFFFFFFFul) fail("not a number: " + s);
  return static_cast<uint32_t>(v);
}

// Reads one field description from the words of a line.
Field parse_field(std::istringstream& in) {
  Field f;
  std::string off;
  if (!(in >> off >> f.kind)) fail("field needs an offset and a kind");
  f.offset = to_u32(off);
  if (f.kind == "array") {
    std::string count, stride;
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
    auto it = by_name.find(f.nested);
    if (it == by_name.end()) fail("nested type not yet catalogued: " + f.nested);
  } else if (width_of(f.kind) != 0) {
    if (!(in >> f.min >> f.max >> f.dflt)) fail(f.kind + " needs a minimum, a maximum and a default");
  } else {
    fail("unknown kind " + f.kind);
  }
  std::string extra;
  if (in >> extra) fail("unexpected word " + extra);
  uint32_t elem = f.kind == "text" ? f.text_len : f.kind == "nest" ? types[by_name[f.nested]].size : width_of(f.kind);
  if (f.count > 1 && f.stride < elem) fail("array stride smaller than its element");
  return f;
}

// The end of the last byte a field reads.
uint32_t field_end(const Field& f) {
  uint32_t elem = f.kind == "text" ? f.text_len : f.kind == "nest" ? types[by_name[f.nested]].size : width_of(f.kind);
  return f.offset + (f.count - 1) * f.stride + elem;
}

void add_type(Type t) {
  if (by_name.count(t.name)) fail("type catalogued twice: " + t.name);
  if (!t.own) {
    if (t.fields.empty()) fail("type without fields: " + t.name);
    for (const Field& f : t.fields) t.size = std::max(t.size, field_end(f));
  }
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
  Type* open = nullptr;
  Type record;
  while (std::getline(in, line)) {
    line_no++;
    size_t hash = line.find('#');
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
      std::istringstream again(line);
      record.fields.push_back(parse_field(again));
      continue;
    }
    if (first == "own") {
      Type t;
      std::string size;
      if (!(words >> t.name >> size)) fail("own needs a name and a size");
      t.own = true;
      t.size = to_u32(size);
      add_type(t);
    } else if (first == "type") {
      Type t;
      if (!(words >> t.name)) fail("type needs a name");
      std::string colon;
      if (words >> colon) {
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
  if (open) fail("record " + record.name + " has no end");
}

// C++ literal of a limit or default in the field's kind.
std::string literal(const std::string& kind, const std::string& v) {
  char buf[64];
  if (kind == "float") {
    float f = strtof(v.c_str(), nullptr);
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
  long long lo = 0, hi = 0;
  if (kind == "uint8") hi = 255;
  else if (kind == "sint8") lo = -128, hi = 127;
  else if (kind == "uint16") hi = 65535;
  else if (kind == "sint16") lo = -32768, hi = 32767;
  else if (kind == "uint32") hi = 4294967295ll;
  else if (kind == "sint32") lo = -2147483647ll - 1, hi = 2147483647ll;
  else if (kind == "bool") hi = 1;
  if (n < lo || n > hi) fail("value out of its kind: " + v);
  if (kind == "uint32") return std::to_string(n) + "u";
  if (kind == "sint32" && n == lo) return "(-2147483647 - 1)";
  return std::to_string(n);
}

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
  std::string p = "b + " + at;
  if (f.kind == "bool") return "UTL_verify_boolean(" + p + ", " + literal("bool", f.dflt) + ", mode)";
  if (f.kind == "text") return "UTL_verify_tstr(" + p + ", " + std::to_string(f.text_len) + ", mode)";
  if (f.kind == "nest") return lower(f.nested) + "_vrfy(" + p + ", mode)";
  std::string lim = literal(f.kind, f.min) + ", " + literal(f.kind, f.max) + ", ";
  if (f.kind == "float" || f.kind == "double") lim += bits_of(f.kind, f.dflt);
  else lim += literal(f.kind, f.dflt);
  return "UTL_verify_" + f.kind + "(" + p + ", " + lim + ", mode)";
}

void write_header(FILE* h) {
  fprintf(h,
          "// Generated by vrfy_catalog_gen from tools/vrfy_catalog/vrfy_catalog.txt; build\n"
          "// vrfy_catalog_regen after changing the catalogue, never edit this file.\n"
          "//\n"
          "// Validators of the I/O process interface types: <t>_chk checks a value, <t>_vrfy checks\n"
          "// (mode 0), repairs the first invalid field (mode 1) or sets every default (mode 2).\n"
          "// <t>_size is the number of bytes each reads: a payload shorter than that is not valid.\n"
          "#pragma once\n\n#include <cstdint>\n\n");
  for (const Type& t : types) {
    std::string n = lower(t.name);
    fprintf(h, "constexpr uint32_t %s_size = %u;\n", n.c_str(), t.size);
    fprintf(h, "int32_t %s_chk(const void* p);\n", n.c_str());
    fprintf(h, "int32_t %s_vrfy(void* p, int32_t mode);\n", n.c_str());
  }
  fprintf(h,
          "\n// Every catalogued type by its name, in the catalogue's order.\n"
          "struct iop_vrfy_entry_type {\n"
          "  const char* name;\n"
          "  int32_t (*chk)(const void* p);\n"
          "  int32_t (*vrfy)(void* p, int32_t mode);\n"
          "  uint32_t size;\n"
          "};\n"
          "constexpr uint32_t IOP_VRFY_TYPE_CNT = %zu;\n"
          "extern const iop_vrfy_entry_type iop_vrfy_types[IOP_VRFY_TYPE_CNT];\n",
          types.size());
}

void write_source(FILE* c) {
  fprintf(c,
          "// Generated by vrfy_catalog_gen from tools/vrfy_catalog/vrfy_catalog.txt; build\n"
          "// vrfy_catalog_regen after changing the catalogue, never edit this file.\n"
          "#include \"iop_vrfy.h\"\n\n#include \"utl.h\"\n");
  for (const Type& t : types) {
    if (t.own) continue;
    std::string n = lower(t.name);
    fprintf(c, "\nint32_t %s_vrfy(void* p, int32_t mode) {\n", n.c_str());
    fprintf(c, "  uint8_t* b = static_cast<uint8_t*>(p);\n");
    bool one = t.fields.size() == 1 && t.fields[0].count == 1;
    if (one) {
      fprintf(c, "  return %s;\n}\n", element_call(t.fields[0], std::to_string(t.fields[0].offset)).c_str());
    } else {
      fprintf(c, "  int32_t r = 0;\n");
      for (const Field& f : t.fields) {
        if (f.count == 1) {
          fprintf(c, "  r = %s;\n", element_call(f, std::to_string(f.offset)).c_str());
          fprintf(c, "  if (r != 0 && mode != UTL_VERIFY_DEFAULT) return r;\n");
        } else {
          fprintf(c, "  for (uint32_t i = 0; i < %uu; i++) {\n", f.count);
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
  fprintf(c, "\nconst iop_vrfy_entry_type iop_vrfy_types[IOP_VRFY_TYPE_CNT] = {\n");
  for (const Type& t : types) {
    std::string n = lower(t.name);
    fprintf(c, "    {\"%s\", %s_chk, %s_vrfy, %s_size},\n", t.name.c_str(), n.c_str(), n.c_str(), n.c_str());
  }
  fprintf(c, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: vrfy_catalog_gen <vrfy_catalog.txt> <output directory>\n");
    return 2;
  }
  read_catalogue(argv[1]);
  std::string dir = argv[2];
  FILE* h = fopen((dir + "/iop_vrfy.h").c_str(), "w");
  FILE* c = fopen((dir + "/iop_vrfy.cpp").c_str(), "w");
  if (!h || !c) {
    fprintf(stderr, "cannot write into %s\n", dir.c_str());
    return 1;
  }
  write_header(h);
  write_source(c);
  fclose(h);
  fclose(c);
  return 0;
}

// Generator of the registry's tables: reads the tag catalogue (reg_catalog.txt) and writes the
// tag descriptors with the profile defaults (reg_tag_tbl.cpp) and the registry type table
// (reg_type_tbl.cpp). It checks the catalogue as it goes, so that a wrong line is an error here
// instead of a bad table in the kernel:
//   - stores 0..17 in order, tag identifiers consecutive from store x 1000;
//   - sizes 1..15360, data offsets increasing without overlap;
//   - the range-check flag (0x80) set exactly where a check is named, notes n, a, c only;
//   - defaults only for tags of the profile store and within the tag;
//   - type identifiers 0..816 in order, unique names, every base and member type known, sizes
//     of arrays and aliases equal to their elements', members inside their structure;
//   - every tag's type exactly as large as the tag;
//   - with the type catalogue's generated validator headers given, every validator a tag names is
//     one of theirs, and neither it nor the tag's type, where the type catalogue has it, reads
//     more bytes than the tag holds: a type named in both catalogues has one size for its tags;
//     and no registry type is shorter than the type catalogue's layout of it (reg_layouts.py
//     writes those layouts into the catalogue).
//
// Usage: reg_catalog_gen <catalogue> <output directory> [<validator header>...]
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the tag catalogue into memory, checks it and prints two C++ source files with the
// registry's tables. parse fills a catalogue line by line and checks what a line and its
// predecessors can show; check_all and check_vrfy_sizes then test what needs the whole. Problems
// go through fail, which prints them and sets a shared flag without stopping, so one run can
// report several. main writes the tables only while that flag is clear. gen_tags and gen_types
// look up identifiers and names without testing them again and therefore depend on those checks.
constexpr int STORE_CNT = 18;
constexpr int TYPE_CNT = 817;
// Types with identifiers below this may name themselves as their base; for others that is an
// error.
constexpr int PRIM_CNT = 24;
// In bytes. It also limits the repeat count of a default byte, which keeps a mistyped count from
// filling memory.
constexpr uint32_t TAG_MAX_SIZE = 15360;
constexpr int PROF_STORE = 3;

// Size and offset are in bytes. A dash in notes or chk means none.
struct tag_line {
  uint32_t id;
  std::string name;
  uint32_t size;
  uint32_t ofs;
  uint32_t flags;
  std::string notes;
  uint32_t type;
  std::string chk;
};

// In an array store the single tag line stands for all identifiers from first to last; otherwise
// the two are the identifiers of the first and last tag line read.
struct store_line {
  int idx = -1;
  std::string path;
  bool array = false;
  uint32_t first = 0;
  uint32_t last = 0;
  std::vector<tag_line> tags;
};

// Offsets are in bits, and a count of 0 means a single element rather than an array.
struct member_line {
  std::string name;
  std::string type;
  uint32_t bit_ofs;
  uint32_t count;
};

struct value_line {
  int64_t value;
  std::string name;
};

// bits is the size of the whole type, with all elements of an array included. Structures and
// unions have the base "-" and the count 0.
struct type_line {
  uint32_t id;
  std::string name;
  std::string kind;
  std::string base;
  uint32_t count;
  uint32_t bits;
  std::vector<member_line> members;
  std::vector<value_line> values;
};

// A store's number and a type's identifier equal their positions in these vectors. parse reports
// any line that breaks this, and the generators use it for indexing.
struct catalogue {
  std::vector<store_line> stores;
  // Each entry is as long as its tag, with zeros where no default line gave a byte.
  std::map<uint32_t, std::vector<uint8_t>> dflts;   // tag -> its default bytes
  std::vector<type_line> types;
};

// The line being parsed. The checks of the whole catalogue set it to 0, and messages then carry no
// line number.
int g_line = 0;
bool g_failed = false;

// Only reports and records the failure; the caller decides whether to skip the line or carry on
// with it.
void fail(const char* what, const std::string& detail) {
  if (g_line > 0)
    std::fprintf(stderr, "reg_catalog.txt:%d: %s%s%s\n", g_line, what, detail.empty() ? "" : ": ", detail.c_str());
  else
    std::fprintf(stderr, "reg_catalog.txt: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  g_failed = true;
}

// Accepts decimal, 0x and leading-zero octal numbers, and leaves the output alone on failure.
bool to_u32(const std::string& s, uint32_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  // strtoull accepts a minus sign and wraps the value: "-18446744073709551615" would come back as
  // 1. Hence the separate test of the first character.
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull || s[0] == '-') return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool to_i64(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

// Check names that pass go into the generated source without quotes, so they must be valid C++
// names.
bool is_ident(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  return true;
}

// A tag name: an identifier, for array stores followed by "[0]".
bool is_tag_name(const std::string& s, bool array) {
  if (s.rfind("reg_tag_", 0) != 0) return false;
  if (!array) return is_ident(s);
  // For an array store "reg_tag_x[0]" passes, since what remains without the last three characters
  // is an identifier.
  return s.size() > 3 && s.compare(s.size() - 3, 3, "[0]") == 0 && is_ident(s.substr(0, s.size() - 3));
}

// Splits at any white space and knows nothing of quotes, so a store path with a space in it gives
// too many words and is refused.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  std::string w;
  while (in >> w) f.push_back(w);
  return f;
}

// Bytes "0C", "20*14" -> appended to out.
bool parse_bytes(const std::vector<std::string>& f, size_t from, std::vector<uint8_t>* out) {
  for (size_t i = from; i < f.size(); i++) {
    std::string b = f[i];
    uint32_t rep = 1;
    size_t star = b.find('*');
    if (star != std::string::npos) {
      // The part after the star is a count, not a hex byte: "20*14" stands for fourteen bytes of
      // 0x20.
      if (!to_u32(b.substr(star + 1), &rep) || rep == 0 || rep > TAG_MAX_SIZE) return false;
      b = b.substr(0, star);
    }
    // Exactly two hex digits are required, so the conversion below cannot fail or exceed a byte.
    if (b.size() != 2 || !std::isxdigit(static_cast<unsigned char>(b[0])) ||
        !std::isxdigit(static_cast<unsigned char>(b[1])))
      return false;
    uint8_t v = static_cast<uint8_t>(std::strtoul(b.c_str(), nullptr, 16));
    out->insert(out->end(), rep, v);
  }
  return true;
}

// Searches only the profile store, and only the tags read so far, so a default line must come
// after its tag. The pointer leads into the store's vector and is good only until that vector
// changes.
const tag_line* find_prof_tag(const catalogue& c, uint32_t id) {
  for (const store_line& s : c.stores)
    if (s.idx == PROF_STORE)
      for (const tag_line& t : s.tags)
        if (t.id == id) return &t;
  return nullptr;
}

bool parse_tag(const std::vector<std::string>& f, bool array, tag_line* t, uint32_t* last) {
  // tag: id name size ofs flags notes type chk; array: first last name size ofs flags notes type chk
  size_t n = array ? 10 : 9;
  if (f.size() != n) return false;
  size_t i = 1;
  if (!to_u32(f[i++], &t->id)) return false;
  if (array && !to_u32(f[i++], last)) return false;
  t->name = f[i++];
  if (!to_u32(f[i++], &t->size) || !to_u32(f[i++], &t->ofs) || !to_u32(f[i++], &t->flags)) return false;
  t->notes = f[i++];
  if (!to_u32(f[i++], &t->type)) return false;
  t->chk = f[i++];
  return true;
}

// Checks what one tag line can show by itself. It reads the store's array flag, which parse must
// set beforehand.
void check_tag(const store_line& s, const tag_line& t) {
  if (!is_tag_name(t.name, s.array)) fail("bad tag name", t.name);
  if (t.size == 0 || t.size > TAG_MAX_SIZE) fail("bad tag size", t.name);
  if (t.flags > 0xFF) fail("bad flags", t.name);
  if (t.type >= TYPE_CNT) fail("bad type id", t.name);
  if (t.notes != "-")
    for (char ch : t.notes)
      if (ch != 'n' && ch != 'a' && ch != 'c') fail("bad note", t.name);
  bool note_c = t.notes.find('c') != std::string::npos;
  bool has_chk = t.chk != "-";
  if (has_chk && !is_ident(t.chk)) fail("bad check name", t.chk);
  // The three marks must say the same: flag 0x80 with a named check but no note c is an error, as
  // is a note c without the flag.
  if (note_c != has_chk || note_c != ((t.flags & 0x80) != 0)) fail("range check, note c and flag 0x80 disagree", t.name);
  // A descriptor has room for one update hook, and hook_of would silently prefer n.
  if (t.notes.find('n') != std::string::npos && t.notes.find('a') != std::string::npos)
    fail("two update hooks", t.name);
}

// cur and cur_type say which store or type the following lines belong to; at most one of them is
// set. Most bad lines are reported and skipped, and the result is false if any was found.
bool parse(FILE* in, catalogue* c) {
  char buf[4096];
  store_line* cur = nullptr;
  type_line* cur_type = nullptr;
  while (std::fgets(buf, sizeof buf, in)) {
    g_line++;
    std::string line(buf);
    // A piece without a line end was cut off by the buffer, unless it is the last line of the
    // file.
    if (!line.empty() && line.back() != '\n' && !std::feof(in)) {
      fail("line too long", "");
      return false;
    }
    // A # starts a comment anywhere on the line, even between quotes.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> f = split(line);
    if (f.empty()) continue;
    const std::string& k = f[0];
    if (k == "store") {
      uint32_t idx;
      // Three characters are the least for a path: two quotes with something between them.
      if (f.size() != 3 || !to_u32(f[1], &idx) || f[2].size() < 3 || f[2].front() != '"' || f[2].back() != '"') {
        fail("bad store line", "");
        continue;
      }
      if (idx != c->stores.size()) fail("stores out of order", f[1]);
      c->stores.push_back(store_line{});
      // Adding a store may move the vector's elements, so the pointer is taken anew after each
      // one.
      cur = &c->stores.back();
      cur->idx = static_cast<int>(idx);
      cur->path = f[2].substr(1, f[2].size() - 2);
      // A store line closes the open type, so a member line after it is an error. A type line
      // closes the open store in the same way.
      cur_type = nullptr;
    } else if (k == "tag" || k == "array") {
      bool array = k == "array";
      tag_line t;
      uint32_t last = 0;
      if (!cur) {
        fail("tag before its store", "");
        continue;
      }
      if (!parse_tag(f, array, &t, &last)) {
        fail("bad tag line", "");
        continue;
      }
      // An array line must be the only one of its store: this refuses it after other tags, and the
      // next test refuses a plain tag after it.
      if (array && (!cur->tags.empty() || last < t.id)) fail("bad array line", t.name);
      if (!array && cur->array) fail("tag after an array line", t.name);
      // In store 3 with four tags already read the next identifier must be 3004. An array line,
      // being the first, must start at 3000.
      uint32_t expect = cur->idx * 1000u + static_cast<uint32_t>(cur->tags.size());
      if (t.id != expect) fail("tag identifier out of sequence", t.name);
      cur->array = array;
      check_tag(*cur, t);
      if (!array && !cur->tags.empty()) {
        const tag_line& p = cur->tags.back();
        // Gaps between tags are allowed. After a tag at offset 6 of size 4 the next may start at
        // 10 or later.
        if (t.ofs < p.ofs + p.size) fail("tag overlaps the one before it", t.name);
      }
      if (!array && cur->tags.empty() && t.ofs < 6) fail("tag inside the file header", t.name);
      cur->first = array ? t.id : (cur->tags.empty() ? t.id : cur->first);
      cur->last = array ? last : t.id;
      // An array of store 5 may run from 5000 to 5999 at most.
      if (array && last / 1000 != t.id / 1000) fail("array runs into the next store", t.name);
      cur->tags.push_back(t);
    } else if (k == "dflt") {
      uint32_t id, ofs = 0;
      size_t from = 2;
      if (f.size() < 3 || !to_u32(f[1], &id)) {
        fail("bad default line", "");
        continue;
      }
      // An optional "+n" places the bytes inside the tag: "+2 0C 20*2" sets byte 2 to 0x0C and
      // bytes 3 and 4 to 0x20.
      if (f[2][0] == '+') {
        if (!to_u32(f[2].substr(1), &ofs)) {
          fail("bad default offset", f[2]);
          continue;
        }
        from = 3;
      }
      const tag_line* t = find_prof_tag(*c, id);
      std::vector<uint8_t> bytes;
      if (!t) {
        fail("default of a tag that is not in the profile store", f[1]);
        continue;
      }
      if (!parse_bytes(f, from, &bytes) || bytes.empty()) {
        fail("bad default bytes", f[1]);
        continue;
      }
      if (ofs + bytes.size() > t->size) {
        fail("default larger than its tag", t->name);
        continue;
      }
      // The resize zeroes the entry on the tag's first default line and changes nothing later.
      // Several lines can thus fill one tag piece by piece, and where they overlap the later one
      // wins.
      std::vector<uint8_t>& d = c->dflts[id];
      d.resize(t->size, 0);
      for (size_t i = 0; i < bytes.size(); i++) d[ofs + i] = bytes[i];
    } else if (k == "type") {
      type_line t;
      if (f.size() != 7 || !to_u32(f[1], &t.id) || !to_u32(f[5], &t.count) || !to_u32(f[6], &t.bits)) {
        fail("bad type line", "");
        continue;
      }
      t.name = f[2];
      t.kind = f[3];
      t.base = f[4];
      // The identifier is compared with the number of types read so far, so one missing line makes
      // the ones after it fail as well; the first message shows the place.
      if (t.id != c->types.size()) fail("type identifier out of sequence", t.name);
      if (!is_ident(t.name)) fail("bad type name", t.name);
      if (t.kind != "plain" && t.kind != "enum" && t.kind != "struct" && t.kind != "union") fail("bad kind", t.name);
      c->types.push_back(t);
      cur_type = &c->types.back();
      cur = nullptr;
    } else if (k == "member" || k == "value") {
      if (!cur_type) {
        fail("member or value outside a type", "");
        continue;
      }
      if (k == "member") {
        member_line m;
        if (f.size() != 5 || !is_ident(f[1]) || !to_u32(f[3], &m.bit_ofs) || !to_u32(f[4], &m.count)) {
          fail("bad member line", "");
          continue;
        }
        m.name = f[1];
        m.type = f[2];
        cur_type->members.push_back(m);
      } else {
        value_line v;
        // The range covers both signed and unsigned 32-bit enumerators; gen_types later reduces
        // them to 32 bits.
        if (f.size() != 3 || !to_i64(f[1], &v.value) || v.value < INT32_MIN || v.value > UINT32_MAX ||
            !is_ident(f[2])) {
          fail("bad value line", "");
          continue;
        }
        v.name = f[2];
        cur_type->values.push_back(v);
      }
    } else {
      fail("unknown line", k);
    }
  }
  return !g_failed;
}

// Checks of the whole catalogue that need every line.
void check_all(const catalogue& c) {
  g_line = 0;
  if (c.stores.size() != STORE_CNT) fail("store count", std::to_string(c.stores.size()));
  if (c.types.size() != TYPE_CNT) fail("type count", std::to_string(c.types.size()));
  // Also serves bits_of below, which finds the size of a base or member type by name whether it
  // stands before or after its user.
  std::map<std::string, uint32_t> by_name;
  for (const type_line& t : c.types)
    if (!by_name.emplace(t.name, t.id).second) fail("type name used twice", t.name);
  auto bits_of = [&](const std::string& n, uint32_t* bits) {
    auto it = by_name.find(n);
    if (it == by_name.end()) return false;
    *bits = c.types[it->second].bits;
    return true;
  };
  for (const type_line& t : c.types) {
    uint32_t bb = 0;
    if (t.bits == 0 || t.bits % 8 != 0) fail("type size not whole bytes", t.name);
    if (t.kind == "struct" || t.kind == "union") {
      if (t.base != "-" || t.count != 0 || !t.values.empty() || t.members.empty()) fail("bad structure", t.name);
      for (const member_line& m : t.members) {
        uint32_t mb;
        if (!bits_of(m.type, &mb)) {
          fail("unknown member type", t.name + "." + m.name);
          continue;
        }
        // Computed in 64 bits so that a large count cannot wrap. A 32-bit member with count 4 at
        // bit 64 ends at bit 192.
        uint64_t end = m.bit_ofs + static_cast<uint64_t>(mb) * (m.count ? m.count : 1);
        // All members of a union must start at bit 0.
        if (end > t.bits || (t.kind == "union" && m.bit_ofs != 0)) fail("member outside its structure", t.name + "." + m.name);
      }
      continue;
    }
    if (!t.members.empty()) fail("members of a type that is no structure", t.name);
    if (t.kind == "plain" && !t.values.empty()) fail("enumerators of a plain type", t.name);
    // Its size has nothing to be compared with, so the base checks below are left out.
    if (t.id < PRIM_CNT && t.base == t.name) continue;  // a primitive is its own base
    if (!bits_of(t.base, &bb)) {
      fail("unknown base type", t.name);
      continue;
    }
    if (t.base == t.name) fail("type based on itself", t.name);
    // An alias has count 0 and must be as large as its base; an array of 10 elements of 16 bits
    // must give 160.
    if (t.bits != bb * (t.count ? t.count : 1)) fail("size differs from its base type's", t.name);
  }
  // Tags are sized in bytes and types in bits, so a tag of 16 bytes needs a type of exactly 128.
  // The identifier is tested against the table first because a wrong one has been reported but not
  // removed.
  for (const store_line& s : c.stores)
    for (const tag_line& t : s.tags)
      if (t.type < c.types.size() && c.types[t.type].bits != t.size * 8) fail("type size differs from the tag's", t.name);
}

// The sizes "constexpr uint32_t <t>_size = N;" of the type catalogue's generated headers.
bool read_vrfy_sizes(const char* path, std::map<std::string, uint32_t>* sizes) {
  FILE* in = std::fopen(path, "r");
  if (!in) {
    std::fprintf(stderr, "reg_catalog_gen: cannot read %s: %s\n", path, std::strerror(errno));
    return false;
  }
  char buf[512];
  const std::string lead = "constexpr uint32_t ", tail = "_size = ";
  while (std::fgets(buf, sizeof buf, in)) {
    std::string line = buf;
    // Only lines that start with this text count; all others are passed over. From "constexpr
    // uint32_t foo_size = 24;" come the name foo and the size 24, as strtoul stops at the
    // semicolon. If a name turns up again, the later size replaces the earlier.
    if (line.rfind(lead, 0) != 0) continue;
    size_t at = line.find(tail);
    if (at == std::string::npos) continue;
    std::string name = line.substr(lead.size(), at - lead.size());
    (*sizes)[name] = static_cast<uint32_t>(std::strtoul(line.c_str() + at + tail.size(), nullptr, 10));
  }
  std::fclose(in);
  return true;
}

// Registry type names are brought to lower case before they are looked up among the headers'
// names.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool is_type_vrfy(const std::string& chk);

// The sizes the type catalogue gives against the tags that use its validators and types.
void check_vrfy_sizes(const catalogue& c, const std::map<std::string, uint32_t>& sizes) {
  g_line = 0;
  for (const store_line& s : c.stores)
    for (const tag_line& t : s.tags) {
      if (is_type_vrfy(t.chk)) {
        // Cuts off the five characters of "_vrfy", so foo_vrfy is looked up as foo.
        auto it = sizes.find(t.chk.substr(0, t.chk.size() - 5));
        if (it == sizes.end())
          fail("validator not in the type catalogue", t.name);
        else if (it->second > t.size)
          fail("validator reads past the tag", t.name);
      }
      if (t.type >= c.types.size()) continue;
      // A tag's type may be absent from the headers and is then not compared, whereas a validator
      // that is absent is an error.
      auto ty = sizes.find(lower(c.types[t.type].name));
      if (ty != sizes.end() && ty->second > t.size) fail("type catalogue's size exceeds the tag's", t.name);
    }
  for (const type_line& t : c.types) {
    auto ty = sizes.find(lower(t.name));
    // Only a registry type that is too short fails; a longer one passes. A size of 20 bytes needs
    // at least 160 bits, and the product is formed in 64 bits so that it cannot wrap.
    if (ty != sizes.end() && uint64_t{ty->second} * 8 > t.bits) fail("registry type shorter than the type catalogue's", t.name);
  }
}

// Escapes the quote and the backslash, the two characters that would break the literal; everything
// else is copied as it is.
std::string c_str(const std::string& s) {
  std::string o = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') o += '\\';
    o += ch;
  }
  return o + "\"";
}

const char* hook_of(const tag_line& t) {
  if (t.notes.find('n') != std::string::npos) return "reg_notify_reg_tag_updt";
  if (t.notes.find('a') != std::string::npos) return "sys_alrt_reload";
  return "nullptr";
}

// A check named after its type (<t>_vrfy), not one of the registry's or the utilities' own.
bool is_type_vrfy(const std::string& chk) {
  const std::string suffix = "_vrfy";
  // foo_vrfy qualifies; reg_vrfy_foo does not, and a name with one of the two prefixes is excluded
  // even if it ends in the suffix. The dash for no check is too short to match.
  return chk.size() > suffix.size() && chk.compare(chk.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         chk.rfind("reg_vrfy_", 0) != 0 && chk.rfind("utl_chk_", 0) != 0;
}

std::string gen_tags(const catalogue& c) {
  std::string o;
  char b[512];
  o += "// Generated by reg_catalog_gen from tools/reg_catalog/reg_catalog.txt; edit the catalogue, not this file.\n";
  o += "// The descriptor of every registry tag, store by store, and the defaults of the profile store.\n";
  o += "#include \"reg_krnl.h\"\n#include \"reg_pvg.h\"\n#include \"reg_vrfy.h\"\n#include \"sys_krnl.h\"\n#include \"utl.h\"\n";
  // The type validators generated from the type catalogue: the kernel compiles them into its own
  // target, and the table declares them rather than including the runtime's headers.
  std::vector<std::string> gen;
  for (const store_line& s : c.stores)
    for (const tag_line& t : s.tags)
      if (is_type_vrfy(t.chk) && std::find(gen.begin(), gen.end(), t.chk) == gen.end()) gen.push_back(t.chk);
  // Sorted and without repeats, so the declarations do not depend on the order of the tags that
  // use them.
  std::sort(gen.begin(), gen.end());
  if (!gen.empty()) {
    o += "\n// Type validators of the type catalogue (tools/vrfy_catalog).\nextern \"C\" {\n";
    for (const std::string& g : gen) o += "int32_t " + g + "(void* data, int32_t mode);\n";
    o += "}\n";
  }
  for (const store_line& s : c.stores) {
    std::snprintf(b, sizeof b, "\n// Store %d: \"%s\", tags %u-%u%s.\nstatic const reg_tag_desc reg_tag_desc_%d[%zu] = {\n",
                  s.idx, s.path.c_str(), s.first, s.last, s.array ? ", one descriptor for all" : "", s.idx, s.tags.size());
    o += b;
    for (const tag_line& t : s.tags) {
      // The identifier is not written. In a store without an array a tag's descriptor is found at
      // its identifier less the store's first, which is why gaps in the numbering are refused.
      std::snprintf(b, sizeof b, "  {%u, %u, 0x%02X, %s, %s, %u, %s},\n", t.ofs, t.size, t.flags, hook_of(t),
                    c_str(t.name).c_str(), t.type, t.chk == "-" ? "nullptr" : t.chk.c_str());
      o += b;
    }
    o += "};\n";
  }
  o += "\nconst reg_tag_desc* const reg_tag_desc_tbl[REG_STORE_CNT] = {\n";
  // Follows the order of the stores, so the index into this table is the store number.
  for (const store_line& s : c.stores) o += "  reg_tag_desc_" + std::to_string(s.idx) + ",\n";
  o += "};\n\nconst uint32_t reg_tag_desc_cnt[REG_STORE_CNT] = {";
  for (const store_line& s : c.stores) o += (s.idx ? ", " : "") + std::to_string(s.tags.size());
  o += "};\n";

  // Profile defaults: every tag's default at its data offset, zero where none is given.
  const store_line& p = c.stores[PROF_STORE];
  // Offsets rise from tag to tag, so the end of the last one is the length of the whole block: a
  // last tag at 3000 with 8 bytes gives 3008.
  uint32_t len = p.tags.back().ofs + p.tags.back().size;
  std::vector<uint8_t> d(len, 0);
  for (const auto& [id, bytes] : c.dflts) {
    // Cannot be null here, since parse keeps defaults only for tags it found in this store.
    const tag_line* t = find_prof_tag(c, id);
    for (size_t i = 0; i < bytes.size(); i++) d[t->ofs + i] = bytes[i];
  }
  std::snprintf(b, sizeof b, "\n// Defaults of store %d, %u bytes: the default of every tag at its data offset.\n"
                "const uint8_t reg_prof_dflts[%u] = {\n", PROF_STORE, len, len);
  o += b;
  // Sixteen bytes to a row, with the offset of the row's first byte as a comment behind it.
  for (uint32_t i = 0; i < len; i += 16) {
    o += " ";
    for (uint32_t j = i; j < len && j < i + 16; j++) {
      std::snprintf(b, sizeof b, " 0x%02X,", d[j]);
      o += b;
    }
    std::snprintf(b, sizeof b, "  // %u\n", i);
    o += b;
  }
  o += "};\n";
  return o;
}

// What is none of the first three must be "plain", as parse reports any other word.
const char* kind_of(const std::string& k) {
  if (k == "enum") return "REG_TYPE_ENUM";
  if (k == "struct") return "REG_TYPE_STRUCT";
  if (k == "union") return "REG_TYPE_UNION";
  return "REG_TYPE_PLAIN";
}

std::string gen_types(const catalogue& c) {
  std::map<std::string, uint32_t> by_name;
  // Members and bases are named in the catalogue but written as identifiers. The lookups with []
  // below would add an unknown name as 0; check_all has ruled that out.
  for (const type_line& t : c.types) by_name[t.name] = t.id;
  std::string o;
  char b[512];
  o += "// Generated by reg_catalog_gen from tools/reg_catalog/reg_catalog.txt; edit the catalogue, not this file.\n";
  o += "// The registry type table that the typed XML writer walks: the primitives, then every named\n";
  o += "// type in identifier order, with the members of structures and the enumerators.\n";
  o += "#include \"reg_krnl.h\"\n\nnamespace {\n";
  // The member and enumerator arrays come before the table because its entries refer to them by
  // name.
  for (const type_line& t : c.types) {
    if (!t.members.empty()) {
      std::snprintf(b, sizeof b, "\nconst reg_type_member m_%u[%zu] = {  // %s\n", t.id, t.members.size(), t.name.c_str());
      o += b;
      for (const member_line& m : t.members) {
        std::snprintf(b, sizeof b, "  {%s, %u, %u, %u, 0, 0},\n", c_str(m.name).c_str(), by_name[m.type], m.bit_ofs, m.count);
        o += b;
      }
      o += "};\n";
    }
    if (!t.values.empty()) {
      std::snprintf(b, sizeof b, "\nconst reg_type_enumerator e_%u[%zu] = {  // %s\n", t.id, t.values.size(), t.name.c_str());
      o += b;
      for (const value_line& v : t.values) {
        // The low 32 bits are kept and printed as signed, so 4294967295 and -1 both appear as -1.
        std::snprintf(b, sizeof b, "  {%d, %s},\n", static_cast<int32_t>(static_cast<uint32_t>(v.value)), c_str(v.name).c_str());
        o += b;
      }
      o += "};\n";
    }
  }
  o += "\n}  // namespace\n\nconst reg_type_desc reg_type_tbl[REG_TYPE_CNT] = {\n";
  for (const type_line& t : c.types) {
    // -2 marks a structure or union, which has no base; a primitive that is its own base gets its
    // own identifier.
    int32_t base = -2;
    if (t.base != "-") base = static_cast<int32_t>(by_name[t.base]);
    std::string mem = "nullptr";
    size_t n = 0;
    // A type never has both lists: check_all refuses values in structures and members anywhere
    // else. One pointer and one count are therefore enough.
    if (!t.members.empty()) {
      mem = "m_" + std::to_string(t.id);
      n = t.members.size();
    } else if (!t.values.empty()) {
      mem = "e_" + std::to_string(t.id);
      n = t.values.size();
    }
    std::snprintf(b, sizeof b, "  {%s, %d, %u, %u, %s, %zu, %s},  // %u\n", c_str(t.name).c_str(), base, t.count, t.bits,
                  kind_of(t.kind), n, mem.c_str(), t.id);
    o += b;
  }
  o += "};\n";
  return o;
}

// Binary mode keeps the line ends as generated on every platform.
bool write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "reg_catalog_gen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose writes out what is still buffered, so its result counts too. It stands first in the
  // condition so that the file is closed even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::fprintf(stderr, "reg_catalog_gen: writing %s failed\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: reg_catalog_gen <catalogue> <output directory> [<validator header>...]\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "r");
  if (!in) {
    std::fprintf(stderr, "reg_catalog_gen: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  catalogue c;
  bool ok = parse(in, &c);
  std::fclose(in);
  // Run only after a parse without errors, because it takes identifiers as positions in the type
  // list.
  if (ok) check_all(c);
  std::map<std::string, uint32_t> sizes;
  for (int i = 3; i < argc; ++i)
    if (!read_vrfy_sizes(argv[i], &sizes)) return 1;
  // Without validator headers there is nothing to compare with, and this check is left out.
  if (ok && argc > 3) check_vrfy_sizes(c, sizes);
  // Comes before any output, so a faulty catalogue leaves the existing tables as they were.
  if (g_failed) return 1;
  std::string dir = argv[2];
  // If the first file cannot be written, the second is not attempted.
  if (!write_file(dir + "/reg_tag_tbl.cpp", gen_tags(c)) || !write_file(dir + "/reg_type_tbl.cpp", gen_types(c))) return 1;
  return 0;
}

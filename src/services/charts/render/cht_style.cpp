// The font list file and the line-style file, read into the renderer's tables. Both files end
// with the CRC-32Q of everything before it; every entry, offset, name and record is checked
// against the file before it is used.
#include "cht_style.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cht_blk.h"
#include "cht_bytes.h"
#include "cht_mf.h"
#include "cht_symbol.h"

using cht::rd16;
using cht::rd32;
using cht::rdf32;
using cht::rds32;

namespace {

constexpr uint16_t FONT_MAGIC = 0x4F59, STYLE_MAGIC = 0x4F5A;
constexpr uint32_t HEADER = 4, CRC = 4;
constexpr uint32_t FONT_ENTRY = 4, STYLE_ENTRY = 8;
constexpr uint8_t SKIP = 255;
constexpr uint32_t RECORD_BASE = 16, RECORD_PATTERN = 140, RECORD_DOTTED = 28, RECORD_SYMBOL = 44;

// A style or font file read whole and checked: its bytes without the CRC, or an error.
struct TableFile {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
};

// Reads the file through the block reader, checking magic, version, CRC and that the entry
// table lies inside it.
int32_t read_table_file(const char* name, uint16_t magic, uint32_t entry_size, int32_t crc_error, TableFile* out) {
  cht_mf_file* f = nullptr;
  int32_t res = cht_mf_file_open_own(name, &f);
  if (res != 1) return res;
  uint32_t size = 0;
  uint8_t head[HEADER];
  res = cht_mf_file_size(f, &size);
  if (res == 1 && size < HEADER + CRC) res = CHT_STY_BAD_HEADER;
  if (res == 1) res = cht_mf_file_read(f, head, HEADER);
  if (res == 1 && (rd16(head) != magic || head[2] != 1)) res = CHT_STY_BAD_HEADER;
  if (res == 1 && HEADER + entry_size * head[3] > size - CRC) res = CHT_STY_BAD_HEADER;
  cht_blk_reader r;
  if (res == 1) res = cht_blk_open(&r, f, 0, size);
  if (res == 1) {
    out->bytes.resize(size);
    for (uint32_t at = 0; at < size && res == 1;) {
      const uint32_t n = size - at < cht_blk_reader::WINDOW ? size - at : cht_blk_reader::WINDOW;
      const uint8_t* p = cht_blk_get(&r, n);
      if (!p) res = r.error.code < 0 ? r.error.code : CHT_STY_BAD_HEADER;
      else std::memcpy(out->bytes.data() + at, p, n);
      at += n;
    }
  }
  if (res == 1) {
    const uint32_t body = size - CRC;
    if (cht_crc32q_update(0, out->bytes.data(), body) != rd32(out->bytes.data() + body)) res = crc_error;
    out->bytes.resize(body);
    out->count = head[3];
  }
  const int32_t closed = cht_mf_file_close(f);
  return res == 1 ? closed : res;
}

// A NUL-terminated name at an offset inside the file's body, or false.
bool name_at(const std::vector<uint8_t>& b, uint32_t offset, std::string* name) {
  if (offset >= b.size()) return false;
  const void* end = std::memchr(b.data() + offset, 0, b.size() - offset);
  if (!end) return false;
  name->assign(reinterpret_cast<const char*>(b.data() + offset));
  return true;
}

void copy_name(char* dst, const uint8_t* src, size_t width) {
  std::memcpy(dst, src, width);
  dst[width] = 0;
}

// The style record at an offset; null with the error when it is refused.
cht_line_style* read_style(const std::vector<uint8_t>& b, uint32_t offset, const char* symbol_file, int32_t* err) {
  if (offset > b.size() || b.size() - offset < RECORD_BASE) {
    *err = CHT_STY_BAD_HEADER;
    return nullptr;
  }
  const uint8_t* p = b.data() + offset;
  const uint32_t room = uint32_t(b.size()) - offset;
  char name[9];
  copy_name(name, p, 8);
  const uint8_t kind = p[9], unit = p[10];
  const int32_t first = rds32(p + 12);
  switch (kind) {
    case cht_line_style::PATTERN: {
      if (room < RECORD_PATTERN || p[16] > 6) break;
      auto* s = new cht_pattern_style(name, kind, unit, first);
      s->element_count = p[16];
      s->end_element = p[17];
      std::memcpy(s->elements, p + 20, sizeof s->elements);
      return s;
    }
    case cht_line_style::DOTTED: {
      if (room < RECORD_DOTTED) break;
      auto* s = new cht_pattern_style(name, kind, unit, first);
      for (int i = 0; i < 3; ++i) s->values[i] = rds32(p + 16 + 4 * i);
      return s;
    }
    case cht_line_style::SYMBOL: {
      if (room < RECORD_SYMBOL) break;
      // Held until its symbol page is in: a load that runs out of memory leaves nothing behind.
      std::unique_ptr<cht_symbol_style> s(new cht_symbol_style(name, kind, unit, first));
      s->spacing = rds32(p + 16);
      copy_name(s->page, p + 20, 8);
      s->kept = p[28];
      s->angle = rdf32(p + 32);
      s->anchor = p[36];
      s->placement = p[37];
      s->flag = p[38];
      s->line_width = rds32(p + 40);
      const int32_t res = cht_symbol_load(s.get(), symbol_file);
      if (res != 1) {
        *err = res;
        return nullptr;
      }
      return s.release();
    }
    default:
      *err = CHT_STY_STYLE_INDEX;
      return nullptr;
  }
  *err = CHT_STY_BAD_HEADER;  // the record runs past the file or has too many elements
  return nullptr;
}

}  // namespace

cht_line_style::cht_line_style(const char* n, uint8_t k, uint8_t unit, int32_t f) : kind(k), unit_type(unit), first(f) {
  std::strncpy(name, n, 8);
}

float cht_line_style::size_to_units(float size, float scale) const {
  if (size == 0 || scale == 0) return 0;
  switch (unit_type) {
    case 0: return size;
    case 1: return size / (scale * 10.0f);
    case 2: return size / scale;
    case 3: return size * 10.0f / scale;
    default: return 0;
  }
}

void cht_font_table::clear() {
  for (std::string& n : names) n.clear();
}

void cht_style_table::clear() {
  for (cht_line_style*& s : styles) {
    delete s;
    s = nullptr;
  }
  complete = 1;
}

void cht_style_table::put(uint32_t index, cht_line_style* style) {
  delete styles[index];
  styles[index] = style;
}

void cht_install_builtin_styles(cht_style_table* t) {
  t->put(0, new cht_line_style("solid", cht_line_style::SOLID, 0, 0));
  t->put(5, new cht_line_style("null", cht_line_style::NUL, 0, 0));
  t->put(6, new cht_line_style("solidold", cht_line_style::SOLID_OLD, 0, 0));
}

int32_t cht_read_font_file(const char* name, cht_font_table* fonts) {
  if (!name || !fonts) return -9;
  TableFile file;
  const int32_t res = read_table_file(name, FONT_MAGIC, FONT_ENTRY, CHT_STY_FONT_CRC, &file);
  if (res != 1) return res;
  for (uint32_t i = 0; i < file.count; ++i) {
    const uint8_t* e = file.bytes.data() + HEADER + FONT_ENTRY * i;
    if (e[0] == 0) return CHT_STY_FONT_INDEX;
    if (e[0] == SKIP) continue;
    std::string face;
    if (!name_at(file.bytes, rd16(e + 2), &face)) return CHT_STY_BAD_HEADER;
    fonts->names[e[0]] = face;
  }
  return 1;
}

int32_t cht_read_style_file(const char* name, const char* symbol_file, cht_style_table* styles) {
  if (!name || !styles) return -9;
  TableFile file;
  int32_t res = read_table_file(name, STYLE_MAGIC, STYLE_ENTRY, CHT_STY_STYLE_CRC, &file);
  if (res != 1) return res;
  styles->complete = 0;
  for (uint32_t i = 0; i < file.count; ++i) {
    const uint8_t* e = file.bytes.data() + HEADER + STYLE_ENTRY * i;
    const uint8_t index = e[0];
    if (index == 0 || index == 5 || index == 6) {
      res = CHT_STY_STYLE_INDEX;
      break;
    }
    cht_line_style* s = read_style(file.bytes, rd32(e + 4), symbol_file, &res);
    if (!s) break;
    if (index == SKIP) delete s;
    else styles->put(index, s);
    res = 1;
  }
  styles->complete = 1;
  return res;
}

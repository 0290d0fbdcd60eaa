// The map container writer (see FORMAT.md, section 1).
#include "map_cntr.h"

#include <cstring>
#include <stdexcept>

namespace mapgen {

namespace {

// Lays subfiles out as one image in memory: it counts clusters and directory entries, fixes the
// cluster numbers, and only then allocates the zeroed buffer and writes headers, directory and
// data by absolute offset. The entry list built by add_entries is the shared plan: the directory
// sectors and the copying of file data both take their cluster numbers from it, so the two agree.
// The CRC register comes last, because it covers the whole image before it.
constexpr uint32_t SCTR = 512, SLOTS = 240;

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_text(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t width, char pad) {
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(i < s.size() ? s[i] : pad);
}

struct entry {
  std::string name, type;
  uint32_t size;
  uint8_t flags, part;
  std::vector<uint16_t> clstrs;
};

// Splits a file's clusters into part entries of 240.
void add_entries(std::vector<entry>& out, const std::string& name, const std::string& type, uint32_t size,
                 uint8_t flags, const std::vector<uint16_t>& clstrs) {
  size_t k = 0;
  uint8_t part = 0;
  // The body runs once even for an empty file, which so gets a part 0 entry without clusters. 500
  // clusters give parts 0, 1 and 2 with 240, 240 and 20 of them; each part repeats the whole
  // file's size.
  do {
    entry e{name, type, size, flags, part++, {}};
    for (size_t i = 0; i < SLOTS && k < clstrs.size(); ++i) e.clstrs.push_back(clstrs[k++]);
    out.push_back(e);
  } while (k < clstrs.size());
}

}  // namespace

uint32_t crc_reg(const uint8_t* p, size_t n, uint32_t reg) {
  for (size_t i = 0; i < n; ++i) {
    reg ^= p[i];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int b = 0; b < 8; ++b) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
  }
  return reg;
}

std::vector<uint8_t> write_cntr(const cntr_opts& o, const std::vector<cntr_file>& files,
                                std::vector<uint32_t>* first_entry) {
  const uint32_t spc = 1u << o.clstr_exp, clstr_bytes = spc * SCTR;
  const uint32_t dir_start = o.dir_start ? o.dir_start : 256;
  auto clstrs_of = [&](uint32_t bytes) { return (bytes + clstr_bytes - 1) / clstr_bytes; };

  // Entries: the header and directory area first, then every file's parts.
  // The header and directory area may itself need more than one entry of 240 clusters.
  uint32_t n_file_entries = 0, n_area_entries = 1, area_clstrs = 0;
  for (const cntr_file& f : files)
    n_file_entries += f.data.empty() ? 1 : (clstrs_of(static_cast<uint32_t>(f.data.size())) + SLOTS - 1) / SLOTS;
  // More area entries lengthen the directory, which may then need still more, so this repeats
  // until the count suffices. With one-sector clusters, dir_start 2 and 238 file entries, the 241
  // clusters need 2 entries, and the next round's 242 still do.
  for (;;) {
    area_clstrs = clstrs_of((dir_start + n_file_entries + n_area_entries) * SCTR);
    const uint32_t need = (area_clstrs + SLOTS - 1) / SLOTS;
    if (need <= n_area_entries) break;
    n_area_entries = need;
  }
  const uint32_t n_entries = n_area_entries + n_file_entries;
  uint32_t total = area_clstrs;
  for (const cntr_file& f : files) total += clstrs_of(f.data.size());
  // Cluster numbers are 16 bits wide and 0xFFFF marks a free slot; with at most 65535 clusters the
  // highest number is 65534, so the two never meet.
  if (total > 0xFFFF) throw std::runtime_error("container needs more than 65535 clusters");

  std::vector<entry> entries;
  std::vector<uint16_t> area;
  for (uint32_t c = 0; c < area_clstrs; ++c) area.push_back(static_cast<uint16_t>(c));
  add_entries(entries, "", "", (dir_start + n_entries) * SCTR, 3, area);
  if (first_entry) first_entry->clear();
  uint32_t next = area_clstrs, back = total;
  for (const cntr_file& f : files) {
    const uint32_t n = clstrs_of(f.data.size());
    std::vector<uint16_t> cl;
    if (o.backwards) {
      // With a total of 10, a first file of 3 clusters gets 9, 8, 7 and the next file starts at 6.
      back -= n;
      for (uint32_t c = 0; c < n; ++c) cl.push_back(static_cast<uint16_t>(back + n - 1 - c));
    } else {
      for (uint32_t c = 0; c < n; ++c) cl.push_back(static_cast<uint16_t>(next + c));
      next += n;
    }
    // Taken before add_entries runs, so the entry count is the index of this file's part 0 entry.
    if (first_entry) first_entry->push_back(dir_start + static_cast<uint32_t>(entries.size()));
    add_entries(entries, f.name, f.type, static_cast<uint32_t>(f.data.size()), f.flags, cl);
  }

  const uint32_t img_sctrs = total * spc;
  std::vector<uint8_t> img(static_cast<size_t>(o.img_base + img_sctrs) * SCTR, 0);
  const size_t base = static_cast<size_t>(o.img_base) * SCTR;

  // Sector 0 of the region: the fields read from it always.
  put16(img, 0x08, o.word_a);
  put16(img, 0x0A, o.word_b);
  memcpy(&img[0x10], o.dsd ? "DSDIMG" : "DSKIMG", 6);
  put16(img, 0x16, o.blk_word);
  put16(img, 0x20, o.period[0]);
  put16(img, 0x22, o.period[1]);
  put_text(img, 0x30, "MAPGEN   ", 9, ' ');
  // 0x1C6 is the start-sector field of the first 16-byte entry in an MBR partition table.
  if (o.part_entry >= 0) put32(img, 0x1C6 + 16 * static_cast<size_t>(o.part_entry), o.img_base);
  // The signature sector: the image's own header fields.
  img[base + 0x40] = o.dir_start;
  if (o.signature) memcpy(&img[base + 0x41], "TAVRIK\0\0", 8);
  put_text(img, base + 0x49, o.desc.substr(0, 20), 20, ' ');
  img[base + 0x61] = 9;
  img[base + 0x62] = o.clstr_exp;
  put16(img, base + 0x63, static_cast<uint16_t>(total));
  // The length test also keeps substr from throwing when the text is shorter than 20.
  if (o.desc.size() > 20) put_text(img, base + 0x65, o.desc.substr(20, 30), 30, ' ');

  // Directory: one entry per sector from dir_start.
  for (size_t i = 0; i < entries.size(); ++i) {
    const entry& e = entries[i];
    const size_t at = base + (dir_start + i) * SCTR;
    img[at] = 1;
    put_text(img, at + 0x01, e.name, 8, ' ');
    put_text(img, at + 0x09, e.type, 3, ' ');
    put32(img, at + 0x0C, e.size);
    img[at + 0x10] = e.flags;
    img[at + 0x11] = e.part;
    for (size_t k = 0; k < SLOTS; ++k) put16(img, at + 0x20 + 2 * k, k < e.clstrs.size() ? e.clstrs[k] : 0xFFFF);
  }

  // File data, cluster by cluster.
  size_t ei = n_area_entries;
  for (const cntr_file& f : files) {
    uint32_t done = 0;
    while (ei < entries.size() && entries[ei].name == f.name && entries[ei].type == f.type) {
      for (uint16_t c : entries[ei].clstrs) {
        // 1000 bytes in 512-byte clusters are copied as 512 and 488; the rest of the last cluster
        // stays zero.
        const uint32_t n = std::min<uint32_t>(clstr_bytes, static_cast<uint32_t>(f.data.size()) - done);
        memcpy(&img[base + static_cast<size_t>(c) * clstr_bytes], f.data.data() + done, n);
        done += n;
      }
      ++ei;
      // Part 0 begins another file, so neighbours with the same name and type are not run
      // together.
      if (ei < entries.size() && entries[ei].part == 0) break;
    }
  }

  if (o.crc) {
    const uint32_t reg = crc_reg(img.data(), img.size());
    // Low byte first, so running crc_reg on over these four bytes brings the register to 0.
    for (int i = 0; i < 4; ++i) img.push_back(static_cast<uint8_t>(reg >> (8 * i)));
  }
  return img;
}

}  // namespace mapgen

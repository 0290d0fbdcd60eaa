// Writers of the vector chart database's files and the trainer's demo database.
#include "chartdb.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chartgen.h"

namespace chartgen {

namespace {

// Builds the database's files as byte vectors in memory and writes them out together at the end;
// only the fonts are copied straight from disk to disk. The format writers return complete file
// images, setting little-endian fields at fixed offsets once sizes are known. The chart functions
// draw through Page, in chart units, against a palette and a record count given in the header.
// write_demo_db gathers the images as (name, bytes) pairs, so the check values come from the same
// bytes that are written. Its order matters: the memo file comes before the table that stores its
// block numbers, and the check-value list after the files it covers.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// The low half goes first, and put16's byte casts drop the upper bits, so v needs no mask:
// 0x12345678 is stored as 78 56 34 12. The four bytes must already exist, since nothing here grows
// b.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}

bool write_file(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return bool(f);
}
// A cell of exactly n characters: longer text is cut, shorter text gets blanks on the right. The
// width must be exact because table records have no separators.
std::string pad(const std::string& s, size_t n) { return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' '); }
}  // namespace

// The header is 32 bytes, 32 more per field and a closing 0x0D; fixed-width records follow. The
// demo airport table has five fields of 4, 6, 3, 6 and 3 characters, so its header takes 193 bytes
// and a record 23; three rows and the end mark make 263 bytes.
std::vector<uint8_t> dbf_file(const DbfTable& t) {
  const uint32_t hdr_len = 32 + 32 * uint32_t(t.fields.size()) + 1;
  // Starts at 1 for the deletion mark that leads each record.
  uint32_t rec_len = 1;
  for (const DbfField& f : t.fields) rec_len += f.len;
  // A constant date keeps the output identical from run to run, and with it the table's check
  // value.
  std::vector<uint8_t> b(hdr_len, 0);
  b[0] = t.memo ? 0x8B : 0x03;
  b[1] = 126, b[2] = 12, b[3] = 1;  // last update 2026-12-01
  put32(b, 4, uint32_t(t.rows.size()));
  put16(b, 8, hdr_len);
  put16(b, 10, rec_len);
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const DbfField& f = t.fields[i];
    uint8_t* d = b.data() + 32 + 32 * i;
    // At most 10 characters are copied, so the last byte of the 11-byte name field stays zero and
    // ends the name.
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = uint8_t(f.type);
    d[16] = f.len;
  }
  b[hdr_len - 1] = 0x0D;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    // The deleted list may be empty or shorter than the rows; rows past its end count as live.
    // Deleted rows are still written and still included in the row count.
    b.push_back(r < t.deleted.size() && t.deleted[r] ? '*' : ' ');
    for (size_t i = 0; i < t.fields.size(); ++i) {
      // A row with too few values gets blank cells for the rest, which keeps the record length
      // constant.
      const std::string v = i < t.rows[r].size() ? t.rows[r][i] : "";
      // Types other than text are right-aligned: "1" in a six-character number becomes five blanks
      // and the digit. A value that is too long keeps its first characters, whatever its type.
      const std::string cell = t.fields[i].type == 'C' ? pad(v, t.fields[i].len)
                                                       : std::string(t.fields[i].len - std::min<size_t>(v.size(), t.fields[i].len), ' ') + v.substr(0, t.fields[i].len);
      b.insert(b.end(), cell.begin(), cell.end());
    }
  }
  b.push_back(0x1A);
  return b;
}

// Block 0 is the file header, so the first memo starts at block 1. The demo's 34-character memo
// has a stored length of 42 with its 8-byte head, fills one block and leaves 2 as the next free
// block. first_blocks must not be null, and its old content is discarded.
std::vector<uint8_t> dbt_file(const std::vector<std::string>& memos, std::vector<uint32_t>* first_blocks) {
  std::vector<uint8_t> b(512, 0);
  first_blocks->clear();
  for (const std::string& m : memos) {
    // The division is exact, because the header and every memo so far fill whole blocks.
    const uint32_t block = uint32_t(b.size() / 512);
    first_blocks->push_back(block);
    std::vector<uint8_t> e{0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
    put32(e, 4, uint32_t(m.size() + 8));
    e.insert(e.end(), m.begin(), m.end());
    // Rounds up to whole blocks: 42 bytes become 512, 512 stay as they are and 513 become 1024. An
    // empty memo still takes one block for its head.
    e.resize((e.size() + 511) / 512 * 512, 0);
    b.insert(b.end(), e.begin(), e.end());
  }
  put32(b, 0, uint32_t(b.size() / 512));  // the next free block
  put16(b, 20, 512);                      // the block size
  return b;
}

std::string charts_ini(double begin_jd, double end_jd) {
  char s[200];
  std::snprintf(s, sizeof s, "[Database]\r\nDatabase_Begin_Date=%.1f\r\nDatabase_End_Date=%.1f\r\n", begin_jd, end_jd);
  return s;
}

// Takes the entries by value, so sorting leaves the caller's list alone. Compressed data grows in
// b while the directory grows apart in dir, and the directory is appended after the last entry.
std::vector<uint8_t> chart_archive(std::vector<ArchiveEntry> entries, const std::string& begin_text) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
  std::vector<uint8_t> b(28, 0);
  // At most 11 characters go into bytes 16 to 26, so byte 27 stays zero behind the text.
  std::memcpy(b.data() + 16, begin_text.data(), std::min<size_t>(begin_text.size(), 11));
  std::vector<uint8_t> dir;
  for (const ArchiveEntry& e : entries) {
    // n goes into compress2 as the room available, which compressBound sets to the worst case, and
    // comes out as the compressed length; the resize then drops the unused tail.
    uLongf n = compressBound(uLong(e.data.size()));
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, e.data.data(), uLong(e.data.size()), 9);
    z.resize(n);
    std::vector<uint8_t> d(40, 0);
    std::memcpy(d.data(), e.name.data(), std::min<size_t>(e.name.size(), 25));
    // The entry's offset is the archive size before its data is added, so this must stay ahead of
    // the insert below. The first entry starts at 28, right after the header.
    put32(d, 26, uint32_t(b.size()));
    put32(d, 30, uint32_t(z.size()));
    put32(d, 34, uint32_t(e.data.size()));
    d[38] = e.unused;
    d[39] = e.revision;
    dir.insert(dir.end(), d.begin(), d.end());
    b.insert(b.end(), z.begin(), z.end());
  }
  put32(b, 8, uint32_t(entries.size()));
  // This is where the directory will start, so it has to be read before the directory is appended.
  put32(b, 12, uint32_t(b.size()));
  b.insert(b.end(), dir.begin(), dir.end());
  // Comes last, because the check value covers the header fields and the directory as well as the
  // data.
  put32(b, 0, crc32q(b.data() + 4, b.size() - 4));
  return b;
}

// Values are upper-case hex without leading zeros, so 255 under the key "a" gives "a,0xFF". A lone
// carriage return ends each line.
std::string crc_list(const std::vector<std::pair<std::string, uint32_t>>& lines) {
  std::string s;
  for (const auto& [key, v] : lines) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", v);
    s += key + ",0x" + hex + "\r";
  }
  return s;
}

std::vector<uint8_t> mono_bmp(int w, int h, bool (*ink)(int x, int y)) {
  // Rows are padded to 32 bits: a width of 32 needs 4 bytes, a width of 33 needs 8.
  const uint32_t stride = uint32_t((w + 31) / 32 * 4);
  const uint32_t data = 14 + 40 + 8;
  std::vector<uint8_t> b(data + stride * uint32_t(h), 0);
  b[0] = 'B', b[1] = 'M';
  put32(b, 2, uint32_t(b.size()));
  put32(b, 10, data);
  put32(b, 14, 40);
  put32(b, 18, uint32_t(w));
  put32(b, 22, uint32_t(h));
  put16(b, 26, 1);
  put16(b, 28, 1);
  put32(b, 34, stride * uint32_t(h));
  // Colour 0 white, colour 1 black.
  b[54] = b[55] = b[56] = 0xFF;
  // BMP rows run from the bottom up when the height is positive, hence h - 1 - y. The leftmost
  // pixel is the highest bit: x = 10 falls in byte 1 of its row with mask 0x20.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) b[data + uint32_t(h - 1 - y) * stride + uint32_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return b;
}

// ---- the demo database ----

double demo_begin_jd() { return 2461377.5; }  // 2026-12-03
// Julian days begin at noon, so the half puts the limit at midnight, and the one decimal in
// charts_ini prints it exactly.
double demo_end_jd() { return 2488068.5; }    // 2099-12-31

namespace {

// An airport diagram's geographic reference: a Mercator projection about the field's meridian,
// the main area the field's outline, (0, 0)-(w, h) in chart units (reference units at scale 1,
// y upwards), between the corners given (degrees); no plan view, no inset.
std::vector<Prop> airport_geo_props(double meridian, int32_t w, int32_t h, double south, double west, double north,
                                    double east) {
  Bytes info;
  info.text("", 14).u8(0x10).u8(0);
  Bytes scale;
  scale.f32(1).f32(0).f32(0);
  Bytes proj;
  proj.u8(1).u8(0);
  for (double a : {0.0, 0.0, meridian, 0.0, 0.0}) proj.raw(dms(a));
  proj.u32(0);
  Bytes main;
  // Chart y grows downwards and reference y upwards, so a field drawn from y 0 to h spans -h to 0
  // here. The negative value is stored in two's complement: -500 becomes 0xFFFFFE0C.
  main.u32(0).u32(uint32_t(-h)).u32(uint32_t(w)).u32(0);
  for (double a : {south, west, north, east}) main.raw(dms(a));
  return {{101, info.b}, {150, scale.b}, {102, proj.b}, {103, main.b}};
}

// The 1000 by 500 must match the outline that demo_airport_chart draws, or positions would land
// off the diagram.
std::vector<Prop> demo_airport_geo_props() {
  return airport_geo_props(-94.7139, 1000, 500, demo_airport_south(), demo_airport_west(), demo_airport_north(),
                           demo_airport_east());
}

}  // namespace

// The four corners span 0.064 degrees of longitude by 0.025 of latitude, which at this latitude is
// about two to one on the ground, like the 1000 by 500 outline. Moving one corner alone would
// stretch the reference against the drawing.
double demo_airport_south() { return 39.285; }
double demo_airport_west() { return -94.746; }
double demo_airport_north() { return 39.31; }
double demo_airport_east() { return -94.682; }

// The picture of the airport diagram's tower: a framed tower with its cab, 48 x 32 pixels.
std::vector<uint8_t> demo_tower_picture() {
  return bmp1_file(48, 32, [](int32_t x, int32_t y) {
    const bool frame = x == 0 || y == 0 || x == 47 || y == 31;
    // The window strip in rows 6 to 8 is left blank except where x % 4 is 3, which leaves upright
    // bars at 19, 23, 27 and 31.
    const bool cab = y >= 4 && y <= 10 && x >= 14 && x <= 33 && !(y >= 6 && y <= 8 && x >= 16 && x <= 31 && x % 4 != 3);
    // The shaft narrows towards the cab: 8 pixels wide (20 to 27) at y 27, but 4 wide (22 to 25)
    // at y 11, where (27 - y) / 6 is 2.
    const bool shaft = y > 10 && y <= 27 && x >= 20 + (27 - y) / 6 && x <= 27 - (27 - y) / 6;
    const bool base = y >= 27 && y <= 28 && x >= 10 && x <= 37;
    return frame || cab || shaft || base;
  });
}

// An airport diagram: the field's outline, two runways, taxiways, the apron and a pond; a
// dashed fence, a dotted boundary and a row of building symbols; grass hatched with slashes,
// a terminal with building bands and a ramp with corner ticks; labels, the tower's picture and
// a parking area with a round hole; geo-referenced.
std::vector<uint8_t> demo_airport_chart() {
  Page p("KMCIAPT", 4);
  // Black, white, runway grey, pond blue, apron sand.
  const std::vector<uint32_t> palette{0x000000, 0xFFFFFF, 0x9E9E9E, 0xFFC896, 0x9BC8E4};
  // The header is written before the records and cannot count them, so 19 must equal the top-level
  // records drawn below: fifteen shapes, three labels and the picture. Adding or removing one
  // means changing this number.
  p.header(19, 1.0f, palette, 2, demo_airport_geo_props());
  ShapeAttrs field;
  field.pen_colour = 0, field.pen_width = 2, field.brush_colour = 1, field.brush_style = 0;
  p.rect({0, 0}, {1000, 500}, field);
  ShapeAttrs rwy;
  rwy.pen_colour = 0, rwy.pen_width = 1, rwy.brush_colour = 2, rwy.brush_style = 0;
  p.poly(true, {{150, 80}, {190, 80}, {190, 440}, {150, 440}}, rwy);
  p.poly(true, {{260, 400}, {860, 160}, {875, 195}, {275, 435}}, rwy);
  ShapeAttrs twy;
  twy.pen_colour = 0, twy.pen_width = 3;
  p.poly(false, {{190, 260}, {420, 260}, {420, 330}});
  p.poly(false, {{190, 120}, {600, 120}, {700, 200}}, twy);
  ShapeAttrs apron;
  apron.pen_colour = 0, apron.pen_width = 1, apron.brush_colour = 4, apron.brush_style = 0;
  p.rect({450, 40}, {650, 110}, apron);
  ShapeAttrs pond;
  pond.pen_colour = 3, pond.pen_width = 1, pond.brush_colour = 3, pond.brush_style = 0;
  p.ellipse({700, 380}, {900, 460}, pond);
  ShapeAttrs fence;
  // Pen style 7 is the index of the slash style in demo_styles, not its position in the list; 8
  // and 11 further down are the dots and the building symbols. Renumbering a style there means
  // changing it here.
  fence.pen_colour = 0, fence.pen_style = 7;
  p.poly(false, {{20, 480}, {980, 480}}, fence);
  p.circle({560, 300}, 30, rwy);
  // Lines of the other styles: a dotted boundary and a row of building symbols.
  ShapeAttrs dots;
  dots.pen_colour = 0, dots.pen_style = 8;
  p.poly(false, {{20, 20}, {430, 20}}, dots);
  ShapeAttrs bldgs;
  bldgs.pen_colour = 0, bldgs.pen_style = 11;
  p.poly(false, {{680, 40}, {980, 40}, {980, 140}}, bldgs);
  // Grass hatched with slashes, the terminal in building bands, the ramp with corner ticks.
  ShapeAttrs grass;
  // Brush style 15 is the one for which ShapeAttrs::write also stores the hatch kind and angle.
  grass.pen_colour = 0, grass.pen_width = 1, grass.brush_colour = 0, grass.brush_style = 15, grass.hatch_kind = 0;
  grass.hatch_angle = 45;
  p.poly(true, {{220, 160}, {400, 160}, {400, 240}, {220, 240}}, grass);
  ShapeAttrs terminal;
  terminal.pen_colour = 0, terminal.pen_width = 1, terminal.brush_colour = 0, terminal.brush_style = 15;
  terminal.hatch_kind = 1, terminal.hatch_angle = 30;
  p.rect({460, 140}, {600, 220}, terminal);
  ShapeAttrs ramp;
  ramp.pen_colour = 0, ramp.pen_width = 1, ramp.brush_colour = 0, ramp.brush_style = 15, ramp.hatch_kind = 3;
  p.rect({620, 230}, {760, 330}, ramp);
  // A parking area with a round hole: the outer ring less the ellipse.
  ShapeAttrs park;
  park.pen_colour = 0, park.pen_width = 1, park.brush_colour = 4, park.brush_style = 0;
  // The hole is an ellipse ring given by two opposite corners of its box; the box is 60 by 60
  // units, which makes it round.
  p.multipoly({{false, 2, {{780, 230}, {960, 230}, {960, 350}, {780, 350}}}, {true, 4, {{840, 260}, {900, 320}}}},
              park);
  // Labels in the two faces and the tower's picture.
  TextAttrs label;
  // Fonts 1 and 2 are the indices that write_demo_db gives the plain and the bold face, in list
  // order.
  label.colour = 0, label.height = -16, label.align = 24, label.font = 1;
  p.text({200, 70}, "RWY 1L-19R", label);
  TextAttrs bold = label;
  bold.font = 2, bold.height = -20;
  p.text({470, 250}, "TERMINAL", bold);
  TextAttrs turned = label;
  turned.angle = 90;
  p.text({140, 420}, "TWY A", turned);
  // The corners start at the upper left and go down the left side first. The box is 48 by 32
  // units, one unit per pixel of the picture.
  const Point tower[4] = {{300, 280}, {300, 312}, {348, 312}, {348, 280}};
  p.image("kmcitwr.mpb", tower);
  return chart_file({p});
}

namespace {

// An approach chart of lines and circles: the final course, the fixes and the missed approach.
std::vector<uint8_t> demo_approach_chart() {
  Page p("KMCIIL1L", 4);
  // Five records follow: the frame, the course, two fixes and the missed approach.
  p.header(5, 1.0f, {0x000000, 0xFFFFFF, 0xFF0000}, 2);
  ShapeAttrs frame;
  frame.pen_colour = 0, frame.pen_width = 1, frame.brush_colour = 1, frame.brush_style = 0;
  p.rect({0, 0}, {500, 700}, frame);
  ShapeAttrs course;
  course.pen_colour = 0, course.pen_width = 2;
  p.line({250, 650}, {250, 60}, course);
  ShapeAttrs fix;
  fix.pen_colour = 0, fix.pen_width = 1;
  p.circle({250, 500}, 16, fix);
  p.circle({250, 300}, 16, fix);
  ShapeAttrs missed;
  missed.pen_colour = 2, missed.pen_style = 7;
  p.poly(false, {{250, 60}, {250, 30}, {420, 30}, {420, 200}}, missed);
  return chart_file({p});
}

// The trainer's home field (XDM1 of the demo aviation database, 39 N 95 W): its two runways, a
// parallel taxiway and the apron, with their labels; geo-referenced at 5 m per chart unit, so
// that the own-ship symbol of an aircraft on the field sits on the diagram.
std::vector<uint8_t> demo_home_chart() {
  Page p("XDM1APT", 4);
  const std::vector<uint32_t> palette{0x000000, 0xFFFFFF, 0x9E9E9E, 0xFFC896, 0x9BC8E4};
  // 800 x 700 chart units of 5 m about the field's reference point, north at y 0.
  constexpr double ref_lat = 39.0, ref_lon = -95.0, half_lat = 1750.0 / 111250.0, half_lon = 2000.0 / 86470.0;
  // 700 units of 5 m are 3500 m, so each half height is 1750 m or about 0.0157 degrees of
  // latitude; each half width is 2000 m or about 0.0231 degrees of longitude. The 800 and 700 must
  // agree with the outline below, and 13 with the number of records.
  p.header(13, 1.0f, palette, 2,
           airport_geo_props(ref_lon, 800, 700, ref_lat - half_lat, ref_lon - half_lon, ref_lat + half_lat,
                             ref_lon + half_lon));
  ShapeAttrs field;
  field.pen_colour = 0, field.pen_width = 2, field.brush_colour = 1, field.brush_style = 0;
  p.rect({0, 0}, {800, 700}, field);
  ShapeAttrs rwy;
  rwy.pen_colour = 0, rwy.pen_width = 1, rwy.brush_colour = 2, rwy.brush_style = 0;
  // 18-36: 7500 ft north to south along the meridian; 9-27: 4000 ft across the north part.
  p.poly(true, {{394, 119}, {406, 119}, {406, 581}, {394, 581}}, rwy);
  // 278 to 522 is 244 units, or 1220 m, which is about 4000 ft.
  p.poly(true, {{278, 266}, {522, 266}, {522, 274}, {278, 274}}, rwy);
  ShapeAttrs twy;
  twy.pen_colour = 0, twy.pen_width = 3;
  p.poly(false, {{406, 140}, {460, 140}, {460, 560}, {406, 560}}, twy);
  p.poly(false, {{460, 450}, {500, 450}}, twy);
  ShapeAttrs apron;
  apron.pen_colour = 0, apron.pen_width = 1, apron.brush_colour = 4, apron.brush_style = 0;
  p.rect({500, 400}, {640, 500}, apron);
  TextAttrs label;
  label.colour = 0, label.height = -16, label.align = 24, label.font = 1;
  // North is at y 0, so 18 stands at the upper end of the runway, where a landing to the south
  // begins.
  p.text({400, 95}, "18", label);
  p.text({400, 605}, "36", label);
  p.text({255, 262}, "9", label);
  p.text({545, 262}, "27", label);
  p.text({545, 520}, "APRON", label);
  TextAttrs bold = label;
  bold.font = 2, bold.height = -20;
  p.text({250, 45}, "XDM1 DEMO ALPHA FIELD", bold);
  p.text({270, 680}, "DEMO DATA - NOT FOR NAVIGATION", label);
  return chart_file({p});
}

// A plain diagram of three records, the outline and two crossing runways; it passes no geographic
// properties.
std::vector<uint8_t> demo_abq_chart() {
  Page p("KABQAPT", 4);
  p.header(3, 1.0f, {0x000000, 0xFFFFFF, 0x9E9E9E}, 2);
  ShapeAttrs field;
  field.pen_colour = 0, field.pen_width = 2, field.brush_colour = 1, field.brush_style = 0;
  p.rect({0, 0}, {800, 400}, field);
  ShapeAttrs rwy;
  rwy.pen_colour = 0, rwy.pen_width = 1, rwy.brush_colour = 2, rwy.brush_style = 0;
  p.poly(true, {{100, 200}, {700, 180}, {700, 150}, {100, 170}}, rwy);
  p.poly(true, {{380, 360}, {410, 360}, {410, 40}, {380, 40}}, rwy);
  return chart_file({p});
}

}  // namespace

// Returns false at the first font that cannot be copied or file that cannot be written, leaving
// what was already written in place. Existing files are overwritten, so it can be run again on the
// same folder.
bool write_demo_db(const std::string& dir, const std::string& font_src) {
  namespace fs = std::filesystem;
  const fs::path charts = fs::path(dir) / "charts", fonts = fs::path(dir) / "fonts";
  std::error_code ec;
  // Errors are not tested here, but a folder that could not be made shows up as a failed copy or
  // write below.
  fs::create_directories(charts, ec);
  fs::create_directories(fonts, ec);
  // The fonts: the list names them, the folder holds them.
  const std::vector<std::pair<std::string, std::string>> faces{{"jsans", "DejaVuSans.ttf"},
                                                               {"jsansb", "DejaVuSans-Bold.ttf"}};
  std::vector<FontEntry> list;
  uint8_t idx = 1;
  for (const auto& [name, src] : faces) {
    list.push_back({idx++, name});
    fs::copy_file(fs::path(font_src) / src, fonts / (name + ".jtf"), fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  files.push_back({"jeppesen.tfl", font_list(list)});
  files.push_back({"jeppesen.tls", style_file(demo_styles())});
  files.push_back({"lssdef.tcl", chart_file(demo_symbol_pages())});
  files.push_back({"kmcitwr.mpb", demo_tower_picture()});

  DbfTable apt;
  apt.fields = {{"F5_6", 'C', 4}, {"CHRT_IDX", 'N', 6}, {"J5_3", 'C', 3}, {"CLNK_IDX", 'N', 6}, {"F5_197", 'C', 3}};
  // CHRT_IDX is the one-based number of the airport's first row in the chart table: KMCI owns rows
  // 2 and 3, so XDM1 gets 4. CLNK_IDX points into the link table in the same way, with 0 for no
  // link. Inserting chart rows means renumbering these.
  apt.rows = {{"KABQ", "1", "K2", "0", "NAW"}, {"KMCI", "2", "K3", "1", "NAW"}, {"XDM1", "4", "Z1", "0", "NAW"}};
  DbfTable chr;
  chr.fields = {{"F5_6", 'C', 4},        {"CHART_TYPE", 'C', 2}, {"FILENAM_BA", 'C', 25}, {"PROC_ID", 'C', 60},
                {"INDEX_NO", 'C', 18},   {"ACTION", 'C', 1},     {"DATE_EFF", 'C', 8}};
  // FILENAM_BA repeats the name given to the chart's Page; in lower case and with ".tcl" it is the
  // entry's name in the archive.
  chr.rows = {{"KABQ", "AP", "KABQAPT", "AIRPORT", "10-9", " ", "        "},
              {"KMCI", "AP", "KMCIAPT", "AIRPORT", "10-9", " ", "        "},
              {"KMCI", "IL", "KMCIIL1L", "ILS OR LOC RWY 1L", "11-1", " ", "        "},
              {"XDM1", "AP", "XDM1APT", "AIRPORT", "10-9", " ", "        "}};
  DbfTable lnk;
  lnk.fields = {{"F5_6", 'C', 4}, {"ROUTE_ID", 'C', 10}, {"PROC_TYPE", 'C', 1}, {"FILNAM_FUT", 'C', 25}, {"FILNAM_CUR", 'C', 25}};
  lnk.rows = {{"KMCI", "I01L", "P", "", "KMCIIL1L"}};
  DbfTable ct;
  ct.fields = {{"CATEGORY", 'C', 20}, {"CHART_TYPE", 'C', 2}};
  ct.rows = {{"APPROACH", "IL"}, {"APPROACH", "RN"}, {"ARRIVAL", "ST"}, {"DEPARTURE", "DP"}, {"AIRPORT", "AP"}};
  std::vector<uint32_t> blocks;
  const std::vector<uint8_t> dbt = dbt_file({"TWY B CLOSED BTN TWY A AND TWY C.\n"}, &blocks);
  DbfTable nt;
  nt.memo = true;
  nt.fields = {{"F5_6", 'C', 4},     {"J5_3", 'C', 3},      {"CNT_TYPE", 'C', 20},  {"EFF_DATE", 'C', 8},
               {"END_DATE", 'C', 8}, {"EFF_FIXED", 'C', 1}, {"END_FIXED", 'C', 1}, {"TEXT", 'M', 10}};
  // The memo column holds the block number as text. With a single memo blocks[0] is 1, so the cell
  // becomes nine blanks and a 1.
  nt.rows = {{"KMCI", "K3", "Airport", "20261201", "20991231", "F", "F", std::to_string(blocks[0])}};
  files.push_back({"airports.dbf", dbf_file(apt)});
  files.push_back({"charts.dbf", dbf_file(chr)});
  files.push_back({"chrtlink.dbf", dbf_file(lnk)});
  files.push_back({"ctypes.dbf", dbf_file(ct)});
  files.push_back({"notams.dbf", dbf_file(nt)});
  files.push_back({"notams.dbt", dbt});
  const std::string ini = charts_ini(demo_begin_jd(), demo_end_jd());
  files.push_back({"charts.ini", std::vector<uint8_t>(ini.begin(), ini.end())});
  char begin[16];
  std::snprintf(begin, sizeof begin, "%.1f", demo_begin_jd());
  files.push_back({"charts.bin", chart_archive({{"kabqapt.tcl", demo_abq_chart()},
                                                {"kmciapt.tcl", demo_airport_chart()},
                                                {"kmciil1l.tcl", demo_approach_chart()},
                                                {"xdm1apt.tcl", demo_home_chart()}},
                                               begin)});
  // The list's first lines are the ten files the kernel checks, in its order.
  std::vector<std::pair<std::string, uint32_t>> crcs;
  // The names set the list's order, whatever the order in files, and a name not found there would
  // simply be left out. All ten must therefore have been added before this loop.
  for (const char* n : {"airports.dbf", "charts.dbf", "charts.ini", "chrtlink.dbf", "ctypes.dbf", "jeppesen.tfl",
                        "jeppesen.tls", "lssdef.tcl", "notams.dbf", "notams.dbt"})
    for (const auto& [name, bytes] : files)
      if (name == n) crcs.push_back({name, crc32q(bytes.data(), bytes.size())});
  files.push_back({"crcfiles.txt", [&] {
                     const std::string s = crc_list(crcs);
                     return std::vector<uint8_t>(s.begin(), s.end());
                   }()});
  for (const auto& [name, bytes] : files)
    if (!write_file(charts / name, bytes)) return false;
  return true;
}

}  // namespace chartgen

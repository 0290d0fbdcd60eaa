/*
 * Holds the tables of the bezel and turns mouse and keyboard input into a key mask of three 32-bit
 * words and one packed 64-bit knob word. The input methods only record a state for each table row;
 * compose then rebuilds both outputs from those states. Mouse and keyboard states are stored
 * apart, so letting go of a key does not end a mouse press. Hit tests use rectangles that rescale
 * derives from the design-size tables. The free functions map model names to mask bits, bitmap
 * numbers and unit codes.
 */
#include "sim_bezel.h"

#include <cstring>

// clang-format off
const sim_key_def sim_key_tbl[SIM_KEY_CNT] = {
  {30, 0, {1207, 179, 1224, 196}, 0xFFFF}, {38, 0, {1174, 210, 1204, 230}, 0xFFFF},
  {23, 0, {1204, 266, 1221, 283}, 0xFFFF}, {15, 0, {43, 372, 60, 389}, 0xFFFF},
  {3, 48, {19, 438, 49, 456}, 0x155F},     {20, 49, {63, 438, 93, 456}, 0x015F},
  {11, 50, {19, 472, 49, 490}, 0x155F},    {28, 51, {63, 472, 93, 490}, 0x155F},
  {19, 52, {19, 506, 49, 524}, 0x155F},    {5, 53, {63, 506, 93, 524}, 0x155F},
  {27, 54, {19, 540, 49, 558}, 0x155F},    {13, 55, {63, 540, 93, 558}, 0x055F},
  {4, 86, {19, 574, 49, 592}, 0x155F},     {21, 85, {63, 574, 93, 592}, 0x155F},
  {12, 56, {19, 604, 49, 622}, 0x155F},    {29, 57, {63, 604, 93, 622}, 0x155F},
  {22, 0, {44, 670, 74, 688}, 0x7DFF},     {73, 66, {44, 710, 74, 728}, 0x6DFF},
  {0, 112, {146, 830, 186, 854}, 0xFFFF},  {8, 113, {231, 830, 271, 854}, 0xFFFF},
  {16, 114, {316, 830, 356, 854}, 0xFFFF}, {24, 115, {402, 830, 442, 854}, 0xFFFF},
  {1, 116, {487, 830, 527, 854}, 0xFFFF},  {9, 117, {572, 830, 612, 854}, 0xFFFF},
  {17, 118, {658, 830, 698, 854}, 0xFFFF}, {25, 119, {744, 830, 784, 854}, 0xFFFF},
  {2, 120, {829, 830, 869, 854}, 0xFFFF},  {10, 121, {914, 830, 954, 854}, 0xFFFF},
  {18, 122, {999, 830, 1039, 854}, 0xFFFF},{26, 123, {1084, 830, 1124, 854}, 0xFFFF},
  {36, 27, {1176, 603, 1206, 623}, 0xFFFF},{53, 13, {1220, 603, 1250, 623}, 0xFFFF},
  {31, 0, {48, 179, 65, 196}, 0x7FFF},     {6, 0, {68, 210, 98, 230}, 0x7FFF},
  {14, 0, {44, 266, 61, 283}, 0x7FFF},     {44, 0, {1206, 369, 1223, 386}, 0x7DFF},
  {46, 0, {1206, 369, 1223, 386}, 0x0200}, {54, 101, {1203, 470, 1220, 487}, 0xFFFF},
  {56, 104, {1200, 439, 1230, 459}, 0xFFFF},{57, 105, {1231, 439, 1261, 459}, 0xFFFF},
  {58, 102, {1236, 468, 1266, 488}, 0xFFFF},{60, 99, {1231, 496, 1261, 516}, 0xFFFF},
  {61, 98, {1200, 496, 1230, 516}, 0xFFFF},{62, 97, {1169, 496, 1199, 516}, 0xFFFF},
  {63, 100, {1177, 468, 1207, 488}, 0xFFFF},{55, 103, {1169, 439, 1199, 459}, 0xFFFF},
  {18, 78, {999, 830, 1039, 854}, 0xFFFF}, {26, 89, {1084, 830, 1124, 854}, 0xFFFF},
  {37, 77, {1220, 536, 1250, 556}, 0xFFFF},{59, 70, {1176, 569, 1206, 589}, 0xFFFF},
  {45, 80, {1220, 569, 1250, 589}, 0xFFFF},{51, 68, {1176, 536, 1206, 556}, 0xFFFF},
  {32, 32, {1204, 669, 1221, 686}, 0xFFFF},{7, 87, {48, 42, 65, 59}, 0xFFFF},
};

// The first number of a row is the lowest bit of its knob's three-bit field, the second the code
// placed there. Fields start at 0 to 39, so the last ends at bit 41 and the word must be 64 bits
// wide. The last four rows repeat the rectangles of earlier ones: the mouse stops at the earlier
// row, and the later ones give codes 4 and 1 to the keyboard.
const sim_knob_def sim_knob_tbl[SIM_KNOB_CNT] = {
  {12, 3, 0, {1213, 166, 1237, 180}, 0xFFFF}, {12, 2, 0, {1188, 166, 1212, 180}, 0xFFFF},
  {15, 3, 0, {58, 166, 82, 180}, 0x7FFF},     {15, 2, 0, {33, 166, 57, 180}, 0x7FFF},
  {21, 3, 0, {58, 252, 82, 266}, 0x7FFF},     {21, 2, 0, {33, 252, 57, 266}, 0x7FFF},
  {24, 3, 0, {58, 237, 82, 251}, 0x7FFF},     {24, 2, 0, {33, 237, 57, 251}, 0x7FFF},
  {27, 3, 0, {58, 349, 82, 363}, 0x7DFF},     {27, 2, 0, {33, 349, 57, 365}, 0x7DFF},
  {30, 3, 0, {58, 654, 82, 668}, 0x7DFF},     {30, 2, 0, {33, 654, 57, 668}, 0x7DFF},
  {33, 3, 0, {58, 639, 82, 653}, 0x7DFF},     {33, 2, 0, {33, 639, 57, 653}, 0x7DFF},
  {36, 3, 0, {1213, 252, 1237, 266}, 0xFFFF}, {36, 2, 0, {1188, 252, 1212, 266}, 0xFFFF},
  {39, 3, 0, {1213, 237, 1237, 251}, 0xFFFF}, {39, 2, 0, {1188, 237, 1212, 251}, 0xFFFF},
  {0, 3, 0, {1213, 352, 1237, 366}, 0xFFFF},  {0, 2, 0, {1188, 352, 1212, 366}, 0xFFFF},
  {3, 3, 0, {1213, 337, 1237, 351}, 0xFFFF},  {3, 2, 0, {1188, 337, 1212, 351}, 0xFFFF},
  {6, 3, 39, {1213, 654, 1237, 668}, 0xFFFF}, {6, 2, 37, {1188, 654, 1212, 668}, 0xFFFF},
  {9, 3, 40, {1213, 639, 1237, 653}, 0xFFFF}, {9, 2, 38, {1188, 639, 1212, 653}, 0xFFFF},
  {18, 2, 107, {1194, 460, 1218, 474}, 0xFFFF},{18, 3, 109, {1218, 460, 1242, 474}, 0xFFFF},
  {6, 4, 34, {1213, 654, 1237, 668}, 0xFFFF}, {6, 1, 33, {1188, 654, 1212, 668}, 0xFFFF},
  {9, 4, 35, {1213, 639, 1237, 653}, 0xFFFF}, {9, 1, 36, {1188, 639, 1212, 653}, 0xFFFF},
};

// The 18 names share 16 bits, as each of the two _15 names has the bit and bitmap of its base
// model.
const sim_model_def sim_model_tbl[SIM_MODEL_CNT] = {
  {"KVR75", 0x0100, 159}, {"KVR71", 0x0080, 156}, {"KVR64", 0x0040, 159}, {"KVR63", 0x0020, 156},
  {"KVR62", 0x0010, 159}, {"KVR75B", 0x0008, 156}, {"KVR74B", 0x0004, 158}, {"KVR73B", 0x0002, 156},
  {"KVR72B", 0x0001, 156}, {"KVR71A", 0x0200, 162}, {"KVR74", 0x0400, 152}, {"KVR73", 0x0800, 156},
  {"KVR72", 0x1000, 157}, {"KVR81A", 0x2000, 159}, {"KVR85", 0x4000, 159}, {"KVR90", 0x8000, 153},
  {"KVR71A_15", 0x0200, 162}, {"KVR74B_15", 0x0004, 158},
};

// Texture coordinates are pixels over texture size: 40 of 64 rows is 0.625 and 902 of 1024 columns
// is 0.880859375. On the two side panels the first coordinate runs along the screen height, from
// 0.88 at the top to 0 at the bottom, so their bitmaps lie on their side.
const sim_quad_def sim_bezel_quads[4] = {
  {154, 1024, 64, {{121, 0, 0.5f, 1, 0, 0}, {1145, 0, 0.5f, 1, 1, 0},
                   {1145, 40, 0.5f, 1, 1, 0.625f}, {121, 40, 0.5f, 1, 0, 0.625f}}},
  {155, 1024, 128, {{121, 808, 0.5f, 1, 0, 0}, {1145, 808, 0.5f, 1, 1, 0},
                    {1145, 902, 0.5f, 1, 1, 0.7265625f}, {121, 902, 0.5f, 1, 0, 0.7265625f}}},
  {160, 1024, 128, {{1145, 0, 0.5f, 1, 0.880859375f, 0}, {1266, 0, 0.5f, 1, 0.880859375f, 0.9375f},
                    {1266, 902, 0.5f, 1, 0, 0.9375f}, {1145, 902, 0.5f, 1, 0, 0}}},
  {0, 1024, 128, {{0, 0, 0.5f, 1, 0.880859375f, 0}, {121, 0, 0.5f, 1, 0.880859375f, 0.9453125f},
                  {121, 902, 0.5f, 1, 0, 0.9453125f}, {0, 902, 0.5f, 1, 0, 0}}},
};
// clang-format on

void sim_model_lookup(const char* cdu_type, uint16_t* bit, uint16_t* left_bmp) {
  // These are the values of the KVR75 row, kept for a null or unlisted name; KVR75_15, for
  // example, is not in the table and gets them.
  uint16_t b = 0x0100, l = 159;
  for (const auto& m : sim_model_tbl) {
    if (cdu_type && strcmp(cdu_type, m.name) == 0) {
      b = m.bit;
      l = m.left_bmp;
      break;
    }
  }
  // Either output may be null when the caller wants only the other.
  if (bit) *bit = b;
  if (left_bmp) *left_bmp = l;
}

// Returns 0 for null and for a name not listed, and KVR75 is such a name, so 0 does not by itself
// mean an error.
int32_t sim_unit_code(const char* t) {
  static const struct {
    const char* name;
    int32_t code;
  } CODES[] = {{"KVR71", 1},      {"KVR64", 18},     {"KVR63", 19},     {"KVR62", 20},    {"KVR75B", 21},
               {"KVR74B", 22},    {"KVR73B", 23},    {"KVR72B", 24},    {"KVR71A", 25},   {"KVR74", 26},
               {"KVR73", 27},     {"KVR72", 28},     {"KVR90", 29},     {"KVR81A", 30},   {"KVR85", 31},
               {"KVR71A_15", 45}, {"KVR74B_15", 46}, {"KVR75_15", 47}};
  for (const auto& c : CODES)
    if (t && strcmp(t, c.name) == 0) return c.code;
  return 0;
}

const char* sim_afcsmode_model(const char* contents, int32_t len) {
  // A null pointer and an empty text give different models: KVR71 for null, KVR75 for a length of
  // zero or less. Text that matches no short name also gives KVR75.
  if (!contents) return "KVR71";
  if (len <= 0) return "KVR75";
  static const struct {
    const char* shortname;
    const char* model;
  } SHORT[] = {{"71", "KVR71"},         {"71a", "KVR71A"},        {"72", "KVR72"},
               {"74", "KVR74"},         {"74b", "KVR74B"},        {"75", "KVR75"},
               {"90", "KVR90"},         {"71a_15", "KVR71A_15"},  {"74b_15", "KVR74B_15"},
               {"75_15", "KVR75_15"}};
  // Every byte read takes part: a line end after the name makes no match.
  for (const auto& s : SHORT)
    if (static_cast<int32_t>(strlen(s.shortname)) == len && memcmp(contents, s.shortname, len) == 0) return s.model;
  return "KVR75";
}

// Scales from the design tables and not from the live rectangles, so rounding does not build up
// over repeated resizes. Fractions are cut off: at half size {1207, 179, 1224, 196} becomes {603,
// 89, 612, 98}.
void sim_bezel_input::rescale(int32_t cx, int32_t cy) {
  float sx = static_cast<float>(cx) / static_cast<float>(SIM_BEZEL_W);
  float sy = static_cast<float>(cy) / static_cast<float>(SIM_BEZEL_H);
  auto scale = [&](const sim_rect& r) {
    return sim_rect{static_cast<int32_t>(r.left * sx), static_cast<int32_t>(r.top * sy),
                    static_cast<int32_t>(r.right * sx), static_cast<int32_t>(r.bottom * sy)};
  };
  for (int i = 0; i < SIM_KEY_CNT; ++i) live_key_[i] = scale(sim_key_tbl[i].rc);
  for (int i = 0; i < SIM_KNOB_CNT; ++i) live_knob_[i] = scale(sim_knob_tbl[i].rc);
  live_set_ = true;
}

// Keys are searched before knobs and the first matching row wins, so table order decides where
// rectangles coincide. Rows pressed earlier stay pressed until release_all.
bool sim_bezel_input::press(int32_t x, int32_t y, bool right) {
  if (!live_set_) rescale(SIM_BEZEL_W, SIM_BEZEL_H);
  bool hit = false;
  for (int i = 0; i < SIM_KEY_CNT && !hit; ++i) {
    if (has_key(i) && live_key_[i].contains(x, y)) {
      key_mouse_[i] = 1;
      hit = true;
    }
  }
  for (int i = 0; i < SIM_KNOB_CNT && !hit; ++i) {
    if (has_knob(i) && live_knob_[i].contains(x, y)) {
      // 1 stands for the left button and 5 for the right; compose turns them into the knob's code.
      knob_mouse_[i] = right ? 5 : 1;
      hit = true;
    }
  }
  compose();
  return hit;
}

bool sim_bezel_input::hits(int32_t x, int32_t y) const {
  // Before the first rescale the rectangles are the bezel's design size.
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (has_key(i) && (live_set_ ? live_key_[i] : sim_key_tbl[i].rc).contains(x, y)) return true;
  for (int i = 0; i < SIM_KNOB_CNT; ++i)
    if (has_knob(i) && (live_set_ ? live_knob_[i] : sim_knob_tbl[i].rc).contains(x, y)) return true;
  return false;
}

bool sim_bezel_input::release_all() {
  // Judged by the composed words, so a release with nothing held returns false and changes
  // nothing. Otherwise keyboard presses are cleared along with the mouse's.
  if (!(keys_[0] | keys_[1] | keys_[2]) && !knobs_) return false;
  memset(key_mouse_, 0, sizeof key_mouse_);
  memset(key_kbd_, 0, sizeof key_kbd_);
  memset(knob_mouse_, 0, sizeof knob_mouse_);
  memset(knob_kbd_, 0, sizeof knob_kbd_);
  compose();
  return true;
}

bool sim_bezel_input::key_down(uint32_t vk) {
  if (vk == SIM_VK_CTRL) {
    ctrl_ = true;
    return false;
  }
  // While Ctrl is held no bezel key goes down, which keeps shortcuts such as Ctrl+S off the bezel.
  // Code 0 is refused because rows without a keyboard key carry 0 and would all match.
  if (ctrl_ || !vk) return false;
  bool changed = false;
  for (int i = 0; i < SIM_KEY_CNT; ++i) {
    // The test for 0 filters out auto-repeat: only the first key-down changes the row and returns
    // true.
    if (has_key(i) && sim_key_tbl[i].vkey == vk && key_kbd_[i] == 0) {
      key_kbd_[i] = 1;
      changed = true;
    }
  }
  for (int i = 0; i < SIM_KNOB_CNT; ++i) {
    if (has_knob(i) && sim_knob_tbl[i].vkey == vk && knob_kbd_[i] == 0) {
      knob_kbd_[i] = 1;
      changed = true;
    }
  }
  if (changed) compose();
  return changed;
}

// Ctrl is not consulted for other keys, so a key pressed before Ctrl is still released while Ctrl
// is down. Returns true for any other nonzero code, even one that matches no row.
bool sim_bezel_input::key_up(uint32_t vk) {
  if (vk == SIM_VK_CTRL) {
    ctrl_ = false;
    return false;
  }
  if (!vk) return false;
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (has_key(i) && sim_key_tbl[i].vkey == vk) key_kbd_[i] = 0;
  for (int i = 0; i < SIM_KNOB_CNT; ++i)
    if (has_knob(i) && sim_knob_tbl[i].vkey == vk) knob_kbd_[i] = 0;
  compose();
  return true;
}

// Builds both outputs from nothing each time, so a release only has to clear row states. Key bit
// 73, for example, lands in word 2 as bit 9.
void sim_bezel_input::compose() {
  uint32_t k[3] = {0, 0, 0};
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (key_row_on(i)) k[sim_key_tbl[i].bit / 32] |= 1u << (sim_key_tbl[i].bit % 32);
  uint64_t w = 0;
  for (int i = 0; i < SIM_KNOB_CNT; ++i) {
    if (!has_knob(i)) continue;
    const sim_knob_def& d = sim_knob_tbl[i];
    // The mouse takes precedence over the keyboard within a row. For the row with code 3 at bit 12
    // the left button gives 3 << 12 = 0x3000 and the right one 4 << 12 = 0x4000; a row with code 2
    // gives 1 on the right button.
    if (knob_mouse_[i] == 1)
      w |= static_cast<uint64_t>(d.code) << d.pos;
    else if (knob_mouse_[i] == 5)
      w |= static_cast<uint64_t>(d.code == 3 ? 4 : 1) << d.pos;
    else if (knob_kbd_[i] == 1)
      w |= static_cast<uint64_t>(d.code) << d.pos;
  }
  memcpy(keys_, k, sizeof k);
  knobs_ = w;
}

// The bezel of one display unit: the unit models, the tables of bezel keys and knob zones with
// their hit rectangles and keyboard keys, the bezel geometry, and the input state that turns
// clicks and keys into the three key words and the knob word.
#pragma once
#include <cstdint>

struct sim_rect {
  int32_t left, top, right, bottom;
  bool contains(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

struct sim_key_def {
  uint8_t bit;         // 0..95
  uint8_t vkey;        // keyboard key, 0 = none
  sim_rect rc;         // design coordinates of the 1266 x 902 bezel
  uint16_t mask;       // models whose bit is in the mask have the key
};

struct sim_knob_def {
  uint8_t pos;         // bit position of the 3-bit code
  uint8_t code;        // 1..4
  uint8_t vkey;
  sim_rect rc;
  uint16_t mask;
};

struct sim_model_def {
  const char* name;
  uint16_t bit;
  uint16_t left_bmp;
};

enum : int32_t {
  SIM_KEY_CNT = 54,
  SIM_KNOB_CNT = 32,
  SIM_MODEL_CNT = 18,
  SIM_BEZEL_W = 1266,
  SIM_BEZEL_H = 902,
  SIM_SCR_L = 121,
  SIM_SCR_T = 40,
  SIM_SCR_R = 1145,
  SIM_SCR_B = 808,
  SIM_PWR_KEY_ROW = 53,
  SIM_VK_CTRL = 17,
  SIM_VK_POWER = 87,   // 'W'
};

extern const sim_key_def sim_key_tbl[SIM_KEY_CNT];
extern const sim_knob_def sim_knob_tbl[SIM_KNOB_CNT];
extern const sim_model_def sim_model_tbl[SIM_MODEL_CNT];

// Model bit and left-strip bitmap of a "CDUType" (exact, case-sensitive; others give KVR75's).
void sim_model_lookup(const char* cdu_type, uint16_t* bit, uint16_t* left_bmp);
// Unit model code that the kernel reads (numeric item 0).
int32_t sim_unit_code(const char* cdu_type);
// "CDUType" from the contents of an airframe's "afcsmode" file; null contents: cannot open.
const char* sim_afcsmode_model(const char* contents, int32_t len);

// Pre-transformed textured vertex: 24 bytes.
struct sim_vtx {
  float x, y, z, rhw, u, v;
};
static_assert(sizeof(sim_vtx) == 24);

struct sim_quad_def {
  uint16_t bmp;        // bitmap resource, 0 = by model
  int32_t tex_w, tex_h;
  sim_vtx v[4];
};
// Top, bottom, right, left: the order in which they are drawn.
extern const sim_quad_def sim_bezel_quads[4];

// Input state of the bezel: mouse and keyboard state of every key row and knob row.
class sim_bezel_input {
 public:
  void set_model(uint16_t bit) { model_ = bit; }
  uint16_t model() const { return model_; }
  // Live hit rectangles follow the view size.
  void rescale(int32_t cx, int32_t cy);
  const sim_rect& live_key(int row) const { return live_key_[row]; }
  const sim_rect& live_knob(int row) const { return live_knob_[row]; }

  // Mouse press at a view point; true when a key or knob was hit.
  bool press(int32_t x, int32_t y, bool right);
  // Whether a press at the view point would hit a key or knob; changes nothing.
  bool hits(int32_t x, int32_t y) const;
  // Button up and the release-all; true when anything was released.
  bool release_all();
  // Keyboard; true when a state changed.
  bool key_down(uint32_t vkey);
  bool key_up(uint32_t vkey);

  void compose();
  const uint32_t* keys() const { return keys_; }
  uint64_t knobs() const { return knobs_; }
  bool key_row_on(int row) const { return key_mouse_[row] == 1 || key_kbd_[row] == 1; }
  bool knob_row_on(int row) const { return knob_mouse_[row] != 0 || knob_kbd_[row] != 0; }
  bool has_key(int row) const { return (sim_key_tbl[row].mask & model_) != 0; }
  bool has_knob(int row) const { return (sim_knob_tbl[row].mask & model_) != 0; }
  bool ctrl_held() const { return ctrl_; }
  void clear_ctrl() { ctrl_ = false; }

 private:
  uint16_t model_ = 0x0100;
  sim_rect live_key_[SIM_KEY_CNT]{};
  sim_rect live_knob_[SIM_KNOB_CNT]{};
  uint8_t key_mouse_[SIM_KEY_CNT]{};
  uint8_t key_kbd_[SIM_KEY_CNT]{};
  uint8_t knob_mouse_[SIM_KNOB_CNT]{};
  uint8_t knob_kbd_[SIM_KNOB_CNT]{};
  uint32_t keys_[3]{};
  uint64_t knobs_ = 0;
  bool ctrl_ = false;
  bool live_set_ = false;
};

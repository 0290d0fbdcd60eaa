// The video input decoder: its register set-up at start, the choice of input and mode, and the
// three picture settings given in percent, written over the IIC bus.
#include "hwm_vid_krnl.h"

#include "hwm_krnl.h"
#include "hwm_lru_krnl.h"
#include "utl_err.h"

namespace {

// Holds the last requested input, mode and percentages. The setters store here first and then
// write the register over the IIC bus. hwm_vid_configure compares a new record with it and writes
// just the differences, so a direct register write that bypasses it leaves the two out of step.
hwm_vid_state g_vid;

// Indexed by mode; modes 0 and 3 both give selector 0.
const uint8_t SOURCE_SEL[4] = {0, 1, 2, 0};

struct reg_val {
  uint8_t reg, val;
};

// Row order matters: registers 232, 233, 234 and 224 are written several times with different
// values, so sorting or merging rows changes the sequence.
const reg_val SETUP_A[] = {
    {232, 2}, {233, 0}, {234, 128}, {224, 1}, {232, 96}, {233, 0}, {234, 176}, {224, 1},
    {232, 22}, {233, 0}, {234, 160}, {224, 22}, {232, 96}, {233, 0}, {234, 176}, {224, 0},
};
const reg_val SETUP_B[] = {{1, 15}, {2, 1}, {3, 0}, {4, 3}, {5, 16}, {6, 0}, {7, 0}, {8, 2}};
const reg_val SETUP_C[] = {
    {12, 0},   {13, 0},   {14, 14},  {22, 85},  {23, 0},   {24, 37},  {25, 3},   {26, 0},   {27, 0},
    {28, 64},  {29, 0},   {30, 4},   {32, 7},   {33, 0},   {34, 1},   {35, 0},   {36, 21},  {37, 0},
    {45, 0},   {46, 0},   {49, 5},   {50, 0},   {51, 64},  {52, 21},  {53, 255}, {54, 255}, {55, 255},
    {56, 255}, {57, 0},   {70, 32},  {71, 32},  {72, 32},  {73, 32},  {74, 0},   {75, 9},   {76, 0},
    {77, 9},   {78, 0},   {79, 9},   {80, 0},   {81, 9},   {87, 0},   {116, 0},  {117, 18}, {118, 138},
    {119, 100}, {120, 5}, {121, 30}, {127, 0},
};
const reg_val SETUP_D[] = {
    {189, 128}, {191, 0}, {192, 0}, {193, 0},   {194, 30}, {195, 0},   {214, 6},  {215, 27}, {216, 255},
    {217, 0},   {218, 255}, {224, 0}, {225, 0}, {232, 0},  {233, 0},   {244, 0},  {245, 0},  {246, 0},
    {247, 0},
};

uint32_t inputs() { return hwm_video_in_cnt(hwm_unit_model()); }

template <size_t N>
void write_all(const reg_val (&rows)[N]) {
  for (const reg_val& r : rows) hwm_vid_write_reg(r.reg, r.val);
}

// Scales 0..100 to 0..255, rounding down: 50 gives 127, 100 gives 255. Callers clamp first, since
// 101 would give 257 and wrap to 1 in the byte.
int32_t set_pct(uint8_t* stored, uint8_t reg, uint32_t pct) {
  *stored = static_cast<uint8_t>(pct);
  return hwm_vid_write_reg(reg, static_cast<uint8_t>(pct * 255u / 100u));
}

}  // namespace

extern "C" int32_t hwm_vid_write_reg(uint8_t reg, uint8_t value) {
  uint8_t bytes[2] = {reg, value};
  hwm_iic_rqst r{bytes, 1, bytes + 1, 1, 0, 0, 0};
  return hwm_iic_write(HWM_VID_IIC_ADDR, &r);
}

// A failed transfer also answers 0, the same as a register that holds 0.
extern "C" uint8_t hwm_vid_read_reg(uint8_t reg) {
  uint8_t v = 0;
  hwm_iic_rqst r{&reg, 1, &v, 1, 0, 0, 0};
  return hwm_iic_write_read(HWM_VID_IIC_ADDR, &r) == 0 ? v : 0;
}

extern "C" int32_t hwm_vid_select_input(uint32_t input) {
  if (input >= inputs()) return ERR_NODEV;
  g_vid.input = static_cast<uint8_t>(input);
  return hwm_vid_write_reg(0, input == 1 ? 4 : 0);
}

extern "C" int32_t hwm_vid_set_mode(uint32_t mode) {
  if (mode > 3) return ERR_INVAL;
  g_vid.mode = static_cast<uint8_t>(mode);
  g_vid.sel = SOURCE_SEL[mode];
  // Mode 0 leaves the flag as it was; the bound keeps an input of 2 or more, from outside the
  // flagged pair, from being used as an index.
  if (mode != 0 && g_vid.input < 2) g_vid.configured[g_vid.input] = true;
  return hwm_vid_write_reg(2, g_vid.sel);
}

extern "C" int32_t hwm_vid_set_a(uint32_t pct) { return set_pct(&g_vid.a, 9, pct > 100 ? 100 : pct); }
extern "C" int32_t hwm_vid_set_b(uint32_t pct) { return set_pct(&g_vid.b, 10, pct > 100 ? 100 : pct); }
extern "C" int32_t hwm_vid_set_c(uint32_t pct) { return set_pct(&g_vid.c, 11, pct > 100 ? 100 : pct); }

extern "C" int32_t hwm_vid_configure(const hwm_vid_rec* rec) {
  if (!rec) return ERR_FAULT;
  if (rec->input >= inputs()) return ERR_NODEV;
  int32_t r = 0;
  // The input goes first because hwm_vid_set_mode flags whichever input is current.
  if (rec->input != g_vid.input) {
    r = hwm_vid_select_input(rec->input);
    if (r) return r;
  }
  // Errors are ORed together, so nonzero says that some write failed, not which one.
  if (rec->mode != g_vid.mode) r |= hwm_vid_set_mode(rec->mode);
  if (rec->a != g_vid.a) r |= hwm_vid_set_a(rec->a);
  if (rec->b != g_vid.b) r |= hwm_vid_set_b(rec->b);
  if (rec->c != g_vid.c) r |= hwm_vid_set_c(rec->c);
  return r;
}

extern "C" void hwm_vid_init(void) {
  g_vid = hwm_vid_state{};
  g_vid.a = g_vid.b = g_vid.c = HWM_VID_UNKNOWN;
  g_vid.input = HWM_VID_NONE;
  g_vid.mode = 3;
  g_vid.sel = 7;
  // With no video inputs the state stays at its unset values and the bus is not touched.
  if (inputs() == 0) return;
  write_all(SETUP_A);
  hwm_vid_read_reg(129);
  hwm_vid_read_reg(128);
  write_all(SETUP_B);
  hwm_vid_set_a(50);
  hwm_vid_set_b(50);
  hwm_vid_set_c(50);
  write_all(SETUP_C);
  for (uint8_t reg = 177; reg <= 187; ++reg) hwm_vid_write_reg(reg, 0);
  write_all(SETUP_D);
  // Matches SOURCE_SEL[1], but set directly so that both inputs are flagged below.
  g_vid.mode = 1;
  g_vid.sel = 1;
  hwm_vid_write_reg(2, 1);
  g_vid.input = 0;
  hwm_vid_write_reg(0, 0);
  g_vid.configured[0] = g_vid.configured[1] = true;
}

// Points at the live state, so later calls change what the caller sees.
extern "C" const hwm_vid_state* hwm_vid_get_state(void) { return &g_vid; }

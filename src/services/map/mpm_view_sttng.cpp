// The map settings that every view loads from the registry when it opens and stores back: the
// single settings of the control channels, the projection record (tag 2007), the largest range
// of each feature class and the text size of each label class, with their defaults.
#include <cstddef>
#include <cstring>

#include "iop_arfrm_cnfg.h"
#include "mpm.h"
#include "mpm_ovl.h"
#include "reg_pvg.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  TAG_PRJ = 2007,
  TAG_AZ_UPPER = 3183,
  TAG_AZ_LOWER = 3184,
  AF_AZ_UPPER = 6272,
  AF_AZ_LOWER = 6273,
  AZ_UPPER_DFLT = 30,
  AZ_LOWER_DFLT = 5,
};

// One single setting: its tag, size, default and field of the view record.
struct single {
  uint16_t tag;
  uint8_t size;
  int32_t dflt;
  size_t at;
};

#define AT(f) offsetof(mpm_view, f)
// In the order they are read.
const single SINGLES[] = {
    {3139, 2, 12, AT(terr.tdb_status)}, {3059, 1, 3, AT(layout_kind1)},   {3160, 1, 0, AT(terr.sttng_3160)},
    {9082, 1, 0, AT(terr.ch50)},        {3068, 1, 0, AT(terr.terr_on)},   {3060, 1, 1, AT(terr.layout_kind2)},
    {3061, 1, 0, AT(orient)},           {3142, 1, 0, AT(sttng_3142)},     {3062, 1, 0, AT(sttng_3062)},
    {3063, 1, 0, AT(lightning_on)},     {3065, 1, 0, AT(trfc_on)},        {3064, 1, 0, AT(sttng_3064)},
    {3066, 1, 3, AT(sttng_3066)},       {TAG_AZ_UPPER, 4, -1, AT(az_upper)}, {TAG_AZ_LOWER, 4, -1, AT(az_lower)},
    {3188, 4, 0, AT(az_hold)},          {3067, 1, 1, AT(sttng_3067)},     {3069, 1, 0, AT(terr.sttng_3069)},
    {3070, 1, 0, AT(terr.sttng_3070)},  {3071, 1, 0, AT(sttng_3071)},     {3072, 4, 2700, AT(sttng_3072)},
    {3074, 1, 0, AT(terr.ch57[0])},     {3177, 1, 1, AT(terr.ch57[1])},   {3075, 1, 0, AT(sttng_3075)},
    {3076, 1, 0, AT(sttng_3076)},       {3151, 1, 0, AT(dl_lightning)},   {3149, 1, 0, AT(nexrad)},
    {3150, 1, 0, AT(cell_move)},        {3180, 1, 0, AT(sttng_3180)},
};
#undef AT

// The per-class range setting tags: {class, tag}.
const uint16_t CLASS_TAGS[][2] = {
    {0, 3077},  {1, 3078},  {2, 3079},  {3, 3080},  {4, 3081},  {9, 3082},  {10, 3083}, {11, 3143}, {12, 3084},
    {13, 3085}, {14, 3086}, {15, 3087}, {16, 3088}, {17, 3089}, {18, 3090}, {20, 3091}, {21, 3092}, {24, 3093},
    {25, 3094}, {26, 3095}, {27, 3096}, {28, 3097}, {29, 3098}, {30, 3099}, {31, 3100}, {32, 3101}, {33, 3102},
    {34, 3103}, {35, 3104}, {36, 3105}, {37, 3106}, {38, 3178}, {39, 3179}, {41, 3107}, {43, 3108}, {44, 3109},
    {45, 3144}, {46, 3152}, {47, 3153}, {48, 3154}, {49, 3155}, {50, 3175},
};
const uint16_t LBL_TAGS[][2] = {
    {0, 3110},  {1, 3111},  {2, 3112},  {3, 3113},  {7, 3114},  {8, 3115},  {9, 3116},
    {13, 3117}, {14, 3118}, {15, 3119}, {16, 3120}, {17, 3121}, {18, 3122}, {19, 3123},
};

// An automatic-zoom default: the airframe item from the configuration cache, or the registry
// item before the cache is loaded, or the built-in minutes.
int32_t af_minutes(uint32_t item, int32_t dflt) {
  uint32_t width = 0;
  int32_t v = 0;
  const uint8_t* f = iop_arfrm_cnfg ? sys_arfrm_cnfg_field(item, &width) : nullptr;
  if (f && width == sizeof v) {
    memcpy(&v, f, sizeof v);
    if (v != -1) return v;
  }
  if (REG_read(item, &v, sizeof v) == 0 && v != -1) return v;
  return dflt;
}

void load_singles(mpm_view* v) {
  uint8_t* base = reinterpret_cast<uint8_t*>(v);
  for (const single& s : SINGLES) {
    int32_t dflt = s.dflt;
    if (s.tag == TAG_AZ_UPPER) dflt = af_minutes(AF_AZ_UPPER, AZ_UPPER_DFLT);
    if (s.tag == TAG_AZ_LOWER) dflt = af_minutes(AF_AZ_LOWER, AZ_LOWER_DFLT);
    REG_read_or_dflt(s.tag, base + s.at, s.size, &dflt);   // little-endian: the low bytes
  }
}

void class_defaults(mpm_view* v) {
  for (uint32_t c = 0; c < MPM_CLASSES; ++c) v->cls_range[c] = mpm_class_settings[c].dflt;
}

void lbl_defaults(mpm_view* v) { memcpy(v->lbl_size, mpm_lbl_size_dflt, sizeof v->lbl_size); }

// Reads a group of one-byte tags into their slots; false when any read failed.
template <size_t N>
bool read_group(const uint16_t (&tags)[N][2], uint8_t* slots) {
  bool ok = true;
  for (const auto& t : tags) ok = REG_read(t[1], &slots[t[0]], 1) == 0 && ok;
  return ok;
}

template <size_t N>
void write_group(const uint16_t (&tags)[N][2], const uint8_t* slots, bool only_changed) {
  for (const auto& t : tags) {
    if (only_changed)
      mpm_store_if_changed(t[1], &slots[t[0]], 1);
    else
      REG_write(t[1], &slots[t[0]], 1);
  }
}

template <size_t N>
uint32_t tag_of(const uint16_t (&tags)[N][2], uint32_t cls) {
  for (const auto& t : tags)
    if (t[0] == cls) return t[1];
  return 0;
}

}  // namespace

extern "C" {

// {default, value for 29, lowest declutter level drawn} per feature class.
const mpm_class_row mpm_class_settings[MPM_CLASSES] = {
    {28, 28, 3},  {28, 28, 3},  {21, 23, -1}, {0, 28, -1},  {22, 24, 3},  {21, 23, 0},  {28, 28, 3},  {27, 28, 0},
    {28, 28, 0},  {27, 28, 3},  {28, 28, 3},  {16, 18, -1}, {25, 27, 0},  {20, 22, 0},  {16, 18, 0},  {23, 25, 0},
    {17, 19, 0},  {15, 17, 0},  {13, 15, 0},  {4, 6, 0},    {15, 17, 0},  {25, 27, 0},  {1, 1, 3},    {0, 0, -4},
    {22, 24, -2}, {21, 23, -2}, {18, 20, -2}, {21, 23, -1}, {15, 17, -1}, {15, 17, -1}, {22, 24, -1}, {22, 24, -1},
    {21, 23, -1}, {22, 24, -2}, {22, 24, -2}, {22, 24, -1}, {22, 24, -1}, {22, 24, -1}, {22, 24, 3},  {23, 24, 3},
    {13, 15, -2}, {23, 25, 3},  {21, 23, 3},  {21, 23, 3},  {18, 23, 3},  {0, 20, 3},   {28, 28, -3}, {28, 28, -3},
    {28, 28, -3}, {24, 28, 3},  {11, 16, -2}, {28, 28, 3},  {0, 0, -4},
};

const uint8_t mpm_lbl_size_dflt[MPM_LBL_CLASSES] = {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0,
                                                     0, 2, 2, 1, 1, 1, 1, 1, 0, 1, 4, 0};

// The projection when none is stored: range index 12 around 44.651726 N, 94.799556 W.
const mpm_prj mpm_prj_dflt = [] {
  mpm_prj p{};
  p.finest_bits = 11;
  p.detail_bits = 11;
  p.north = 0x365E9980;
  p.east = static_cast<int32_t>(0xD6996DDCu);
  p.south = 0x09229920;
  p.west = static_cast<int32_t>(0xA2931B1Cu);
  p.ctr_lat = 0x1FC09947;
  p.ctr_lon = static_cast<int32_t>(0xBC96447Cu);
  p.rot_sin = 0;
  p.rot_cos = 0x7FFF;
  p.lat_to_x = 0;
  p.lat_to_y = -19921;
  p.lat_shift = 22;
  p.lon_to_x = 14170;
  p.lon_to_y = 0;
  p.lon_shift = 22;
  p.range_idx = 12;
  p.range_ofst = 0;
  p.rotation = 0;
  p.lat_per_px = 3449577;
  p.lon_per_px = 4849053;
  return p;
}();

uint32_t mpm_class_tag(uint32_t cls) { return tag_of(CLASS_TAGS, cls); }
uint32_t mpm_lbl_tag(uint32_t cls) { return tag_of(LBL_TAGS, cls); }

void mpm_store_if_changed(uint32_t tag, const void* v, uint32_t size) {
  uint8_t old[8];
  if (size <= sizeof old && REG_read(tag, old, size) == 0 && memcmp(old, v, size) == 0) return;
  // A setting of the writers' table goes through its writer: a failed write is logged, and the
  // next change writes again.
  if (mpm_wr_setting_size(tag) == size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<const uint8_t*>(v)[i]) << (8 * i);
    mpm_wr_setting(tag, value);
    return;
  }
  if (REG_write(tag, v, size) != 0) UTL_rpt_err("mpm_view_sttng", 167, 0, "map setting not stored");
}

void mpm_view_load_settings(mpm_view* v) {
  load_singles(v);

  if (REG_read(TAG_PRJ, &v->prj, sizeof v->prj) != 0) {
    v->prj = mpm_prj_dflt;
    REG_write(TAG_PRJ, &v->prj, sizeof v->prj);
  }

  class_defaults(v);
  if (!read_group(CLASS_TAGS, v->cls_range)) {
    class_defaults(v);
    write_group(CLASS_TAGS, v->cls_range, false);
  }

  lbl_defaults(v);
  if (!read_group(LBL_TAGS, v->lbl_size)) {
    lbl_defaults(v);
    write_group(LBL_TAGS, v->lbl_size, false);
  }
}

void mpm_view_save_settings(mpm_view* v) {
  mpm_prj old;
  if (REG_read(TAG_PRJ, &old, sizeof old) != 0 || memcmp(&old, &v->prj, sizeof old) != 0)
    REG_write(TAG_PRJ, &v->prj, sizeof v->prj);
  write_group(CLASS_TAGS, v->cls_range, true);
  write_group(LBL_TAGS, v->lbl_size, true);
}

}  // extern "C"

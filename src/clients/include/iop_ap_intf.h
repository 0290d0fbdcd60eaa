// The autopilot interface and the pilot's selections: which autopilot source and which side's
// packet of I/O process C to believe for the annunciations, command references and status, and
// the selected heading, altitude, course and barometric setting kept in the registry, per side
// where the cockpit has two.
#pragma once
#include <cstdint>

enum : uint32_t {
  // Autopilot kinds.
  IOP_AP_KIND_A = 0,   // product 4 in the integrated units' configuration
  IOP_AP_KIND_B = 1,   // product 7
  IOP_AP_KIND_NONE = 2,
  // Packets of I/O process C and their sizes.
  IOP_AP_PKT_CPLD_SIDE = 43,
  IOP_AP_PKT_ANNUNC1 = 50, IOP_AP_PKT_ANNUNC2 = 51,
  IOP_AP_PKT_CMD_REF1 = 52, IOP_AP_PKT_CMD_REF2 = 53,
  IOP_AP_PKT_STATUS0 = 289, IOP_AP_PKT_STATUS1 = 290,
  IOP_AP_CPLD_SIDE_SIZE = 1,   // "AFCS_SELECTED_FD": byte 0 the coupled side
  IOP_AP_ANNUNC_SIZE = 36,
  IOP_AP_CMD_REF_SIZE = 28,
  IOP_AP_STATUS_SIZE = 32,
  IOP_AP_SETTLE_MS = 1000,
  // Side-tag kinds of iop_set_side_tag.
  IOP_SIDE_TAG_BARO = 0,
  IOP_SIDE_TAG_1 = 1,
  IOP_SIDE_TAG_CDI_SRC = 2,
  IOP_SIDE_TAG_3 = 3,
  IOP_SIDE_TAG_KINDS = 4,
  // Registry tags.
  IOP_TAG_HDG_SEL = 2017,
  IOP_TAG_ALT_SEL = 9125,
  IOP_TAG_CRS_GPS = 2016, IOP_TAG_CRS_NAV1 = 2064, IOP_TAG_CRS_NAV2 = 2065,
  IOP_TAG_SYNC_BARO = 3191,   // copy kinds 0 and 1 to the other side
  IOP_TAG_SYNC_CDI = 3190,    // copy kinds 2 and 3 to the other side
};

// Command-reference record: byte 0 kind, bytes 1 and 2 limit flags, angles (2^31 = 180 degrees)
// at 4 and 8, LRU mask at 24.
enum : uint32_t { IOP_CMD_REF_ANG1 = 4, IOP_CMD_REF_ANG2 = 8, IOP_CMD_REF_MASK = 24 };

constexpr float IOP_ALT_SEL_NONE = 9.9e24f;
constexpr float IOP_ALT_SEL_MIN = -304.8037f;     // -1000 ft
constexpr float IOP_ALT_SEL_MAX = 45720.5547f;    // 150000 ft

extern "C" {
void iop_ap_intf_init(void);
uint8_t iop_ap_intf_get_kind(void);
uint8_t iop_ap_intf_get_cpld_side(void);
bool iop_ap_intf_cpld_settled(void);
// The flight-control status of side 0 or 1 (IOP_AP_STATUS_SIZE bytes).
bool iop_ap_get_status(uint32_t side, void* out);
// The annunciation record of the believed channel (36 bytes).
bool IOP_get_afcs_annunc_data(void* out);
// The mode-code block of an annunciation record (the record's bytes from 4 on): every mode code
// within its limit, the channel's coupled side the one believed, the float finite and the word in
// range.
bool iop_ap_annunc_valid(const uint8_t* blk);
// The command-reference record of the believed channel (IOP_AP_CMD_REF_SIZE bytes).
bool iop_ap_get_cmd_ref(void* out);
// Limits the two angles in place; true when the record is of kind 0 and meant for this display.
bool iop_ap_norm_cmd_ref(uint8_t* rec);

uint32_t IOP_get_hdg_select(void);
void IOP_set_hdg_select(uint32_t value);
float IOP_get_alt_select(void);
void IOP_set_alt_select(float m);
float iop_alt_sel_clamp(float m);
// The barometric setting in Pa: this side's tag, limited to the setting's range.
float IOP_get_baro(void);
void IOP_set_baro(float pa);
void iop_set_side_tag(uint32_t kind, uint32_t size, const void* data);
uint8_t IOP_set_cdi_src(uint8_t src, uint8_t second);
// The display task's name of the same: the course-deviation source 0 to 2 and its second byte for
// the display roles, then both navigation receivers' stored levels sent again; above 2 nothing.
void cdp_nav_set_src(uint8_t src, uint8_t second);
uint32_t IOP_get_crs_select(void);
// The course selection of a primary CDI source (0 GPS, 1 and 2 the navigation receivers), whichever
// source is primary; 0 for another source.
uint32_t IOP_get_crs_select_src(uint8_t src);
void IOP_set_crs_select(uint32_t value);
}

// Sensor selection of the two display sides: the side of this display, the per-side selection
// records and their item groups, and the selection and system-setup settings kept in the registry.
#pragma once
#include <cstdint>

#include "iohub_cnfg_intf.h"

enum : uint32_t {
  IOP_SNSR_SEL_KINDS = 2,
  IOP_SNSR_SEL_TAG_K0_PIL = 9102,
  IOP_SNSR_SEL_TAG_K0_COPIL = 9103,
  IOP_SNSR_SEL_TAG_K1_PIL = 9104,
  IOP_SNSR_SEL_TAG_K1_COPIL = 9105,
  IOP_SNSR_END_K0 = 34,
  IOP_SNSR_END_K1 = 9,
  USR_TAG_SIDE_SEL_PIL = 9006,
  USR_TAG_SIDE_SEL_COPIL = 9007,
  USR_TAG_SIDE_SEL2_PIL = 9012,
  USR_TAG_SIDE_SEL2_COPIL = 9013,
  USR_TAG_3190 = 3190,
  USR_TAG_3191 = 3191,
  USR_TAG_3192 = 3192,
  USR_TAG_3193 = 3193,
  CDP_SKEY_TSK = 11,
  CDP_SKEY_MSG_8061 = 0x8061,
  IOP_LRU_PFD1 = 1,
  IOP_LRU_PFD2 = 2,
  IOP_LRU_MFD1 = 4,
};

extern "C" {
// Registry tag of the selection record of a kind (0/1) for a side flag (1 copilot); another kind
// is a fatal report (0).
uint32_t iop_sensor_select_get_reg_id(uint32_t kind, uint8_t copilot);
// End mark of a kind's item lists (34, 9); another kind is a fatal report (0).
uint8_t iop_sensor_select_get_end_mark(uint32_t kind);
// The item list of a kind's group into 36 bytes; another kind is a fatal report, a group that the
// kind does not have is reported; both false.
bool iop_sensor_select_get_grp_items(uint32_t kind, uint32_t grp, uint8_t* out);
// Source of a group for a side: the side's record byte at the group's first item; the side itself
// when the record cannot be read.
uint8_t iop_sensor_select_get_src(uint32_t kind, uint8_t side, uint32_t grp);
uint8_t iop_sensor_select_get_selected(uint32_t kind, uint8_t side, uint32_t grp);
// Side of this display: PFD1 and MFD1 are side 0, PFD2 side 1; any other display side 0.
uint8_t iop_utl_get_side(void);

// Selection settings of this side (the copilot's tags on PFD2, the pilot's elsewhere).
uint8_t usr_get_side_sel(void);        // 0..2, larger values read 0
// The side flag of this display's navigation selection; no selection sets one yet, so 0.
uint8_t usr_get_side_flag(void);
uint8_t usr_get_othr_side_sel(void);   // the other side's
uint8_t usr_get_side_sel2(void);
// System-setup settings.
uint8_t usr_set_get_reg3190(void);     // 0 written back when missing
uint8_t usr_set_get_reg3191(void);     // 0 written back when missing
uint8_t usr_set_get_reg3192(void);
float usr_set_get_reg3193(void);       // metres, 5486.4 when missing
void usr_set_put_reg3192(uint8_t v);
void usr_set_put_reg3193(float v);
// Stores the copy-to-other-side setting; turning it on first copies both of this side's
// selections to the other side.
void usr_set_put_reg3190(uint8_t v);
// Message 0x8061 with the byte to the softkey task.
uint32_t cdp_skey_send_8061(uint8_t v);
// Sets every slot of the kind's item run (all its groups' items up to the kind's end mark) to the
// source in the side's record; the record is written back only when a byte changed and either
// force is set or iop_sensor_select_may_write allows it. True when it was written.
bool iop_sensor_select_store(uint32_t kind, uint8_t side, uint8_t source, bool force);
// The store without force, then the re-evaluated selection of the kind's first group.
uint8_t iop_sensor_select_set_src(uint32_t kind, uint8_t side, uint8_t source);
// The write rule: the first present display of the side's list (side 0 PFD1 then MFD1, side 1
// PFD2) that is this display or not excluded by the configuration mask decides; only that
// display may write. Without one, any display may.
bool iop_sensor_select_may_write(uint8_t side);
}



// Validators of the interface types whose checks do not follow the catalogue's field-by-field
// rule: the autopilot annunciation chosen by its system byte, the thrust mode, the transponder
// test word and status, and the audio-panel installation packet chosen by its kind byte.
#include "iop_vrfy.h"
#include "utl.h"

namespace {

// Early return of a record's fields whatever the mode.
#define RETURN_IF_BAD(call)      \
  do {                           \
    int32_t r_ = (call);         \
    if (r_ != 0) return r_;      \
  } while (0)

constexpr uint8_t AFCS_SYSTEM_STD = 0;
constexpr uint8_t AFCS_SYSTEM_OTHER = 1;
constexpr uint8_t HUX_KIND_CNFG = 26;
constexpr uint8_t HUX_KIND_CNFG_2 = 12;

}  // namespace

// The annunciation body is looked at only for the standard system; the mode is not used.
int32_t iop_afcs_mode_annunc_type_vrfy(void* p, int32_t) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  RETURN_IF_BAD(iop_afcs_system_type_t8_chk(b));
  if (b[0] == AFCS_SYSTEM_OTHER) return UTL_VERIFY_OK;
  if (b[0] == AFCS_SYSTEM_STD) return iop_std_afcs_mode_annunc_type_chk(b + 4);
  return UTL_VERIFY_BAD_MODE;
}

int32_t iop_afcs_mode_annunc_type_chk(const void* p) { return iop_afcs_mode_annunc_type_vrfy(const_cast<void*>(p), 0); }

int32_t iop_eng_thrust_mode_type_vrfy(void* p, int32_t) { return iop_eng_thrust_mode_state_t8_chk(p); }
int32_t iop_eng_thrust_mode_type_chk(const void* p) { return iop_eng_thrust_mode_state_t8_chk(p); }

// Every test word is valid.
int32_t iop_xpdr_test_t32_vrfy(void*, int32_t) { return UTL_VERIFY_OK; }
int32_t iop_xpdr_test_t32_chk(const void*) { return UTL_VERIFY_OK; }

// The codes from the transponder are only checked; the settings may be repaired or reset, and the
// first one written ends the call.
int32_t iop_xpdr_status_type_vrfy(void* p, int32_t mode) {
  uint8_t* b = static_cast<uint8_t*>(p);
  RETURN_IF_BAD(iop_xpdr_ident_t8_chk(b + 0));
  RETURN_IF_BAD(iop_xpdr_mode_t8_chk(b + 1));
  RETURN_IF_BAD(UTL_verify_boolean(b + 2, 0, mode));
  RETURN_IF_BAD(iop_xpdr_sys_mode_t8_chk(b + 3));
  RETURN_IF_BAD(UTL_verify_uint32(b + 8, 0, 7777, 1200, mode));
  RETURN_IF_BAD(UTL_verify_uint32(b + 12, 0, 7777, 1200, mode));
  return iop_xpdr_test_t32_chk(b + 4);
}

int32_t iop_xpdr_status_type_chk(const void* p) { return iop_xpdr_status_type_vrfy(const_cast<void*>(p), UTL_VERIFY_CHECK); }

// Kinds 26 and 12 carry a configuration body at 5; any other kind is not looked at.
int32_t iop_hux_inst_pkt_type_vrfy(void* p, int32_t mode) {
  uint8_t* b = static_cast<uint8_t*>(p);
  uint8_t kind = b[1];
  if (kind != HUX_KIND_CNFG && kind != HUX_KIND_CNFG_2) return UTL_VERIFY_OK;
  RETURN_IF_BAD(UTL_verify_uint8(b + 4, 32, 32, 32, mode));
  RETURN_IF_BAD(UTL_verify_boolean(b + 37, 0, mode));
  return kind == HUX_KIND_CNFG ? iop_hux_cnfg_data_type_chk(b + 5) : iop_hux_cnfg_2_type_chk(b + 5);
}

int32_t iop_hux_inst_pkt_type_chk(const void* p) { return iop_hux_inst_pkt_type_vrfy(const_cast<void*>(p), UTL_VERIFY_CHECK); }

// The display's two ARINC 429 receive ports as I/O process B uses them: a channel record with
// one slot per known label, opened through the kernel's driver with a filter of those labels;
// received words checked for parity and stored per label; each label decoded by its descriptor
// into a status and a value. The label tables and their packets are iop_arnc_adc_frmt and
// iop_arnc_ahrs_frmt.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hwm_arnc_pvg.h"

// One label's decoding rule (24 bytes, copied into the format's region).
struct iop_arnc_lbl_desc {
  uint8_t lbl;        // label byte as it stands in bits 0..7 of the word
  uint8_t four;
  uint8_t lsb, msb;   // ARINC bit numbers (1-based) of the field's ends
  uint8_t bcd;
  uint8_t sdi_chk;
  uint8_t sgnd;
  uint8_t dec;        // IOP_ARNC_DEC_*
  uint8_t ssm_kind;   // 0 BNR, 1 BCD, 2 discrete
  uint8_t fill[3];
  uint32_t tmo_ms;
  float scale;
  uint32_t cb;        // receive callback (none in the delivered tables)
};
static_assert(sizeof(iop_arnc_lbl_desc) == 24);
static_assert(offsetof(iop_arnc_lbl_desc, tmo_ms) == 12);
static_assert(offsetof(iop_arnc_lbl_desc, scale) == 16);

struct iop_arnc_slot {
  uint32_t word;
  uint32_t ms;
};

enum : uint32_t {
  IOP_ARNC_MAX_LBLS = 12,
  IOP_ARNC_READ_MAX = 75,
  IOP_ARNC_PERR_HIDE_MS = 1000,
  IOP_ARNC_NO_DATA_WORD = 0x20000000u,   // SSM 1: no computed data
  IOP_ARNC_SEM = 0,
  IOP_ARNC_DEC_SCALED = 1,
  IOP_ARNC_DEC_INT = 2,
  IOP_ARNC_DEC_RAW = 3,
  IOP_ARNC_DEC_LEFT = 4,
};

// A port's channel record (32 bytes and 8 per label slot, in the format's region).
struct iop_arnc_chnl {
  uint8_t line;
  uint8_t setup;
  uint8_t rsvd[2];
  int32_t cnt;
  uint32_t perr_ms;
  int32_t handle;
  uint32_t tbl;      // simulated address of the label table
  uint32_t port;
  uint32_t slots;    // simulated address of the slots; 0 until set up
  uint8_t sdi;
  uint8_t rsvd2[3];
  iop_arnc_slot slot[IOP_ARNC_MAX_LBLS];
};
static_assert(offsetof(iop_arnc_chnl, perr_ms) == 8);
static_assert(offsetof(iop_arnc_chnl, handle) == 12);
static_assert(offsetof(iop_arnc_chnl, tbl) == 16);
static_assert(offsetof(iop_arnc_chnl, port) == 20);
static_assert(offsetof(iop_arnc_chnl, slots) == 24);
static_assert(offsetof(iop_arnc_chnl, sdi) == 28);
static_assert(offsetof(iop_arnc_chnl, slot) == 32);

// A decoded label: status (1 valid, 0 failure, 2 no computed data, 4 functional test) and its
// value, a float for scaled labels, else a 32-bit integer or word.
struct iop_arnc_val {
  uint8_t sts;
  union {
    float f;
    int32_t i;
    uint32_t u;
  };
};

// The label byte of an octal label number (its eight bits in transmitted order).
constexpr uint8_t iop_arnc_lbl_byte(uint32_t octal) {
  uint8_t r = 0;
  for (int b = 0; b < 8; ++b)
    if (octal & (1u << b)) r = static_cast<uint8_t>(r | (0x80u >> b));
  return r;
}

// The channel's label table.
const iop_arnc_lbl_desc* iop_arnc_tbl(const iop_arnc_chnl* ch);

extern "C" {
// Clears the parity error time and the slots and opens the driver port with the label filter.
void iop_arnc_open(iop_arnc_chnl* ch);
// Reads up to 75 words and stores each accepted word in its label's slot.
void iop_arnc_rcv(iop_arnc_chnl* ch);
// Decodes label index: true when its status is 1; *ms gets its receive time.
bool iop_arnc_get(uint32_t idx, iop_arnc_val* out, iop_arnc_chnl* ch, uint32_t* ms);
// The status and the raw word.
bool iop_arnc_get_raw(uint32_t idx, iop_arnc_val* out, iop_arnc_chnl* ch, uint32_t* ms);

void iop_arnc_adc_init(void);
void iop_arnc_ahrs_init(void);
void iop_arnc_adc_setup(uint32_t port, const uint8_t* entry, uint8_t sdi);
void iop_arnc_ahrs_setup(uint32_t port, const uint8_t* entry, uint8_t sdi);
void iop_arnc_adc_decode(uint32_t fmt);
void iop_arnc_ahrs_decode(uint32_t fmt);
// The error-correction alert of flag packet 24, 25, 30 or 31, when the airframe enables it and
// the packet reads: a flag of 1 clears it, 0 raises it.
void iop_pyb_ec_alrt_updt(uint16_t pkt_id);
}

// Registry services of the kernel: the tag store calls that every task reaches, the state-gated
// wrappers the kernel's own services use, and the start-up steps the integrity task runs.
#pragma once
#include <cstdint>

// Options or-ed into the tag argument (bits 16 and up).
enum : uint32_t {
  REG_OPT_NO_XFIL = 0x10000,      // no cross-fill message; the write count comes from the caller
  REG_OPT_ACCEPT_DFLT = 0x20000,  // a range-checked tag that is missing or bad reads its default
  REG_OPT_WRITE_DFLT = 0x40000,   // such a delivered default is also written to the tag
};

// Process flags of a cross-fill request: the I/O process it goes to.
enum : uint32_t { REG_XFIL_IOP_B = 0x2, REG_XFIL_IOP_C = 0x4, REG_XFIL_IOP_D = 0x8 };

// Registry state.
enum : uint8_t { REG_STATE_NONE = 0, REG_STATE_INIT = 1, REG_STATE_READY = 2 };

// One tag's cross-fill information, as handed to callers in arrays.
struct reg_xfil_tag_info {
  uint16_t valid;      // 1 when the tag's record header was valid
  uint16_t tag;
  uint32_t crc;        // CRC register of the data
  uint16_t write_cnt;
  uint16_t size;
};
static_assert(sizeof(reg_xfil_tag_info) == 12);

extern "C" {
// ---- the tag store (reg_intf) ----
// hdr: null, or 16 bytes that receive the tag's record header. ERR_OK; ERR_USING_DEFAULTS a range-check
// default delivered; ERR_INVAL bad tag or size; ERR_NOENT not set; ERR_INTEGRITY damaged; ERR_NOT_COMPLETE
// short read; ERR_BUSY buffer not had; ERR_FAULT buf or hdr not writable; ERR_OUT_OF_RANGE range check; file errors.
int32_t reg_read(uint32_t tag, void* buf, uint32_t size, void* hdr);
// write_cnt: null, or the 16-bit write count to store. ERR_OK; ERR_INVAL bad tag or size, or no write
// permission; ERR_PERM store not writable; ERR_FAULT unreadable data; ERR_BUSY; ERR_OUT_OF_RANGE range
// check; ERR_NOT_COMPLETE short write; file errors.
int32_t reg_write(uint32_t tag, const void* data, uint32_t size, const uint16_t* write_cnt);
// Tags copied; ERR_INVAL bad store, other magic or an old record that does not match; the open error.
int32_t REG_pvg_merge(uint32_t store, const char* path);
// ERR_OK; ERR_INVAL store above 17; the store file's open error.
int32_t REG_init_reg(uint32_t store);
// The tag's size (and its name when name is given); ERR_INVAL bad tag; ERR_FAULT name not writable.
int32_t reg_get_tag_info(uint32_t tag, char* name);
// Every valid tag of a store as an XML document into an entry of the password-protected backup
// archive (created when missing): 0, or the backup's error (-15 bad store, -12 a bad text, -7
// busy, -4 no password set, a zip error).
int32_t reg_bkup_to_xml_arch(uint32_t store, const char* arch_path, const char* entry_name);
// Entries copied; ERR_INVAL bad range; ERR_DONT_EXISTS not ready or no entry; ERR_FAULT out not writable.
int32_t reg_get_tag_hdr(reg_xfil_tag_info* out, uint32_t first, uint32_t last);
// Entries copied (up to max) of the caller's class's table; ERR_FAULT out not writable.
int32_t reg_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max);
// ERR_OK or the last read error; ERR_INVAL count outside 0..64 or a tag beyond the store; ERR_BUSY.
int32_t reg_xfil_tags(uint32_t first, int32_t count);
// ---- tag messages (reg_xfil_msg) ----
// Sends the 12-byte tag message {code, tag at 4, size at 8 (16 bits)} to task `to` within `wait`
// milliseconds, appended to its queue: the kernel's result of the send.
uint32_t reg_send_tag_msg(uint32_t to, uint16_t code, uint32_t tag, uint32_t size, int32_t wait);
// Cross-fills one registry item: the message {code 2, item, value} within 30 ms to the I/O process
// of the highest of the flags REG_XFIL_IOP_D, _C, _B; no flag sends nothing. A failed send is
// reported (severity 0, "notactive").
void iop_xfil_reg_data(uint32_t item, uint32_t value, uint32_t flags);
// A notification that cannot be sent (within 25 ms) is dropped without a report.
void reg_notify_reg_tag_updt(uint32_t tag, uint32_t size);
// The state set.
uint8_t REG_set_reg_state(uint8_t state);

// Self-tests: the answer of the call with null arguments while the registry is not ready (ERR_BUSY when
// the gate holds; _read_w_version calls reg_read itself). They leave the registry state ready (2).
int32_t REG_test_npu_get_tag_hdr(void);
int32_t REG_test_npu_get_tag_info(void);
int32_t REG_test_npu_get_xfil_tag_data(void);
int32_t REG_test_npu_read(void);
int32_t REG_test_npu_read_w_version(void);
int32_t REG_test_npu_write(void);
int32_t REG_test_npu_write_no_xfil(void);
int32_t REG_test_npu_xfil_tags(void);

// Start-up (integrity task): every store checked and loaded, the cross-fill tables built.
void reg_init_all(void);
// Completes the formats that start-up deferred; enables the data-lost alert.
void reg_finish_deferred_fmt(void);
// Raises "DATA LOST" once per start (only noted until reg_finish_deferred_fmt).
void reg_data_lost(void);
// "DATA LOST" raises since the kernel was loaded.
uint32_t reg_data_lost_cnt(void);
// Rebuilds one store's file (kernel-internal; REG_init_reg calls it): ERR_OK; ERR_INVAL; file errors.
int32_t reg_fmt_store(uint32_t store);

// ---- the kernel's wrappers (reg_usr_intf) ----
// Each answers ERR_BUSY unless the registry is ready, else the result of the call it wraps.
int32_t REG_read(uint32_t tag, void* buf, uint32_t size);
int32_t REG_write(uint32_t tag, const void* data, uint32_t size);
int32_t REG_write_no_xfil(uint32_t tag, const void* data, uint32_t size, const uint16_t* write_cnt);
int32_t REG_get_tag_hdr(reg_xfil_tag_info* out, uint32_t first, uint32_t last);
int32_t REG_get_tag_info(uint32_t tag, char* name);
int32_t REG_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max);
int32_t REG_xfil_tags(uint32_t first, int32_t count);
// A failure is also a fatal report.
int32_t REG_read_or_assert(uint32_t tag, void* buf, uint32_t size);
// On a failure dflt is copied to buf and the failure returned (ERR_FAULT when buf is not writable).
int32_t REG_read_or_dflt(uint32_t tag, void* buf, uint32_t size, const void* dflt);
// As REG_read_or_dflt, and dflt is also written to the tag.
int32_t REG_read_or_write_dflt(uint32_t tag, void* buf, uint32_t size, const void* dflt);
// The first error of the write and, with backups enabled, of the copy to tag + 2000.
int32_t REG_write_and_bkup(uint32_t tag, const void* data, uint32_t size);
// A failure is also a fatal report.
int32_t REG_write_and_bkup_or_assert(uint32_t tag, const void* data, uint32_t size);
}

// The registry state: 2 when ready; the gated calls answer ERR_BUSY otherwise.
extern "C" uint8_t reg_state;

// The display-diagnostics region client: the diagnostics task's page region, the task that
// serves the display's diagnostics requests, and whether the diagnostics pages may be entered;
// and the multi-function display application's start-up list.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_DIAG_INTF_SIZE = 786456,
  CDP_DIAG_READY_OFST = 786445,
  CDP_DIAG_TASK_OFST = 786448,
  CDP_DIAG_SMPHR = 8,
  CDP_DIAG_SMPHR_MS = 20000,
  CDP_DIAG_SEND_MS = 1000,
  CDP_DIAG_MAIN_TASK = 4,
  CDP_DIAG_NO_TASK = 21,      // no serving task is known: nothing sent
  CDP_DIAG_CARD_FILES = 4,
};

// The region's frame window at its start: the picture's address as the serving task maps it
// (32-bit; a reader uses its own mapping + 12 instead), height and width (16-bit), bits per
// pixel (one byte, then a zero byte) and the row stride (16-bit, the width rounded up to a
// multiple of 256); the frame's 8-bit pixels from byte 12; then the selected item of the page
// (255: none), the active flag, the requesting task and the frame time.
enum : uint32_t {
  CDP_DIAG_PIC_ADDR_OFST = 0,
  CDP_DIAG_WND_H_OFST = 4,
  CDP_DIAG_WND_W_OFST = 6,
  CDP_DIAG_WND_BPP_OFST = 8,
  CDP_DIAG_WND_PITCH_OFST = 10,
  CDP_DIAG_STRIDE_ALIGN = 256,
  CDP_DIAG_FRAME_OFST = 12,
  CDP_DIAG_FRAME_MAX = 1024 * 768,
  CDP_DIAG_KEY_RES_OFST = 786444,
  CDP_DIAG_TIME_OFST = 786452,
  CDP_DIAG_STALE_MS = 8000,
};

// A frame window record: height, width, bits per pixel, row stride.
struct cdp_diag_wnd {
  uint16_t h, w;
  uint32_t bpp, pitch;
};

extern const char* const cdp_diag_intf_path;   // "/shr_mem/cdp_diag_intf.shr"

extern "C" {
bool cdp_diag_intf_attach(void);
void cdp_diag_intf_detach(void);
uint32_t cdp_diag_reserve(void);
void cdp_diag_release(uint32_t result);
// The first diagnostics card file that exists, or null.
const char* cdp_diag_find_card(void);
bool cdp_diag_card_present(void);
// A card is present and the system is in configuration mode or the engine is stopped.
bool cdp_diag_can_enter(void);
// The display manager's test before it starts the diagnostics task: the same card and state.
bool diag_intf_is_allowed(void);
// Sends the message (its word at +4 cleared) to task 4, or to the serving task; 21 when none.
uint32_t cdp_diag_send(void* msg, uint32_t length, uint8_t to_main);

// 0 when the region is attached and its frame is less than 8000 ms old, else 1.
uint32_t cdp_diag_is_stale(void);
// Semaphore 8 (the frame), 20000 ms: 0 when taken; the unlock releases it only then.
uint32_t cdp_diag_lock(void);
void cdp_diag_unlock(uint32_t lock);
// A diagnostics source (the archive or "/html/index.htm") on either card.
bool cdp_diag_src_exists(void);
// 0 when the region's frame window equals the record, else 1 (1 also when not attached).
uint32_t cdp_diag_wnd_differs(const cdp_diag_wnd* wnd);
// The region's bytes for the page (null when not attached).
const uint8_t* cdp_diag_region(void);

// The start-up list of the multi-function display application, run once as its main task starts.
void cdp_app_init_list(void);
// Steps of the list whose owners live elsewhere in the application.
void cdp_init_basic_mods(void);
void cdp_empty_hook_fwd(void);
// Forgets the mappings of the region clients a display application uses.
void cdp_forget_region_clients(void);
void cdp_start_app_fwd(void);
void cdp_slashed_zero_off(void);
void cdp_set_slashed_zero(uint8_t on);
// Whether text drawing shows `glyph` for the digit 0 in texts that allow it.
void gdi_set_zero_glyph(uint8_t on, uint8_t glyph);
// The application's basic initialisation: the slashed zero off, the terrain databases' header
// information reloaded, the client state started, and the slashed zero by feature 86 at its end.
void cdp_mfd_basic_init(void);
void cdp_app_load_cnfg_cache(void);
}

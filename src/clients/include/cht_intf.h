// The chart client: requests to the chart task (task 17) for chart lists, notes, texts,
// identifier lists, rectangles and coordinate conversions, the two messages that draw a chart,
// and the readers of the chart task's region "/shr_mem/cht_intf.shr", in which the longer answers
// and the chart shown are published. The chart bitmap is in "/shr_mem/cht_bm_intf.shr".
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

struct GFX_ctx;

#define CHT_INTF_PATH "/shr_mem/cht_intf.shr"
#define CHT_BM_INTF_PATH "/shr_mem/cht_bm_intf.shr"
enum : uint32_t {
  CHT_TSK = 17,
  CHT_INTF_SIZE = 42928,
  CHT_BM_INTF_SIZE = 7077888,
  CHT_RGN_FLAGS = 10,
  CHT_LIST_MAX = 64,
  CHT_NOTE_MAX = 32,
  CHT_NOTE_TEXT = 1024,
  CHT_IDENT_MAX = 64,
  CHT_IDENT_LEN = 7,
  CHT_APT_IDENT = 7,
  CHT_NAME_LEN = 26,
  CHT_TEXT_LEN = 109,
  CHT_QRY_TEXT = 11,
  CHT_DB_INFO_SIZE = 152,
  // Region fields.
  CHT_OFS_ENTRIES = 0,
  CHT_OFS_SHOWN_KIND = 9088,
  CHT_OFS_SHOWN_NAME = 9089,
  CHT_OFS_SHOWN_PAGE = 9115,
  CHT_OFS_NOTES = 9116,
  CHT_NOTE_SIZE = 1034,
  CHT_OFS_SHOWN_REF = 42204,
  CHT_OFS_SHOWN_SCALE = 42208,
  CHT_OFS_IDENTS = 42216,
  CHT_IDENT_SIZE = 11,
  CHT_OFS_STS = 42920,
  CHT_OFS_OPEN_REQ = 42922,  // bytes 30 to 34 of the last open request (0x8006)
  CHT_BM_ROW = 3072,         // pixels of a chart bitmap row
  CHT_BM_ROWS = CHT_BM_INTF_SIZE / CHT_BM_ROW,
};
enum : int32_t { CHT_DB_INFO_FAIL = -253 };

#pragma pack(push, 1)
// A chart entry as the region lists it (142 bytes).
struct cht_chrt_ent {
  uint8_t kind;
  uint8_t pad;
  int32_t ref;
  char name[CHT_NAME_LEN];
  char text[CHT_TEXT_LEN];
  uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(cht_chrt_ent) == 142);
static_assert(offsetof(cht_chrt_ent, ref) == 2 && offsetof(cht_chrt_ent, name) == 6 &&
              offsetof(cht_chrt_ent, text) == 32 && offsetof(cht_chrt_ent, flag) == 141);

// The chart a request names.
struct cht_chrt_hdr {
  int32_t ref;     // above 0
  uint8_t page;
  double scale;
  int32_t value;
};

// One note: its text (terminated, ending with a newline) and the values behind it.
struct cht_note {
  char text[CHT_NOTE_TEXT];
  uint8_t b;
  int32_t a, c;
};

extern "C" {
extern const mem_usr_share_desc cht_intf_desc;
extern const mem_usr_share_desc cht_bm_intf_desc;
bool cht_intf_attach(void);
bool cht_bm_intf_attach(void);
void cht_intf_reset_map(void);
void cht_bm_intf_reset_map(void);
// Copies the w x h part at (sx, sy) of the chart bitmap (8 bits per pixel, rows of a w-pixel
// bitmap padded to 4 bytes) to (x, y) of the canvas, relative to its origin, under the chart
// semaphore.
void cht_intf_draw_bm(GFX_ctx* ctx, int16_t sx, int16_t sy, int16_t x, int16_t y, int16_t w, int16_t h);
// Copies the w x h part at (sx, sy) of the chart bitmap (rows of 3072 pixels) to (x, y) of the
// canvas under the chart semaphore, cut to the bitmap; nothing without the semaphore or region.
void cht_intf_blt(GFX_ctx* ctx, int32_t sx, int32_t sy, int16_t x, int16_t y, int32_t w, int32_t h);
// Whether the chart last opened is the key's (its name, reference and kind).
bool cht_intf_lookup_is_for(const cht_chrt_ent* key);
// Whether the last drawing finished with the chart drawn.
bool cht_intf_draw_done(void);

// Requests with a reply; each failure is logged with its line and gives the default.
// The charts of an airport and kind copied into out (at most 64); the number copied, 0 when
// none, -1 on failure.
int32_t cht_intf_get_chrt_list(const char* apt, uint8_t kind, cht_chrt_ent* out);
uint8_t cht_intf_find_chrt(const char* apt, uint8_t kind, const cht_chrt_ent* ent);
// The number of notes; with out, the notes copied (at most 32). -1 without the region or on
// failure.
int32_t cht_intf_get_notes(const char* apt, cht_note* out);
uint8_t cht_intf_rqst_8005(int32_t value);
uint8_t cht_intf_rqst_8007(int32_t value);
// The 26-byte text (terminated; empty on failure).
void cht_intf_get_txt(const char* apt, uint8_t kind, const char* text11, char* out26);
// The identifiers (7 characters, terminated) of the last list; the number copied (at most 64),
// 0 when none, -1 on failure.
int32_t cht_intf_get_idents(const char* apt, uint8_t kind, char (*out)[CHT_IDENT_LEN + 1], const char* name26);
void cht_intf_get_chrt_rect(uint8_t* out16, const cht_chrt_hdr* hdr);
// The database status; 13 when the send timed out, 10 for any other failed request.
uint8_t cht_intf_get_db_sts(void);
uint8_t cht_intf_get_chrt_posn(const cht_chrt_hdr* hdr, const int32_t* abcd, int16_t* out_xy);
// The request words A to D of a geographic position for cht_intf_get_chrt_posn: latitude and
// longitude in radians as two 64-bit floating-point values, as the chart task reads them.
void cht_intf_posn_words(double lat, double lon, int32_t* abcd);
uint8_t cht_intf_get_chrt_conv(const cht_chrt_hdr* hdr, double* out2, int32_t a);
// Charts available (asked until the chart task answers nonzero, then remembered).
uint8_t cht_intf_chk_avbl(void);
// 0 and the chart database record; -253 and the cleared record on failure.
int32_t cht_intf_get_db_info(uint8_t* out152);
// Forgets the remembered availability (start of the application).
void cht_intf_clr_avbl(void);
// The chart database's two values; 0x7FFF and -1 on failure.
void cht_intf_get_db_pair(int16_t* out16, int32_t* out32);
// Tells the chart task that drawing failed (message 0x8012 at the front of its queue).
void cht_intf_send_fail(uint8_t flag);

// Messages without a reply.
void cht_intf_send_800a(const cht_chrt_hdr* hdr, uint8_t b24);
int32_t cht_intf_show_chrt(const cht_chrt_ent* ent);

// Region readers: false, 0 or empty without the region.
bool cht_intf_get_shown_ref(int32_t* out);
uint8_t cht_intf_get_sts_byte(void);
bool cht_intf_is_shown_chrt(int32_t ref, double scale, uint8_t page, uint8_t kind);
// 0 charts available, 1 not available, 2 database status above 10.
uint8_t cht_intf_get_avbl(void);
// The same under the name the map pages call it by.
uint8_t cht_intf_get_avail(void);

// Kinds of cht_intf_get_chrt_apt: the airport whose charts a page offers.
enum : uint8_t { CHT_APT_APPR = 0, CHT_APT_ARR = 1, CHT_APT_DEP = 2, CHT_APT_NRST = 3 };
// The airport whose charts the pages offer (approach, arrival, departure or nearest) into
// out_id; its kind.
uint8_t cht_intf_get_chrt_apt(uint32_t* out_id);
}

// The power-up page application (process 9, task 13): its build constants, the page data of the
// power-up page, the start-up image archive of the data cards, the hidden key sequences and the
// small page list of its two pages.
#pragma once
#include <cstdint>

#include "cdp_fld_3d_list.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "gfx_bm.h"

// Where the text of a line of the DATABASE box and below may end: inside the box's border (the
// box spans x 667 to 1020), less the two pixels of background that a text has on each side.
constexpr float PWRP_LINES_RIGHT = 1016.0f;

enum : uint32_t {
  PWRP_PROC = 9,
  PWRP_TASK = 13,
  PWRP_TICK_MS = 40,
  PWRP_PAGE_W = 1024,
  PWRP_PAGE_H = 768,
  PWRP_POOL = 65536,
  PWRP_PAGE_CNT = 2,
  PWRP_TITLE_SIZE = 16,
  PWRP_LINE_CNT = 38,
  PWRP_LINE_TXT = 51,
  PWRP_PROF_MAX = 26,
  PWRP_PROF_NAME = 17,
  PWRP_SYS_LINE = 64,
  PWRP_IMG_MAX = 1000,           // start-up images startup_scrn000.bmp .. startup_scrn999.bmp
  PWRP_IMG_BUF = 3145728,        // 1024 x 768 at 32 bits
  PWRP_LOAD_BUF = 16384,         // the loading picture
  PWRP_SEQ_CNT = 3,
  PWRP_SEQ_LEN = 4,
};

// Key codes of the key message that the page reads.
enum : uint16_t {
  PWRP_KEY_SOFT_1 = 15,
  PWRP_KEY_SOFT_12 = 26,
  PWRP_KEY_CLR = 32,
  PWRP_KEY_ENT = 33,
  PWRP_KEY_FMS_PRESS = 40,
  PWRP_KEY_FMS_INNER = 56,
  PWRP_KEY_FMS_OUTER = 57,
  PWRP_KEY_RELEASE = 0xC000,     // bits 14 and 15: not a press
};

struct pwrp_page_row {
  cdp_page_hndlr handler;
  uint8_t group;
  char title[PWRP_TITLE_SIZE];
};

// A splash record of the prompt layer: kind 47, the quad's size and the texture.
struct pwrp_splash_rec {
  uint32_t kind;
  float w, h;
  uint32_t tex;
};

// The start-up pictures: the archive on a data card, the picture on screen and the loading
// picture shown while the next one is read.
struct pwrp_imgs {
  int32_t index;     // -1: no picture shown
  uint32_t count;    // entries of the archive; 0 without one
  uint8_t armed;     // a picture step may be taken (re-armed by each periodic update)
  uint8_t arch_open;
  GFX_bm cur;        // pixels in the start-up buffer (32 bits)
  GFX_bm loading;    // pixels in the loading buffer (32 bits); width 0 when it did not load
};

// A text style: text and background colours, font height, box width and alignment flags.
struct pwrp_style {
  uint32_t fg, bg;
  float height, width;
  uint32_t flags;
};
extern "C" const pwrp_style pwrp_style_normal, pwrp_style_disclaimer, pwrp_style_attention;

// One text line of the DATABASE box and below: shown with its style (null: hidden).
struct pwrp_line {
  uint8_t visible;
  uint8_t relative;
  int16_t x, y;
  const pwrp_style* style;
  char text[PWRP_LINE_TXT];
};

// The database lines' indexes.
enum : uint32_t {
  PWRP_DB_CKL, PWRP_DB_BMAP, PWRP_DB_APT_DIAG, PWRP_DB_TERR, PWRP_DB_APT_TERR, PWRP_DB_OBST, PWRP_DB_AVTN,
  PWRP_DB_CHART, PWRP_DB_CNT,
};

// A date of the databases: month 1..12, day 1..31, year.
struct pwrp_date {
  uint8_t month, day;
  uint16_t year;
};

// The database notice: up to five lines of 36 characters in one colour (1 yellow, 2 red, else
// white).
enum : uint32_t { PWRP_NOTICE_LINES = 5, PWRP_NOTICE_LINE = 37 };
struct pwrp_notice {
  uint8_t present;
  int32_t colour;
  int32_t count;
  char lines[PWRP_NOTICE_LINES][PWRP_NOTICE_LINE];
};

// The rotating earth: its time counter and its eight sprites {start vector, axis, radius,
// angular rate in degrees a second, sprite angle}.
struct pwrp_sprite {
  float start[3];
  float axis[3];
  float radius;
  float rate;
  float angle;
};
enum : uint32_t { PWRP_SPRITES = 8 };
struct pwrp_earth {
  float t;
  pwrp_sprite sprites[PWRP_SPRITES];
};

// Page data of the power-up page.
struct pwrp_page_data {
  const char* prompt1;
  const char* prompt2;
  const char* prof_hint;
  const char* sys_line_p;
  const pwrp_splash_rec* splash1;
  const pwrp_splash_rec* splash2;
  char sys_line[PWRP_SYS_LINE];
  pwrp_splash_rec splash[2];
  uint8_t prof_enbl;
  char prof_name[PWRP_PROF_NAME];
  uint16_t prof_cnt;
  int16_t prof_idx;
  char prof_names[PWRP_PROF_MAX][PWRP_PROF_NAME];
  // The profile selector: the page's field (a positioned item at (674, 652)), the selector's
  // descriptor and data, the normal line style it shows the names in and the names' pointers.
  cdp_fld_pos_rec sel_rec;
  cdp_fld_3d_sel_desc sel_desc;
  cdp_fld_3d_sel_data sel;
  cdp_fld_vtxt_desc sel_style;
  uint32_t sel_style_end[2];
  const char* prof_ptrs[PWRP_PROF_MAX];
  uint8_t actv_rqst;
  uint8_t wait_shown;
  uint8_t fld_state;
  uint16_t keys[PWRP_SEQ_LEN];   // the last four key presses, oldest first
  pwrp_line lines[PWRP_LINE_CNT];
  uint32_t line_cnt;
  uint8_t db_line[PWRP_DB_CNT];
  uint8_t last_cht_sts;          // 255: none seen yet
  pwrp_earth earth;
};

// What the status page's picture is drawn from besides its page data: the chart feature (the
// chart icon), the logo setting, the display palette that the bitmaps are shown through and the
// entries of the splash textures.
enum : uint32_t { PWRP_PAL_BYTES = 1024, PWRP_TEX_ENTRY = 24 };
struct pwrp_draw_inputs {
  uint8_t chart_icon;
  uint8_t logo;
  uint8_t pal[PWRP_PAL_BYTES];
  uint8_t tex[2][PWRP_TEX_ENTRY];
};

extern "C" {
extern const pwrp_page_row pwrp_page_tbl[PWRP_PAGE_CNT];

// ---- the pages ----
void cdp_pg_pwrp_hndlr(cdp_ctx* ctx);
// The power-up page's data while it is open (null otherwise).
pwrp_page_data* cdp_pg_pwrp_data(void);
// The start-up pictures' state.
pwrp_imgs* cdp_pg_pwrp_imgs(void);
// Ends the own process.
void pwrp_end_process(void);

// ---- the small page list ----
// Builds the group indexes of the page table, calls each page handler once with the start-up
// message, then runs the key hook.
void cdp_page_list_init_app(cdp_ctx* ctx);
// Records the handler as the current page of its group unless the group is 1.
void cdp_page_list_set_grp_crnt(cdp_page_hndlr handler);
// The current page of a group (null when none was recorded).
cdp_page_hndlr pwrp_page_list_crnt(uint8_t group);
void utl_empty_hook(void);
// The key hook that runs after every dispatched message.
void pwrp_key_hook(cdp_ctx* ctx);

// ---- start-up pictures ----
// Reads "loading.bmp" of the system archive and opens the start-up archive of card 0, else of
// card 1; resets the picture state (index -1, armed).
void pwrp_imgs_open(pwrp_imgs* s);
// Forgets the archive of a previous run of the process without closing it: its file went with
// that run.
void pwrp_imgs_forget(pwrp_imgs* s);
// Closes the start-up archive when it is open.
void pwrp_imgs_close(pwrp_imgs* s);
// Reads picture n into the start-up buffer: 0, or -15 when n is out of range or the entry does
// not open or read as a picture that fits the buffer.
int32_t cdp_pg_pwrp_load_img(pwrp_imgs* s, int32_t n);
// Draws the bitmap centred on the screen, clipped to it, and shows it.
void cdp_pg_pwrp_show_img(cdp_ctx* ctx, const GFX_bm* bm);
// The bitmap reader's entry check: true for a zip entry whose data reaches its size and passes
// its integrity check (its CRC-32 through crc when asked).
bool pwrp_zip_ent_chk(int32_t h, uint32_t* crc);
// The name of entry n ("startup_scrn%03d.bmp") into out (20 bytes); false for n outside 0..999.
bool pwrp_img_name(int32_t n, char* out, uint32_t size);

// ---- hidden key sequences ----
// Reads the three sequences from the application's settings file; a missing file or a line that
// is not four key codes leaves that sequence unset (disabled).
void pwrp_seq_load(void);
// Sets sequence i (tests and the settings loader); null clears it.
void pwrp_seq_set(uint32_t i, const uint16_t* codes);
// Appends a press to the history and acts on a match (variable 11 or tag 9100 := 1).
void pwrp_seq_key(uint16_t* hist, uint16_t code);

// ---- database lines and notice ----
// The date as "%d-%s-%d" with the month's three letters into out (PWRP_LINE_TXT bytes).
void pwrp_fmt_date(const pwrp_date* d, char* out, uint32_t size);
// True when today lies in the period from begin to end (by year, then month, then day at the
// ends of the period).
bool cdp_date_in_period(const pwrp_date* today, const pwrp_date* begin, const pwrp_date* end);
// Assigns and fills the lines once at the page's creation; opens the notice page when the
// aviation database has a notice.
void cdp_pg_pwrp_build_lines(cdp_ctx* ctx, pwrp_page_data* d);
// Refreshes the database lines 0 to 14.
void cdp_pg_pwrp_db_lines(pwrp_page_data* d);
// The notice of the aviation database: the one its valid header carries, the unsupported
// revision's, or none.
void cdp_pg_pwrp_db_notice(pwrp_notice* n);
// The notice page over the power-up page.
void cdp_pg_db_notice_hndlr(cdp_ctx* ctx);
// Asks the map task for the begin and end dates of the airport-diagram database (request
// 0x8011); both invalid (zeros) when the request fails or the reply is not 8 bytes.
void mdb_intf_map_get_dates(pwrp_date* begin, pwrp_date* end);

// ---- rotating earth ----
// The 15-bit generator (0..32767) of the sprites and its seed.
uint32_t pwrp_rand15(void);
void pwrp_rand15_seed(uint32_t seed);
// New sprites (axis and perpendicular start longer than 0.001) and the time counter 0.
void cdp_fld_3d_tkr_earth_seed(pwrp_earth* e);
// Draws the earth and its sprites in their perspective and advances the time by 1/30.
void cdp_fld_3d_tkr_earth_draw(pwrp_earth* e);

// ---- drawing ----
// Draws the status page: background layer, title brackets, text lines, prompts, splash or earth,
// profile box and logo.
void pwrp_draw_status(cdp_ctx* ctx, pwrp_page_data* d);
// Reads what the status page would be drawn from besides the page data (zeros where a part is
// absent), so that an unchanged picture need not be drawn again.
void pwrp_read_draw_inputs(const pwrp_page_data* d, pwrp_draw_inputs* out);
// The height a line's text is drawn at: its style's, or less where the text at that height would
// run past the DATABASE box's right edge (the disclaimer in its 12-point font), so that every
// line ends inside the box.
float pwrp_line_height(const char* s, float x, const pwrp_style* st);
// Draws the visible text lines; the lines of one style all at the smallest line height among them.
void pwrp_draw_lines(const pwrp_page_data* d);
// Draws the page's field (the profile selector) with its state byte and the selected field.
void pwrp_draw_field(cdp_ctx* ctx, pwrp_page_data* d);
// Draws a text in a style at (x, y).
void pwrp_draw_text(const char* s, float x, float y, const pwrp_style* st);
// Draws the "please wait" layer of a profile activation.
void pwrp_draw_wait(cdp_ctx* ctx);
}

// Airframe information files: the airframe's name, the unit and system software, the system
// identifier and the card's own serial number, written as "/airframe_info.xml" on each data
// card unless the card asks not to have one.
#include "sys_arfrm_info.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "reg_pvg.h"
#include "utl_bytes.h"
#include "utl_err.h"

// Collects the registry texts and identifiers once into an arfrm_info, then builds the XML for
// each card separately, because only the card's serial number differs. Texts from the registry
// pass through xml_escape before format places them in the document. write_card compares the
// result with the file already on the card and writes only on a difference, which spares the card
// needless writes. A card that cannot be opened is skipped without affecting the other.
enum : uint32_t {
  TAG_SYS_ID = 6103,
  TAG_MANIFEST = 6120,
  TAG_CRG_PN = 6194,        // cockpit reference guide part number
  TAG_AF_NAME = 6207,
  AF_NAME_LEN = 40,
  CRG_PN_LEN = 22,
  MANIFEST_SIZE = 744,
  SW_PN_LEN = 16,
  SW_VRSN_LEN = 8,
  TEXT_SIZE = SYS_ARFRM_INFO_MAX + 1,
};

// These two go into the XML without escaping, so they must stay free of markup characters.
static const char UNIT_SW_PN[] = "417-K4853-6A";
static const char UNIT_SW_VRSN[] = "8.20au";
static const char* const CARDS[] = {"/mnt/card0", "/mnt/card1"};

struct arfrm_info {
  char af_name[AF_NAME_LEN + 1];
  char crg_pn[CRG_PN_LEN + 1];
  uint32_t sys_id_hi, sys_id_lo;
  char sw_pn[SW_PN_LEN + 1];
  char sw_vrsn[SW_VRSN_LEN + 1];
};

// A text field of a registry tag; empty when the tag cannot be read.
static void read_text(uint32_t tag, char* out, uint32_t len) {
  memset(out, 0, len + 1);
  // A failed read may have left part of a text behind, so the field is emptied again. The buffer
  // must hold len + 1 bytes.
  if (REG_read(tag, out, len) != ERR_OK) memset(out, 0, len + 1);
  out[len] = 0;
}

static void gather(arfrm_info* a) {
  read_text(TAG_AF_NAME, a->af_name, AF_NAME_LEN);
  read_text(TAG_CRG_PN, a->crg_pn, CRG_PN_LEN);
  uint8_t id[8] = {};
  if (REG_read(TAG_SYS_ID, id, sizeof id) != ERR_OK) memset(id, 0, sizeof id);
  // The low word comes first: bytes 01 00 00 00 02 00 00 00 give low 1 and high 2, which format
  // prints as 200000001.
  a->sys_id_lo = utl_get_le32(id);
  a->sys_id_hi = utl_get_le32(id + 4);
  static uint8_t man[MANIFEST_SIZE];
  memset(a->sw_pn, 0, sizeof a->sw_pn);
  memset(a->sw_vrsn, 0, sizeof a->sw_vrsn);
  if (REG_read(TAG_MANIFEST, man, sizeof man) == ERR_OK) {
    // The part number fills the first 16 bytes and the version the next 8. The terminators come
    // from the zeroing above, which also leaves both texts empty when the read fails.
    memcpy(a->sw_pn, man, SW_PN_LEN);
    memcpy(a->sw_vrsn, man + SW_PN_LEN, SW_VRSN_LEN);
  }
}

// The characters of code page 1252 at 0x80 to 0x9F (0: none there).
static const uint16_t CP1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Characters that would break the element structure are written as entities, the texts' code
// page 1252 characters above 0x7F as character references, and control characters that XML
// does not allow as '?'.
static void xml_escape(const char* in, char* out, uint32_t size) {
  uint32_t n = 0;
  for (; *in; ++in) {
    // Plain char may be signed, so without this cast bytes from 0x80 up could compare as negative
    // and miss the tests below.
    uint8_t c = static_cast<uint8_t>(*in);
    char ref[12];
    const char* rep = nullptr;
    switch (c) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      default: break;
    }
    if (!rep && c >= 0x80) {
      // From 0xA0 up the code equals the Unicode number. So 0x80 becomes &#x20AC;, 0xE9 becomes
      // &#xE9; and 0x81, which has no character, becomes a question mark.
      uint32_t u = c < 0xA0 ? CP1252_80[c - 0x80] : c;
      if (u) {
        snprintf(ref, sizeof ref, "&#x%" PRIX32 ";", u);
        rep = ref;
      } else {
        rep = "?";
      }
    } else if (!rep && c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      rep = "?";
    }
    uint32_t len = rep ? static_cast<uint32_t>(strlen(rep)) : 1;
    // Stops before a replacement that would not fit whole, leaving room for the terminator, so an
    // entity is never cut in the middle.
    if (n + len >= size) break;
    if (rep)
      memcpy(out + n, rep, len);
    else
      out[n] = *in;
    n += len;
  }
  out[n] = 0;
}

static int32_t format(char* out, const arfrm_info& a, uint32_t serial) {
  // The longest replacement, such as &#x20AC;, has 8 characters, so a name of 40 needs at most 320
  // plus the terminator and is not cut.
  char name[AF_NAME_LEN * 8 + 1], crg[CRG_PN_LEN * 8 + 1], pn[SW_PN_LEN * 8 + 1], vrsn[SW_VRSN_LEN * 8 + 1];
  xml_escape(a.af_name, name, sizeof name);
  xml_escape(a.crg_pn, crg, sizeof crg);
  xml_escape(a.sw_pn, pn, sizeof pn);
  xml_escape(a.sw_vrsn, vrsn, sizeof vrsn);
  int n = snprintf(out, TEXT_SIZE,
                   "<airframe_info   info_version=\"1.00\">\r\n"
                   "    <airframe_name>%s</airframe_name>\r\n"
                   "    <unit_software_part_number>%s</unit_software_part_number>\r\n"
                   "    <unit_software_version>%s</unit_software_version>\r\n"
                   "    <cockpit_reference_guide_pn>%s</cockpit_reference_guide_pn>\r\n"
                   "    <system_id>%" PRIX32 "%08" PRIX32 "</system_id>\r\n"
                   "    <this_cards_serial_number>0x%08" PRIX32 "</this_cards_serial_number>\r\n"
                   "    <manifest>\r\n"
                   "       <system_software_part_number>%s</system_software_part_number>\r\n"
                   "       <system_software_version>%s</system_software_version>\r\n"
                   "    </manifest>\r\n"
                   "</airframe_info>",
                   name, UNIT_SW_PN, UNIT_SW_VRSN, crg, a.sys_id_hi, a.sys_id_lo, serial, pn, vrsn);
  if (n < 0) return ERR_GENERIC;
  // snprintf returns the length the full text would need; when that exceeds the buffer, the length
  // actually stored is returned.
  return n < static_cast<int>(TEXT_SIZE) ? n : static_cast<int32_t>(SYS_ARFRM_INFO_MAX);
}

static uint32_t card_serial(const char* card) {
  hwm_simdev_info info{};
  // An unknown card gets serial 0, and its file is still written.
  if (hwm_dev_info_by_path(card, &info) < 0) return 0;
  return info.serial;
}

static bool card_opts_out(const char* card) {
  char path[FIL_PATH_MAX];
  snprintf(path, sizeof path, "%s/dont_gen_airframe_info", card);
  // Only the file's presence counts, not its contents. Any failure to open it is taken as no wish
  // to opt out.
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

// Rewrites the card's file only when its first bytes differ from the text.
static void write_card(const char* card, const arfrm_info& a) {
  if (card_opts_out(card)) return;
  char path[FIL_PATH_MAX];
  snprintf(path, sizeof path, "%s/airframe_info.xml", card);
  int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
  if (h < 0) return;
  static char text[TEXT_SIZE], old[TEXT_SIZE];
  int32_t len = format(text, a, card_serial(card));
  int64_t zero = 0;
  // Asks for one byte more than the longest possible text, so a file that is too long gives a
  // different length and is rewritten.
  int32_t got = len < 0 ? -1 : FIL_vfs_read_ofst(h, old, TEXT_SIZE, &zero);
  if (len >= 0 && (got != len || memcmp(old, text, static_cast<size_t>(len)) != 0)) {
    // The offset was passed by address to the read, so it is reset to write from the start.
    zero = 0;
    // The tail of a longer old file is cut off only after the whole text was written.
    if (FIL_vfs_write_ofst(h, text, static_cast<uint32_t>(len), &zero) == len)
      FIL_vfs_truncate(h, static_cast<uint32_t>(len), 0);
  }
  FIL_vfs_close(h);
}

extern "C" void sys_arfrm_info_write(void) {
  arfrm_info a;
  gather(&a);
  for (const char* card : CARDS) write_card(card, a);
}

// The 3D fields' vertical label: the text drawn as a column of characters in a texture font.
#include "cdp_fld_3d.h"

extern "C" void cdp_fld_draw_lbl_3d(const char* text, const cdp_fld_text_spec* rec) {
  cdp_fld_draw_vert_text(text, rec);
}

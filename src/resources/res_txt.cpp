// Resource texts: the display texts of the one language by text id.
#include "res_bank.h"
#include "res_data.h"

extern "C" const char* TXT_get_string(uint16_t id) { return id < RES_TXT_CNT ? res_txt_tbl[id] : ""; }

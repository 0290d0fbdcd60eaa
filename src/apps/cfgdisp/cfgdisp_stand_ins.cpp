// Least forms of services whose owners are not built yet: the display unit's video-input count
// (the trainer's display unit has no video input).
#include "cfgdisp_shell.h"

extern "C" uint32_t hwm_usr_vid_in_count(void) { return 0; }

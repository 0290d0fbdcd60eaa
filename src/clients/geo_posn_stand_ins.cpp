// Least forms of the geodesy settings that follow the position format, until they exist: the
// datum and the position-format notice do nothing here.
#include "sys_usr_posn.h"

extern "C" void geo_notify_posn_frmt(uint8_t) {}

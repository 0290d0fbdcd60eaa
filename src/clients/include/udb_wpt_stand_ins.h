// The user-waypoint readers, now those of the user-waypoints client (udb_intf_wpt.h).
#pragma once
#include "udb_intf_wpt.h"

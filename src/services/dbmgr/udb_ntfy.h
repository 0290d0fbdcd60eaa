// The change notifications of the user database: the map task's layers, the display tasks'
// events and, for the active flight plan, the proximity task and the navigation extension data.
#pragma once
#include <cstdint>

enum : uint32_t {
  UDB_NTFY_WPT_NEW = 0,      // with the new id
  UDB_NTFY_WPT_CHNG = 1,     // with the id, or none after a reload
  UDB_NTFY_WPT_DEL = 2,      // with the id
  UDB_NTFY_RTE_CHNG = 3,     // with the route number
  UDB_NTFY_RTE_CLR = 4,      // with the route number
};

// Sends notification kind with its argument (null when none); other kinds are ignored.
void udb_ntfy_chng(uint32_t kind, const uint32_t* arg);

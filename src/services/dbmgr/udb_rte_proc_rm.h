// Removing a route's departure, arrival or approach: the procedure's legs go, except those that
// another procedure or the en-route part still needs, and its header fields are set to none.
#pragma once
#include "udb_rte.h"

void udb_rte_rm_appr(udb_rte_work* w);
void udb_rte_rm_dprt(udb_rte_work* w, uint32_t r);
void udb_rte_rm_arvl(udb_rte_work* w);

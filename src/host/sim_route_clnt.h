// The host's own build of the route and waypoint clients, as the route-file writer reads them:
// a shared library of its own (host_route_clnt), linked like a task library, so that the
// client code and the task runtime under it keep their copies to themselves.
#pragma once
#include "sim_route.h"

extern "C" {
// The route source over the active flight plan of the user database and the waypoint records,
// for one write of the route file on a task of the running kernel. Each call starts the clients
// afresh (maps the user database again and reads the aviation database's header), as the
// kernel may have been restarted since the last one.
__attribute__((visibility("default"))) const sim_route_src* sim_route_clnt_src(void);
}

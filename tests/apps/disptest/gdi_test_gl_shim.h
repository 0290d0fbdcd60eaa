// The OpenGL stand-in of the GDI TEST page's drawing entries: its page window and its pictures.
#pragma once
#include <cstdint>

// Opens the page window (window 0) of w x h pixels and makes it current; its rows, row 0 on top
// (null when OSMesa refused). Windows of an earlier open are closed.
const uint8_t* gdi_gl_shim_open(int32_t w, int32_t h);
// The page window's rows with everything drawn so far written out.
const uint8_t* gdi_gl_shim_page(void);
// Closes every window.
void gdi_gl_shim_close(void);

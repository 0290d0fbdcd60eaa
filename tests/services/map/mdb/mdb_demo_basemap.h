// The demo basemap as the map tests load it: the build's container file (DEMO_BASEMAP, which the
// test program defines) in flash region 7 of the kernel test double, its region status taken and
// the map database list built over it.
#pragma once
#include <fstream>
#include <iterator>

#include "krnl_fake.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"

// False when the container file cannot be read.
inline bool load_demo_basemap() {
  std::ifstream in(DEMO_BASEMAP, std::ios::binary);
  const kf::bytes img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (img.empty()) return false;
  mdb_img_init();
  kf::rgn_set(7, img);
  mdb_img_updt_rgn_status();
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  return true;
}

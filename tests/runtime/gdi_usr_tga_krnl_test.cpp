// TGA pictures of the system archive on the kernel, loaded by the display manager's task
// library through the runtime's loader: a run-length picture whose last packet runs past the
// image fills exactly its pixels; 16-bit and colour-mapped pictures (made by ImageMagick) are
// refused. The archive is made by 7z with AES-256 and the system archive's password.
#include "cdp_mngr_krnl_fixture.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")

}  // namespace

TEST_F(MngrOnKernel, RunLengthPictureIsCutAtItsLastPixel) {
  NEED_TOOLS();
  // 8 x 4 pixels (the drawing device keeps narrower textures in rows of 8): a raw packet of 4,
  // a run of 8, then a run of 30 of which 20 fit; bytes follow
  // that the loader must not take as pixels.
  std::ofstream(dir_ + "/mk.py") <<
      "import struct\n"
      "w,h=8,4\n"
      "hdr=bytes([0,0,10,0,0,0,0,0])+struct.pack('<HHHHBB',0,0,w,h,32,8)\n"
      "raw=bytes([0x03])+bytes(range(16))\n"
      "run1=bytes([0x80|7,10,20,30,40])\n"
      "run2=bytes([0x80|29,50,60,70,80])\n"
      "open('odom_alt.tga_crc','wb').write(hdr+raw+run1+run2+bytes([0x81,1,2,3,4]*4))\n"
      "want=bytes(range(16))+bytes([10,20,30,40])*8+bytes([50,60,70,80])*20\n"
      "open('want.bin','wb').write(want)\n";
  sh("/usr/bin/python3 mk.py");
  sh("convert -size 4x4 xc:'#336699' -alpha on pic.png && convert pic.png -depth 5 -define tga:bits-per-pixel=16 "
     "tga:odom_spd.tga_crc && convert pic.png -type Palette -compress None tga:vnav.tga_crc");
  ASSERT_NE(uint8_t(host_read(dir_ + "/odom_spd.tga_crc")[16]), 32);
  ASSERT_NE(host_read(dir_ + "/vnav.tga_crc")[1], 0) << "a colour-mapped picture";
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) +
     " s.tkz odom_alt.tga_crc odom_spd.tga_crc vnav.tga_crc");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 27), 1);
  EXPECT_EQ(loaded(store, 28), 0) << "16 bits per pixel";
  EXPECT_EQ(loaded(store, 8), 0) << "colour-mapped";
  const gdi_tex_slot* t = texture(store, 27);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  EXPECT_EQ(t->width, 8);
  EXPECT_EQ(t->height, 4);
  const std::string want = host_read(dir_ + "/want.bin");
  ASSERT_EQ(want.size(), 128u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->pixels), want.size()), want);
}

// A picture with a side above 2048 is not uploaded, however few its bytes, and so its texture
// is not marked loaded; a side of 2048 is.
TEST_F(MngrOnKernel, PictureWithASideAbove2048IsNotLoaded) {
  NEED_TOOLS();
  std::ofstream(dir_ + "/mk.py") <<
      "import struct\n"
      "def tga(name,w,h):\n"
      "  hdr=bytes([0,0,2,0,0,0,0,0])+struct.pack('<HHHHBB',0,0,w,h,32,8)\n"
      "  open(name,'wb').write(hdr+bytes([7,8,9,255])*(w*h))\n"
      "tga('vnav.tga_crc',4096,1)\n"
      "tga('odom_spd.tga_crc',1,2049)\n"
      "tga('odom_alt.tga_crc',2048,1)\n";
  sh("/usr/bin/python3 mk.py");
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) +
     " s.tkz odom_alt.tga_crc odom_spd.tga_crc vnav.tga_crc");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 8), 0) << "4096 x 1";
  EXPECT_EQ(loaded(store, 28), 0) << "1 x 2049";
  EXPECT_EQ(loaded(store, 27), 1) << "2048 x 1";
  const gdi_tex_slot* t = texture(store, 27);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 2048);
  for (uint32_t slot : {8u, 28u}) {
    const gdi_tex_slot* r = texture(store, slot);
    EXPECT_TRUE(!r || !r->has_pixels) << slot;
  }
}

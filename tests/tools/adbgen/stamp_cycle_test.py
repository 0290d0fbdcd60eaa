#!/usr/bin/env python3
"""stamp_cycle.py on the committed demo aviation database: the copy's cycle record names the
28-day cycle in which SOURCE_DATE_EPOCH's day lies (its number, its first day and the next
cycle's first day), its CRC register holds over the changed file, every other byte (the third
date among them) is the database's own, two runs on one day give the same file, and a run that
would write the same bytes leaves the file as it was.

Usage: stamp_cycle_test.py <stamp_cycle.py> <avtn_db.bin>
"""
import datetime
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPT, DB = sys.argv[1], sys.argv[2]


def epoch_of(day):
    return str(int(datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc).timestamp()))


class StampCycle(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stamp_cycle_test_")
        with open(DB, "rb") as f:
            self.db = f.read()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def stamp(self, day, name="out.bin"):
        out = os.path.join(self.dir, name)
        env = dict(os.environ, SOURCE_DATE_EPOCH=epoch_of(day))
        subprocess.run([sys.executable, SCRIPT, DB, out], env=env, check=True)
        with open(out, "rb") as f:
            return out, f.read()

    def test_the_cycle_of_the_build_day(self):
        d = datetime.date
        # (build day, cycle number, first day, expiry day): a cycle's first and last days, a year's
        # first cycle, a cycle across the new year and the last of a year of fourteen.
        cases = [(d(2026, 1, 22), 2601, d(2026, 1, 22), d(2026, 2, 19)),
                 (d(2026, 2, 18), 2601, d(2026, 1, 22), d(2026, 2, 19)),
                 (d(2026, 2, 19), 2602, d(2026, 2, 19), d(2026, 3, 19)),
                 (d(2027, 1, 2), 2613, d(2026, 12, 24), d(2027, 1, 21)),
                 (d(2027, 1, 21), 2701, d(2027, 1, 21), d(2027, 2, 18)),
                 (d(2020, 12, 31), 2014, d(2020, 12, 31), d(2021, 1, 28))]
        for day, number, first, expiry in cases:
            with self.subTest(day=day):
                _, out = self.stamp(day)
                self.assertEqual(len(out), len(self.db))
                rec = struct.unpack_from("<hBBHBBH", out, 129)
                self.assertEqual(rec[0], number)
                self.assertEqual(rec[1:4], (first.month, first.day, first.year))
                self.assertEqual(rec[4:7], (expiry.month, expiry.day, expiry.year))
                self.assertLessEqual(first, day)
                self.assertLess(day, expiry)
                self.assertEqual(out[:129], self.db[:129])
                self.assertEqual(out[139:-4], self.db[139:-4])
                self.assertEqual(struct.unpack("<I", out[-4:])[0], zlib.crc32(out[:-4]) ^ 0xFFFFFFFF)

    def test_a_day_gives_one_file_and_an_unchanged_file_is_not_written_again(self):
        day = datetime.date(2026, 5, 1)
        out, first = self.stamp(day)
        os.utime(out, (1000000, 1000000))
        _, again = self.stamp(day)
        self.assertEqual(again, first)
        self.assertEqual(os.stat(out).st_mtime, 1000000)
        _, other = self.stamp(datetime.date(2026, 6, 1))
        self.assertNotEqual(other, first)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

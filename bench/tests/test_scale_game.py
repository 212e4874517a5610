"""The scale benchmark's game has the shape it promises at every size, and
its version steps change, add and remove files (planned, not written: the
games are gigabytes)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import make_scale_game as scale  # noqa: E402

FOUR_GIB = 4 << 30


def folder_counts(files):
    counts = {}
    for path in files:
        folder = path.rsplit("/", 1)[0] if "/" in path else ""
        counts[folder] = counts.get(folder, 0) + 1
    return counts


class ScaleGameShape(unittest.TestCase):
    def test_every_size_has_the_shape_of_a_real_game(self):
        for size, (count, total, packs, flat) in scale.SIZES.items():
            with self.subTest(size=size):
                versions = dict(scale.plan(size))
                first = versions["1.0.0.1"]
                files = len(first) + scale.TOP_FILES - len(scale.flow.LIBRARIES)
                self.assertEqual(files, count)
                planned = sum(spec.size for spec in first.values())
                self.assertGreater(planned, total * 0.9)
                self.assertLess(planned, total * 1.25)
                pack_bytes = sum(spec.size for path, spec in first.items() if path.startswith("data/packs/"))
                self.assertGreater(pack_bytes, planned / 2, "most bytes in packs")
                self.assertEqual(max(folder_counts(first).values()), flat)
                self.assertTrue(any(len(path.split("/")) >= 9 for path in first), "deep paths")
                names = [path for path in first if not path.isascii()]
                self.assertGreater(len(names), count // 10)
                for path in names:
                    path.encode("gbk")  # the players' code page must spell every name

    def test_the_large_game_carries_a_pack_over_4_gib_in_a_patch(self):
        versions = dict(scale.plan("large"))
        largest = max(versions["1.0.0.1"].values(), key=lambda spec: spec.size)
        self.assertGreater(largest.size, FOUR_GIB)
        replaced = [spec for spec in versions["1.0.0.2"].values() if spec.size > FOUR_GIB]
        self.assertEqual(len(replaced), 1)
        self.assertIsNot(replaced[0], largest)
        self.assertNotEqual(replaced[0].seed, largest.seed)

    def test_each_step_changes_adds_and_removes_files(self):
        versions = list(scale.plan("small"))
        for (_, old), (version, new) in zip(versions, versions[1:]):
            with self.subTest(version=version):
                removed = old.keys() - new.keys()
                added = new.keys() - old.keys()
                changed = [path for path in old.keys() & new.keys() if old[path] is not new[path]]
                self.assertGreater(len(removed), len(old) // 25)
                self.assertGreater(len(added), len(old) // 25)
                self.assertGreater(len(changed), len(old) // 6)
                self.assertFalse(any(path.startswith("data/packs/") for path in removed), "packs are never removed")


if __name__ == "__main__":
    unittest.main()

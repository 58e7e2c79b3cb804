"""The labels of bench/compare-peers: a peer's stand-in is marked as one."""
import unittest

from peer_filters import PEERS, peer_filter


class PeerFilterTest(unittest.TestCase):
    def test_libvips_lanczos3_and_mitchell_are_stand_ins_only_when_enlarging(self):
        for ours, kernel in (("Lanczos3", "lanczos3"), ("Mitchell", "mitchell")):
            self.assertEqual(peer_filter("libvips", ours, enlarging=False), (kernel, False))
            self.assertEqual(peer_filter("libvips", ours, enlarging=True), (kernel, True))
        # Linear has an interpolator of its own.
        self.assertEqual(peer_filter("libvips", "Triangle", enlarging=True), ("linear", False))

    def test_a_marked_stand_in_stays_one_both_ways(self):
        for tool, table in PEERS:
            for ours, name in table.items():
                for enlarging in (False, True):
                    peer, stand_in = peer_filter(tool, ours, enlarging)
                    self.assertEqual(peer, name.rstrip("*"))
                    if name.endswith("*"):
                        self.assertTrue(stand_in, (tool, ours, enlarging))


if __name__ == "__main__":
    unittest.main()

"""Which filter each peer of bench/compare-peers runs for each of ours.

A peer that lacks one of our filters runs the nearest it has: a stand-in, marked
with a star in the table compare-peers prints, and never counted as the best peer.
"""

# A trailing * marks a stand-in whichever way the picture is scaled.
STB = {"Box": "1", "Triangle": "2", "Hermite": "4*", "Bell": "3*", "B-Spline": "3", "Lanczos3": "4*",
       "Mitchell": "5"}
PILLOW = {"Box": "BOX", "Triangle": "BILINEAR", "Hermite": "HAMMING*", "Bell": "BICUBIC*",
          "B-Spline": "BICUBIC*", "Lanczos3": "LANCZOS", "Mitchell": "BICUBIC*"}
IMAGEMAGICK = {"Box": "Box", "Triangle": "Triangle", "Hermite": "Hermite", "Bell": "Quadratic", "B-Spline": "Spline",
               "Lanczos3": "Lanczos", "Mitchell": "Mitchell"}
VIPS = {"Box": "nearest*", "Triangle": "linear", "Hermite": "cubic*", "Bell": "cubic*", "B-Spline": "cubic*",
        "Lanczos3": "lanczos3", "Mitchell": "mitchell"}

PEERS = [("stb", STB), ("Pillow", PILLOW), ("ImageMagick", IMAGEMAGICK), ("libvips", VIPS)]

# libvips (8.14) enlarges with an interpolator, not with the kernel asked for: the
# kernels that have no interpolator of their own give cubic's result (a 6x
# enlargement with lanczos3, mitchell and cubic writes the same file).
VIPS_KERNELS_IGNORED_WHEN_ENLARGING = {"lanczos3", "mitchell"}


def peer_filter(tool, ours, enlarging):
    """The peer's filter name for our filter, and whether it is a stand-in."""
    name = dict(PEERS)[tool][ours]
    stand_in = name.endswith("*")
    name = name.rstrip("*")
    if tool == "libvips" and enlarging and name in VIPS_KERNELS_IGNORED_WHEN_ENLARGING:
        stand_in = True
    return name, stand_in

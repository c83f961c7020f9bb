"""Rewrites a Matroska file in place as other writers leave it, for the opening benchmarks.

  matroska-edit.py void-cues FILE       its Cues turned into an EBML Void of the same length
  matroska-edit.py unknown-sizes FILE   its Segment's and every Cluster's size made unknown,
                                        as a writer killed mid-recording leaves them
"""
import sys

SEGMENT_CHILD_CUES = 0x1C53BB6B
SEGMENT_CHILD_CLUSTER = 0x1F43B675


def number(f, at, marker):
    f.seek(at)
    first = f.read(1)[0]
    length = 1
    while not first & (0x80 >> (length - 1)):
        length += 1
    value = first if marker else first & (0xFF >> length)
    for byte in f.read(length - 1):
        value = value << 8 | byte
    return value, length


def unknown(f, at, length):
    f.seek(at)
    f.write(bytes([0xFF >> (length - 1)]) + b"\xff" * (length - 1))


def segment_children(f, on_segment):
    """Yields (id, at, id length, size length, body length) of each child of the Segment."""
    size = f.seek(0, 2)
    _, id_length = number(f, 0, True)
    header, size_length = number(f, id_length, False)
    at = id_length + size_length + header
    _, id_length = number(f, at, True)
    _, size_length = number(f, at + id_length, False)
    on_segment(at, id_length, size_length)
    at += id_length + size_length
    while at < size:
        element, id_length = number(f, at, True)
        length, size_length = number(f, at + id_length, False)
        yield element, at, id_length, size_length, length
        at += id_length + size_length + length


def void_cues(f):
    for element, at, id_length, size_length, length in segment_children(f, lambda *_: None):
        if element == SEGMENT_CHILD_CUES:
            whole = id_length + size_length + length
            f.seek(at)
            f.write(b"\xec\x01" + (whole - 9).to_bytes(7, "big") + bytes(whole - 9))


def unknown_sizes(f):
    def segment(at, id_length, size_length):
        unknown(f, at + id_length, size_length)

    for element, at, id_length, size_length, _ in segment_children(f, segment):
        if element == SEGMENT_CHILD_CLUSTER:
            unknown(f, at + id_length, size_length)


if __name__ == "__main__":
    edits = {"void-cues": void_cues, "unknown-sizes": unknown_sizes}
    if len(sys.argv) != 3 or sys.argv[1] not in edits:
        sys.exit(__doc__)
    with open(sys.argv[2], "r+b") as file:
        edits[sys.argv[1]](file)

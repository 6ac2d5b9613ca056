#!/usr/bin/python3
"""Make a fuzz input call one export whatever exports are active.

    tests/fuzz/select_export.py FILE EXPORT

An input's last byte is its call count and the two before the failure
injection byte are the first call's selector (FuzzedDataProvider reads
integers from the end, high byte first). The input is rewritten in place to
make that one call, with the selector set to the export's name hash, so a
finding of a family campaign whose first call is the failing one replays in
the all-export run. The hash is FuzzNameHash of fuzz_common.h.
"""
import sys


def name_hash(name):
    h = 2166136261
    for ch in name.encode():
        h ^= ch
        h = (h * 16777619) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFFFF


def main():
    path, export = sys.argv[1], sys.argv[2]
    data = bytearray(open(path, "rb").read())
    if len(data) < 4:
        sys.exit("input too short to hold a call")
    value = name_hash(export)
    data[-1] = 0  # one call
    data[-3] = value >> 8
    data[-4] = value & 0xFF
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Compares two decks part by part after inflating: same part names, same bytes.

Usage: compare_decks.py A.pptx B.pptx   (status 0 when every part is the same)
"""
import sys
import zipfile


def parts(path):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            sys.exit(f"{path}: entry {bad} fails its CRC")
        return {i.filename: z.read(i) for i in z.infolist()}


def main():
    a, b = parts(sys.argv[1]), parts(sys.argv[2])
    problems = [f"only in {sys.argv[1]}: {n}" for n in sorted(a.keys() - b.keys())]
    problems += [f"only in {sys.argv[2]}: {n}" for n in sorted(b.keys() - a.keys())]
    problems += [f"differs: {n}" for n in sorted(a.keys() & b.keys()) if a[n] != b[n]]
    for p in problems:
        print(p)
    print(f"{len(a)} parts, {sum(map(len, a.values()))} bytes: "
          + ("the same" if not problems else f"{len(problems)} differences"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

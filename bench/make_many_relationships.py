#!/usr/bin/python3
"""Writes a copy of a template whose fortnight slide (slide 2) relates N more pictures, each a
part of its own, to time copies of a slide with many relationships.

Usage: make_many_relationships.py TEMPLATE.pptx OUT.pptx N
"""
import sys
import zipfile

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"


def main():
    source, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as w:
        picture = z.read("ppt/media/image1.png")
        for info in z.infolist():
            data = z.read(info)
            if info.filename == "ppt/slides/_rels/slide2.xml.rels":
                more = "".join(
                    f'<Relationship Id="rIdm{i}" Type="{R}" Target="../media/muitas{i}.png"/>'
                    for i in range(n))
                data = data.decode().replace("</Relationships>", more + "</Relationships>")
            w.writestr(info, data)
        for i in range(n):
            w.writestr(f"ppt/media/muitas{i}.png", picture + i.to_bytes(4, "little"))


if __name__ == "__main__":
    main()

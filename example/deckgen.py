"""Hand-written PresentationML packages: the example's template deck and the test fixture decks.

Everything here is standard library only. A deck is described as a list of slides; the fortnight
slide carries the two site-plan pictures, the title text box and the legend group at the places the
program expects them. Output is reproducible: parts are written in a fixed order with fixed
timestamps, so running a generator twice gives the same bytes.
"""

import posixpath
import struct
import zipfile
import zlib
from dataclasses import dataclass, field
from xml.sax.saxutils import escape, quoteattr

# --------------------------------------------------------------------------------------------
# Namespaces, relationship types and content types

NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main"
NS_DECL = f'xmlns:a="{NS_A}" xmlns:r="{NS_R}" xmlns:p="{NS_P}"'
XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

_RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
RT_OFFICE_DOCUMENT = _RT + "officeDocument"
RT_EXTENDED_PROPS = _RT + "extended-properties"
RT_CORE_PROPS = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"
RT_SLIDE_MASTER = _RT + "slideMaster"
RT_SLIDE_LAYOUT = _RT + "slideLayout"
RT_SLIDE = _RT + "slide"
RT_THEME = _RT + "theme"
RT_PRES_PROPS = _RT + "presProps"
RT_VIEW_PROPS = _RT + "viewProps"
RT_TABLE_STYLES = _RT + "tableStyles"
RT_IMAGE = _RT + "image"
RT_HYPERLINK = _RT + "hyperlink"
RT_NOTES_MASTER = _RT + "notesMaster"
RT_NOTES_SLIDE = _RT + "notesSlide"

_CT = "application/vnd.openxmlformats-officedocument."
CT_PRESENTATION = _CT + "presentationml.presentation.main+xml"
CT_SLIDE = _CT + "presentationml.slide+xml"
CT_SLIDE_LAYOUT = _CT + "presentationml.slideLayout+xml"
CT_SLIDE_MASTER = _CT + "presentationml.slideMaster+xml"
CT_NOTES_MASTER = _CT + "presentationml.notesMaster+xml"
CT_NOTES_SLIDE = _CT + "presentationml.notesSlide+xml"
CT_PRES_PROPS = _CT + "presentationml.presProps+xml"
CT_VIEW_PROPS = _CT + "presentationml.viewProps+xml"
CT_TABLE_STYLES = _CT + "presentationml.tableStyles+xml"
CT_THEME = _CT + "theme+xml"
CT_EXTENDED_PROPS = _CT + "extended-properties+xml"
CT_CORE_PROPS = "application/vnd.openxmlformats-package.core-properties+xml"
CT_RELS = "application/vnd.openxmlformats-package.relationships+xml"
CT_PNG = "image/png"

SLIDE_CX, SLIDE_CY = 12192000, 6858000
NOTES_CX, NOTES_CY = 6858000, 9144000
FIXED_ZIP_TIME = (2026, 12, 1, 8, 0, 0)
FIXED_ISO_TIME = "2026-12-01T08:00:00Z"

# --------------------------------------------------------------------------------------------
# Site-plan geometry: the grid positions of the two pictures and where they sit on the slide.

IM1_COLS = [102.1, 152.3, 203.3, 253.2, 303.9, 353.7, 404.8, 455.0, 505.3, 556.4, 606.4, 657.1,
            707.2, 757.9, 808.1, 858.6, 909.4, 959.4, 1010.6, 1059.7, 1110.7, 1160.8, 1211.5,
            1262.3, 1312.4, 1363.6]                                        # columns 1..26
IM2_COLS = [83.0, 132.8, 183.7, 234.0, 284.5, 335.4, 385.2, 435.9, 486.0, 536.7, 587.0, 637.4,
            688.4, 738.3, 789.0, 839.0, 889.8, 939.8, 990.6, 1041.1, 1091.4, 1142.1,
            1192.1]                                                        # columns 26..48
ROW_LABELS = ["D", "C", "B1", "B", "A1", "A"]
IM1_ROWS = [88.8, 178.3, 237.7, 305.3, 359.2, 434.9]
IM2_ROWS = [72.5, 161.5, 221.5, 288.5, 342.5, 418.5]

PLAN = {
    "im1": {"size": (1442, 500), "cols": IM1_COLS, "first_col": 1, "rows": IM1_ROWS},
    "im2": {"size": (1267, 485), "cols": IM2_COLS, "first_col": 26, "rows": IM2_ROWS},
}
IM1_OFF, IM1_EXT = (16846, 989588), (8200608, 2841514)
IM2_OFF, IM2_EXT = (4073548, 3846576), (8118452, 3006806)
IM2_SRC_RECT = {"t": "3246", "b": "1"}  # 0.03246 and 0.00001 of the height, in 1/1000 %

# Legend rows, top to bottom: the y offset of each rounded rectangle and its label.
LEGEND_ROWS = [
    (4200000, "Geotecnia - em andamento"),
    (4597600, "Geotecnia - concluido"),
    (4993578, "Superestrutura - em andamento"),
    (5381498, "Superestrutura - concluido"),
    (5802852, "Infraestrutura - em andamento"),
    (6190772, "Infraestrutura - concluido"),
]
LEGEND_RECT_X, LEGEND_RECT_CX, LEGEND_RECT_CY = 200000, 300000, 250000
LEGEND_TEXT_X, LEGEND_TEXT_CX = 600000, 3300000
LATE_LEGEND_Y = 6480000  # the late-work row, below the six, when a deck has one
TITLE_NAME = "CaixaDeTexto 5"

# --------------------------------------------------------------------------------------------
# PNG writing (palette images, 8 bits per pixel)


def png_bytes(width, height, palette, pixels):
    """Encodes `pixels` (one palette index per byte, row by row) as a palette PNG."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type None
        raw += pixels[y * width:(y + 1) * width]
    plte = b"".join(bytes(rgb) for rgb in palette)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# 3x5 glyphs for the grid labels: each string is five rows of three cells.
FONT_3X5 = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110",
}
WHITE, PAPER, GRID, INK, EDGE = 0, 1, 2, 3, 4
PLAN_PALETTE = [(255, 255, 255), (244, 241, 232), (107, 123, 140), (51, 65, 79), (43, 53, 64)]


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.pix = bytearray(width * height)

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0 <= x < x1, y0 <= y < y1, clipped to the canvas."""
        x0, x1 = max(0, x0), min(self.w, x1)
        for y in range(max(0, y0), min(self.h, y1)):
            if x1 > x0:
                self.pix[y * self.w + x0:y * self.w + x1] = bytes([colour]) * (x1 - x0)

    def text(self, x, y, s, colour, scale):
        for ch in s:
            glyph = FONT_3X5[ch]
            for i, cell in enumerate(glyph):
                if cell == "1":
                    gx, gy = x + (i % 3) * scale, y + (i // 3) * scale
                    self.rect(gx, gy, gx + scale, gy + scale, colour)
            x += 4 * scale

    @staticmethod
    def text_width(s, scale):
        return (4 * len(s) - 1) * scale


def plan_picture(img, scale=1.0, labels=True):
    """A drawing of one site-plan picture: its grid lines at the grid's pixel positions.

    At scale 1 the picture has the real pixel size (1442x500 for im1, 1267x485 for im2) and the
    lines lie on the grid positions the program maps; smaller scales give tiny stand-ins.
    """
    geo = PLAN[img]
    w, h = (max(1, round(v * scale)) for v in geo["size"])
    xs = [round(c * scale) for c in geo["cols"]]
    ys = [round(r * scale) for r in geo["rows"]]
    line = max(1, round(2 * scale))
    pad = max(1, round(12 * scale))
    c = Canvas(w, h)
    c.rect(xs[0] - pad, ys[0] - pad, xs[-1] + pad + 1, ys[-1] + pad + 1, EDGE)
    c.rect(xs[0] - pad + line, ys[0] - pad + line, xs[-1] + pad + 1 - line,
           ys[-1] + pad + 1 - line, PAPER)
    for x in xs:
        c.rect(x - line // 2, ys[0] - pad, x - line // 2 + line, ys[-1] + pad, GRID)
    for y in ys:
        c.rect(xs[0] - pad, y - line // 2, xs[-1] + pad, y - line // 2 + line, GRID)
    if labels:
        k = max(1, round(3 * scale))
        for n, x in enumerate(xs, start=geo["first_col"]):
            s = str(n)
            c.text(x - Canvas.text_width(s, k) // 2, ys[0] - pad - 7 * k, s, INK, k)
        for label, y in zip(ROW_LABELS, ys):
            c.text(xs[0] - pad - 3 * k - Canvas.text_width(label, k), y - 5 * k // 2, label, INK,
                   k)
    return png_bytes(w, h, PLAN_PALETTE, c.pix)


# --------------------------------------------------------------------------------------------
# Packaging: parts, relationships, content types, the zip file


@dataclass
class Rel:
    rid: str
    rel_type: str
    target: str      # part name for internal targets, URI for external ones
    external: bool = False


@dataclass
class Package:
    parts: dict = field(default_factory=dict)   # part name -> (content type, bytes)
    rels: dict = field(default_factory=dict)    # source part name ("" = package) -> [Rel]

    def add(self, name, content_type, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.parts[name] = (content_type, data)

    def relate(self, source, rel_type, target, external=False):
        """Adds a relationship from `source` and returns its id (rId1, rId2, ... per source)."""
        rels = self.rels.setdefault(source, [])
        rid = f"rId{len(rels) + 1}"
        rels.append(Rel(rid, rel_type, target, external))
        return rid

    def rels_xml(self, source):
        base = posixpath.dirname(source)
        out = [XML_DECL, '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
               'relationships">']
        for rel in self.rels[source]:
            if rel.external:
                out.append(f'<Relationship Id="{rel.rid}" Type="{rel.rel_type}" '
                           f'Target={quoteattr(rel.target)} TargetMode="External"/>')
            else:
                target = posixpath.relpath(rel.target, base) if base else rel.target
                out.append(f'<Relationship Id="{rel.rid}" Type="{rel.rel_type}" '
                           f'Target="{target}"/>')
        out.append("</Relationships>")
        return "".join(out).encode("utf-8")

    def content_types_xml(self):
        out = [XML_DECL, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
               'content-types">',
               f'<Default Extension="rels" ContentType="{CT_RELS}"/>',
               '<Default Extension="xml" ContentType="application/xml"/>']
        if any(ct == CT_PNG for ct, _ in self.parts.values()):
            out.append(f'<Default Extension="png" ContentType="{CT_PNG}"/>')
        for name, (ct, _) in self.parts.items():
            if ct != CT_PNG:
                out.append(f'<Override PartName="/{name}" ContentType="{ct}"/>')
        out.append("</Types>")
        return "".join(out).encode("utf-8")

    def write(self, path):
        def rels_name(source):
            d, b = posixpath.split(source)
            return posixpath.join(d, "_rels", b + ".rels")

        entries = [("[Content_Types].xml", self.content_types_xml()),
                   ("_rels/.rels", self.rels_xml(""))]
        for name, (_, data) in self.parts.items():
            entries.append((name, data))
            if name in self.rels:
                entries.append((rels_name(name), self.rels_xml(name)))
        with zipfile.ZipFile(path, "w") as zf:
            for name, data in entries:
                info = zipfile.ZipInfo(name, date_time=FIXED_ZIP_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o644 << 16
                zf.writestr(info, data, compresslevel=9)


# --------------------------------------------------------------------------------------------
# Markup building blocks


def xfrm(x, y, cx, cy, tag="a:xfrm"):
    return f'<{tag}><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></{tag}>'


def group_xfrm(x, y, cx, cy):
    """A group transform with identity child coordinates (chOff = off, chExt = ext)."""
    return (f'<a:xfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/>'
            f'<a:chOff x="{x}" y="{y}"/><a:chExt cx="{cx}" cy="{cy}"/></a:xfrm>')


def srgb(hex_colour):
    return f'<a:solidFill><a:srgbClr val="{hex_colour}"/></a:solidFill>'


def run(text, sz=1800, bold=False, colour="1F2A36", extra=""):
    b = ' b="1"' if bold else ""
    return (f'<a:r><a:rPr lang="pt-BR" sz="{sz}"{b} dirty="0">{srgb(colour)}'
            f'<a:latin typeface="Calibri"/>{extra}</a:rPr><a:t>{escape(text)}</a:t></a:r>')


def paragraph(runs, algn=None, end_sz=1800):
    ppr = f'<a:pPr algn="{algn}"/>' if algn else ""
    return f'<a:p>{ppr}{"".join(runs)}<a:endParaRPr lang="pt-BR" sz="{end_sz}" dirty="0"/></a:p>'


def text_box(sid, name, x, y, cx, cy, paragraphs, anchor="t", hlink_rid=None, wrap="square"):
    """A text box shape (p:sp with txBox="1"), no fill, no outline."""
    hlink = f'<a:hlinkClick r:id="{hlink_rid}"/>' if hlink_rid else ""
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{sid}" name="{escape(name)}">{hlink}</p:cNvPr>'
            f'<p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>'
            f'<p:spPr>{xfrm(x, y, cx, cy)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
            f'<a:noFill/></p:spPr>'
            f'<p:txBody><a:bodyPr wrap="{wrap}" lIns="91440" tIns="0" rIns="91440" bIns="0" '
            f'rtlCol="0" anchor="{anchor}"><a:noAutofit/></a:bodyPr><a:lstStyle/>'
            f'{"".join(paragraphs)}</p:txBody></p:sp>')


def placeholder(sid, name, ph_type, paragraphs, pos=None, idx=None, anchor=None):
    """A placeholder shape; without `pos` it takes its position from its layout, and with
    `paragraphs` None it has no text body (a slide-image placeholder)."""
    idx_attr = f' idx="{idx}"' if idx is not None else ""
    sppr = f"<p:spPr>{xfrm(*pos)}</p:spPr>" if pos else "<p:spPr/>"
    body = f'<a:bodyPr anchor="{anchor}"/>' if anchor else "<a:bodyPr/>"
    txbody = (f'<p:txBody>{body}<a:lstStyle/>{"".join(paragraphs)}</p:txBody>'
              if paragraphs is not None else "")
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{sid}" name="{escape(name)}"/>'
            f'<p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>'
            f'<p:nvPr><p:ph type="{ph_type}"{idx_attr}/></p:nvPr></p:nvSpPr>{sppr}'
            f'{txbody}</p:sp>')


def picture(sid, name, rid, x, y, cx, cy, src_rect=None, descr=""):
    crop = ""
    if src_rect:
        crop = "<a:srcRect " + " ".join(f'{k}="{v}"' for k, v in src_rect.items()) + "/>"
    return (f'<p:pic><p:nvPicPr><p:cNvPr id="{sid}" name="{escape(name)}" '
            f'descr={quoteattr(descr)}/><p:cNvPicPr><a:picLocks noChangeAspect="1"/>'
            f'</p:cNvPicPr><p:nvPr/></p:nvPicPr>'
            f'<p:blipFill><a:blip r:embed="{rid}"/>{crop}<a:stretch><a:fillRect/></a:stretch>'
            f'</p:blipFill><p:spPr>{xfrm(x, y, cx, cy)}<a:prstGeom prst="rect"><a:avLst/>'
            f'</a:prstGeom></p:spPr></p:pic>')


def round_rect(sid, name, x, y, cx, cy, fill="BFBFBF", line="7F7F7F"):
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{sid}" name="{escape(name)}"/><p:cNvSpPr/><p:nvPr/>'
            f'</p:nvSpPr><p:spPr>{xfrm(x, y, cx, cy)}'
            f'<a:prstGeom prst="roundRect"><a:avLst/></a:prstGeom>{srgb(fill)}'
            f'<a:ln w="9525">{srgb(line)}</a:ln></p:spPr>'
            f'<p:txBody><a:bodyPr rtlCol="0" anchor="ctr"/><a:lstStyle/>'
            f'<a:p><a:endParaRPr lang="pt-BR" sz="1200" dirty="0"/></a:p></p:txBody></p:sp>')


def group(sid, name, x, y, cx, cy, children):
    return (f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{sid}" name="{escape(name)}"/><p:cNvGrpSpPr/>'
            f'<p:nvPr/></p:nvGrpSpPr><p:grpSpPr>{group_xfrm(x, y, cx, cy)}</p:grpSpPr>'
            f'{"".join(children)}</p:grpSp>')


def sp_tree(shapes, ext_lst=""):
    return ('<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/>'
            '</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/>'
            '<a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>'
            f'{"".join(shapes)}{ext_lst}</p:spTree>')


def slide_xml(shapes, ext_lst=""):
    return (f"{XML_DECL}<p:sld {NS_DECL}><p:cSld>{sp_tree(shapes, ext_lst)}</p:cSld>"
            "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>")


# --------------------------------------------------------------------------------------------
# Master, layouts, theme and the presentation-level parts

CLR_MAP = ('bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" '
           'accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" '
           'hlink="hlink" folHlink="folHlink"')


def theme_xml(name="Obra"):
    colours = [("dk1", '<a:sysClr val="windowText" lastClr="000000"/>'),
               ("lt1", '<a:sysClr val="window" lastClr="FFFFFF"/>'),
               ("dk2", '<a:srgbClr val="1F2A36"/>'), ("lt2", '<a:srgbClr val="E8E6E0"/>'),
               ("accent1", '<a:srgbClr val="2F6DB5"/>'), ("accent2", '<a:srgbClr val="C9862B"/>'),
               ("accent3", '<a:srgbClr val="3C8D3A"/>'), ("accent4", '<a:srgbClr val="7A5195"/>'),
               ("accent5", '<a:srgbClr val="3A9DA8"/>'), ("accent6", '<a:srgbClr val="B5473A"/>'),
               ("hlink", '<a:srgbClr val="0563C1"/>'), ("folHlink", '<a:srgbClr val="954F72"/>')]
    clr = "".join(f"<a:{k}>{v}</a:{k}>" for k, v in colours)

    def font(face):
        return f'<a:latin typeface="{face}"/><a:ea typeface=""/><a:cs typeface=""/>'

    ph = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    lines = "".join(f'<a:ln w="{w}" cap="flat" cmpd="sng" algn="ctr">{ph}'
                    f'<a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>'
                    for w in (6350, 12700, 19050))
    return (f'{XML_DECL}<a:theme xmlns:a="{NS_A}" name="{name}"><a:themeElements>'
            f'<a:clrScheme name="{name}">{clr}</a:clrScheme>'
            f'<a:fontScheme name="{name}"><a:majorFont>{font("Calibri Light")}</a:majorFont>'
            f'<a:minorFont>{font("Calibri")}</a:minorFont></a:fontScheme>'
            f'<a:fmtScheme name="{name}"><a:fillStyleLst>{ph * 3}</a:fillStyleLst>'
            f'<a:lnStyleLst>{lines}</a:lnStyleLst>'
            '<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>'
            '<a:effectStyle><a:effectLst/></a:effectStyle>'
            '<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>'
            f'<a:bgFillStyleLst>{ph * 3}</a:bgFillStyleLst></a:fmtScheme>'
            '</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>')


def _level_props(sz, face):
    return (f'<a:lvl1pPr algn="l"><a:buNone/><a:defRPr sz="{sz}" kern="1200">'
            f'<a:solidFill><a:schemeClr val="tx1"/></a:solidFill>'
            f'<a:latin typeface="{face}"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/>'
            '</a:defRPr></a:lvl1pPr>')


TITLE_POS = (838200, 365125, 10515600, 1325563)
BODY_POS = (838200, 1825625, 10515600, 4351338)
CTR_TITLE_POS = (1524000, 1122363, 9144000, 2387600)
SUBTITLE_POS = (1524000, 3602038, 9144000, 1655762)


def master_xml(layout_rids):
    ids = "".join(f'<p:sldLayoutId id="{2147483649 + i}" r:id="{rid}"/>'
                  for i, rid in enumerate(layout_rids))
    shapes = [placeholder(2, "Espaco Reservado para Titulo 1", "title",
                          [paragraph([run("Titulo mestre", 4400)])], pos=TITLE_POS,
                          anchor="ctr"),
              placeholder(3, "Espaco Reservado para Texto 2", "body",
                          [paragraph([run("Texto mestre", 2400)])], pos=BODY_POS, idx=1)]
    return (f'{XML_DECL}<p:sldMaster {NS_DECL}><p:cSld><p:bg><p:bgRef idx="1001">'
            f'<a:schemeClr val="bg1"/></p:bgRef></p:bg>{sp_tree(shapes)}</p:cSld>'
            f'<p:clrMap {CLR_MAP}/><p:sldLayoutIdLst>{ids}</p:sldLayoutIdLst>'
            f'<p:txStyles><p:titleStyle>{_level_props(4400, "+mj-lt")}</p:titleStyle>'
            f'<p:bodyStyle>{_level_props(2400, "+mn-lt")}</p:bodyStyle>'
            f'<p:otherStyle>{_level_props(1800, "+mn-lt")}</p:otherStyle></p:txStyles>'
            '</p:sldMaster>')


# Layout kind -> (type attribute, name, placeholder shapes)
LAYOUTS = {
    "title": ("title", "Slide de Titulo", [
        placeholder(2, "Titulo 1", "ctrTitle", [paragraph([run("Titulo", 4400)], "ctr")],
                    pos=CTR_TITLE_POS, anchor="b"),
        placeholder(3, "Subtitulo 2", "subTitle", [paragraph([run("Subtitulo", 2400)], "ctr")],
                    pos=SUBTITLE_POS, idx=1)]),
    "titleOnly": ("titleOnly", "Somente Titulo", [
        placeholder(2, "Titulo 1", "title", [paragraph([run("Titulo", 4400)])])]),
    "blank": ("blank", "Em Branco", []),
}
LAYOUT_ORDER = ["title", "titleOnly", "blank"]


def layout_xml(kind):
    ltype, name, shapes = LAYOUTS[kind]
    return (f'{XML_DECL}<p:sldLayout {NS_DECL} type="{ltype}" preserve="1">'
            f'<p:cSld name="{name}">{sp_tree(shapes)}</p:cSld>'
            '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>')


def notes_master_xml():
    shapes = [placeholder(2, "Espaco Reservado para Imagem de Slide 1", "sldImg", None,
                          pos=(1143000, 685800, 4572000, 2571750), idx=2),
              placeholder(3, "Espaco Reservado para Anotacoes 2", "body",
                          [paragraph([run("Anotacoes", 1200)])],
                          pos=(685800, 3429000, 5486400, 4114800), idx=3)]
    return (f'{XML_DECL}<p:notesMaster {NS_DECL}><p:cSld><p:bg><p:bgRef idx="1001">'
            f'<a:schemeClr val="bg1"/></p:bgRef></p:bg>{sp_tree(shapes)}</p:cSld>'
            f'<p:clrMap {CLR_MAP}/></p:notesMaster>')


def notes_slide_xml(text):
    shapes = [placeholder(2, "Espaco Reservado para Imagem de Slide 1", "sldImg", None),
              placeholder(3, "Espaco Reservado para Anotacoes 2", "body",
                          [paragraph([run(text, 1200)])], idx=1)]
    return (f"{XML_DECL}<p:notes {NS_DECL}><p:cSld>{sp_tree(shapes)}</p:cSld>"
            "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>")


def presentation_xml(master_rid, slide_rids, notes_master_rid=None):
    notes = (f'<p:notesMasterIdLst><p:notesMasterId r:id="{notes_master_rid}"/>'
             '</p:notesMasterIdLst>') if notes_master_rid else ""
    sld_ids = "".join(f'<p:sldId id="{256 + i}" r:id="{rid}"/>' for i, rid in enumerate(slide_rids))
    return (f'{XML_DECL}<p:presentation {NS_DECL} saveSubsetFonts="1">'
            f'<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="{master_rid}"/>'
            f'</p:sldMasterIdLst>{notes}<p:sldIdLst>{sld_ids}</p:sldIdLst>'
            f'<p:sldSz cx="{SLIDE_CX}" cy="{SLIDE_CY}"/><p:notesSz cx="{NOTES_CX}" cy="{NOTES_CY}"/>'
            f'<p:defaultTextStyle>{_level_props(1800, "+mn-lt")}</p:defaultTextStyle>'
            '</p:presentation>')


PRES_PROPS_XML = f"{XML_DECL}<p:presentationPr {NS_DECL}/>"
VIEW_PROPS_XML = (f'{XML_DECL}<p:viewPr {NS_DECL}><p:normalViewPr><p:restoredLeft sz="15620"/>'
                  '<p:restoredTop sz="94660"/></p:normalViewPr>'
                  '<p:gridSpacing cx="72008" cy="72008"/></p:viewPr>')
TABLE_STYLES_XML = (f'{XML_DECL}<a:tblStyleLst xmlns:a="{NS_A}" '
                    'def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"/>')


def app_xml(n_slides, n_notes):
    return (f'{XML_DECL}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/'
            'extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/'
            'docPropsVTypes"><Application>deckgen.py</Application>'
            f'<PresentationFormat>Widescreen</PresentationFormat><Slides>{n_slides}</Slides>'
            f'<Notes>{n_notes}</Notes><HiddenSlides>0</HiddenSlides></Properties>')


def core_xml(title):
    return (f'{XML_DECL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/'
            '2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" '
            'xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/'
            f'XMLSchema-instance"><dc:title>{escape(title)}</dc:title>'
            '<dc:creator>Planejamento</dc:creator><cp:lastModifiedBy>Planejamento'
            f'</cp:lastModifiedBy><cp:revision>1</cp:revision>'
            f'<dcterms:created xsi:type="dcterms:W3CDTF">{FIXED_ISO_TIME}</dcterms:created>'
            f'<dcterms:modified xsi:type="dcterms:W3CDTF">{FIXED_ISO_TIME}</dcterms:modified>'
            '</cp:coreProperties>')


# --------------------------------------------------------------------------------------------
# The slides


@dataclass
class PlanImage:
    """A site-plan picture of the fortnight slide: its shape name, PNG bytes and placement (the
    slide rectangle of its visible part, and what is cropped off each edge, in 1/1000 %)."""
    name: str
    png: bytes
    off: tuple
    ext: tuple
    src_rect: dict = None
    descr: str = ""


@dataclass
class Fortnight:
    """Options of the fortnight slide. The defaults give the example's slide."""
    title_name: str = TITLE_NAME
    # The site-plan pictures, in place of the example's two (every Fortnight slide of a deck
    # shows the same ones).
    plan: list = None
    layout: str = "blank"
    # Adds a top-level group that holds a text box named "CaixaDeTexto 5".
    title_in_group: bool = False
    # Adds a text box whose click goes to this external address.
    hyperlink: str = ""
    # Adds a group holding a small copy of picture 1, through a second relationship.
    grouped_picture: bool = False
    # Adds a p:extLst as the last child of the shape tree.
    tree_ext_lst: bool = False
    # Adds a notes slide with this text.
    notes: str = ""
    # Moves the legend down by this many EMU, off the places the program knows it by.
    legend_shift: int = 0
    # Adds a seventh legend row for late work, its rectangle named so (in the late colours).
    late_legend: str = ""


@dataclass
class TextSlide:
    """A slide on the title layout showing one title (cover, closing and extra slides)."""
    title: str
    subtitle: str = ""


def legend_group(sid, shift=0, late_legend=""):
    """The legend: six grey rounded rectangles and their labels in one group, `shift` EMU lower
    than the example's, and a seventh row for late work, its rectangle named `late_legend`, when
    that is given."""
    children = []
    next_id = sid + 1
    rows = [(y + shift, label) for y, label in LEGEND_ROWS]
    for k, (y, label) in enumerate(rows, start=1):
        children.append(round_rect(next_id, f"Rounded Rectangle {k}", LEGEND_RECT_X, y,
                                   LEGEND_RECT_CX, LEGEND_RECT_CY))
        children.append(text_box(next_id + 1, f"Texto Legenda {k}", LEGEND_TEXT_X, y,
                                 LEGEND_TEXT_CX, LEGEND_RECT_CY,
                                 [paragraph([run(label, 1400)], end_sz=1400)], anchor="ctr"))
        next_id += 2
    last_y = rows[-1][0]
    if late_legend:
        last_y = LATE_LEGEND_Y + shift
        children.append(round_rect(next_id, late_legend, LEGEND_RECT_X, last_y, LEGEND_RECT_CX,
                                   LEGEND_RECT_CY, fill="D7263D", line="7A0F1E"))
        children.append(text_box(next_id + 1, "Texto Legenda Atrasado", LEGEND_TEXT_X, last_y,
                                 LEGEND_TEXT_CX, LEGEND_RECT_CY,
                                 [paragraph([run("Atrasado", 1400)], end_sz=1400)],
                                 anchor="ctr"))
        next_id += 2
    x0, y0 = LEGEND_RECT_X, rows[0][0]
    cx = LEGEND_TEXT_X + LEGEND_TEXT_CX - x0
    cy = last_y + LEGEND_RECT_CY - y0
    return group(sid, "Legenda", x0, y0, cx, cy, children), next_id


def fortnight_shapes(opts, rid_im1, rid_im2, rid_thumb=None, rid_link=None, plan_rids=()):
    if opts.plan:
        shapes = [picture(2 + i, p.name, rid, *p.off, *p.ext, src_rect=p.src_rect, descr=p.descr)
                  for i, (p, rid) in enumerate(zip(opts.plan, plan_rids))]
    else:
        shapes = [
            picture(2, "Planta 1", rid_im1, *IM1_OFF, *IM1_EXT, descr="Planta - eixos 1 a 26"),
            picture(3, "Planta 2", rid_im2, *IM2_OFF, *IM2_EXT, src_rect=IM2_SRC_RECT,
                    descr="Planta - eixos 26 a 48"),
        ]
    shapes += [
        text_box(6, opts.title_name, 16846, 250000, 9200000, 600000,
                 [paragraph([run("Acompanhamento ", 2200, bold=True, colour="1F2A36"),
                             run("Quinzena XX (dd/mm/aaaa a dd/mm/aaaa)", 2200,
                                 colour="2F6DB5")], end_sz=2200)], anchor="ctr", wrap="none"),
    ]
    legend, next_id = legend_group(7, opts.legend_shift, opts.late_legend)
    shapes.append(legend)
    if opts.title_in_group:
        inner = text_box(next_id + 1, TITLE_NAME, 9300000, 250000, 2700000, 600000,
                         [paragraph([run("Quinzena XX", 2000, colour="7F7F7F")])], anchor="ctr")
        shapes.append(group(next_id, "Grupo Titulo", 9300000, 250000, 2700000, 600000, [inner]))
        next_id += 2
    if opts.hyperlink:
        link_run = run("Projeto", 1400, colour="0563C1",
                       extra=f'<a:hlinkClick r:id="{rid_link}"/>')
        shapes.append(text_box(next_id, "Link Projeto", 9300000, 300000, 1600000, 400000,
                               [paragraph([link_run], end_sz=1400)], anchor="ctr",
                               hlink_rid=rid_link))
        next_id += 1
    if opts.grouped_picture:
        thumb = picture(next_id + 1, "Miniatura", rid_thumb, 11000000, 250000, 1000000, 346500,
                        descr="Miniatura da planta")
        shapes.append(group(next_id, "Grupo Miniatura", 11000000, 250000, 1000000, 346500,
                            [thumb]))
        next_id += 2
    ext_lst = ""
    if opts.tree_ext_lst:
        ext_lst = ('<p:extLst><p:ext uri="{BB962C8B-B14F-4D97-AF65-F5344CB8AC3E}">'
                   '<p14:creationId xmlns:p14="http://schemas.microsoft.com/office/powerpoint/'
                   '2010/main" val="3141592653"/></p:ext></p:extLst>')
    return shapes, ext_lst


def text_slide_shapes(s):
    shapes = [placeholder(2, "Titulo 1", "ctrTitle", [paragraph([run(s.title, 4400, True)],
                                                                "ctr", 4400)])]
    if s.subtitle:
        shapes.append(placeholder(3, "Subtitulo 2", "subTitle",
                                  [paragraph([run(s.subtitle, 2400, colour="595959")], "ctr",
                                             2400)], idx=1))
    return shapes


# --------------------------------------------------------------------------------------------
# Whole deck


def build_deck(path, slides, pictures, title="Acompanhamento da obra"):
    """Writes a deck to `path`.

    `slides` is a list of TextSlide and Fortnight items, in presentation order; `pictures` is the
    pair of PNG images (im1, im2) that every Fortnight slide shows, unless its `plan` gives its
    pictures.
    """
    pkg = Package()
    pres = "ppt/presentation.xml"
    master = "ppt/slideMasters/slideMaster1.xml"
    theme = "ppt/theme/theme1.xml"
    im1, im2 = "ppt/media/image1.png", "ppt/media/image2.png"
    plan = next((s.plan for s in slides if isinstance(s, Fortnight) and s.plan), None)
    plan_media = [f"ppt/media/image{i}.png" for i in range(1, len(plan) + 1)] if plan else []
    layout_part = {k: f"ppt/slideLayouts/slideLayout{i}.xml"
                   for i, k in enumerate(LAYOUT_ORDER, start=1)}
    has_notes = any(isinstance(s, Fortnight) and s.notes for s in slides)

    pkg.relate("", RT_OFFICE_DOCUMENT, pres)
    pkg.relate("", RT_CORE_PROPS, "docProps/core.xml")
    pkg.relate("", RT_EXTENDED_PROPS, "docProps/app.xml")

    master_rid = pkg.relate(pres, RT_SLIDE_MASTER, master)
    slide_parts = [f"ppt/slides/slide{i}.xml" for i in range(1, len(slides) + 1)]
    slide_rids = [pkg.relate(pres, RT_SLIDE, part) for part in slide_parts]
    notes_master = "ppt/notesMasters/notesMaster1.xml"
    notes_master_rid = pkg.relate(pres, RT_NOTES_MASTER, notes_master) if has_notes else None
    pkg.relate(pres, RT_PRES_PROPS, "ppt/presProps.xml")
    pkg.relate(pres, RT_VIEW_PROPS, "ppt/viewProps.xml")
    pkg.relate(pres, RT_THEME, theme)
    pkg.relate(pres, RT_TABLE_STYLES, "ppt/tableStyles.xml")
    pkg.add(pres, CT_PRESENTATION, presentation_xml(master_rid, slide_rids, notes_master_rid))

    layout_rids = [pkg.relate(master, RT_SLIDE_LAYOUT, layout_part[k]) for k in LAYOUT_ORDER]
    pkg.relate(master, RT_THEME, theme)

    n_notes = 0
    for part, s in zip(slide_parts, slides):
        if isinstance(s, TextSlide):
            pkg.relate(part, RT_SLIDE_LAYOUT, layout_part["title"])
            pkg.add(part, CT_SLIDE, slide_xml(text_slide_shapes(s)))
            continue
        pkg.relate(part, RT_SLIDE_LAYOUT, layout_part[s.layout])
        plan_rids = [pkg.relate(part, RT_IMAGE, m) for m in plan_media]
        rid_im1 = pkg.relate(part, RT_IMAGE, im1) if not plan else None
        rid_im2 = pkg.relate(part, RT_IMAGE, im2) if not plan else None
        rid_thumb = pkg.relate(part, RT_IMAGE, im1) if s.grouped_picture else None
        rid_link = (pkg.relate(part, RT_HYPERLINK, s.hyperlink, external=True)
                    if s.hyperlink else None)
        shapes, ext_lst = fortnight_shapes(s, rid_im1, rid_im2, rid_thumb, rid_link, plan_rids)
        pkg.add(part, CT_SLIDE, slide_xml(shapes, ext_lst))
        if s.notes:
            n_notes += 1
            notes = f"ppt/notesSlides/notesSlide{n_notes}.xml"
            pkg.relate(part, RT_NOTES_SLIDE, notes)
            pkg.relate(notes, RT_NOTES_MASTER, notes_master)
            pkg.relate(notes, RT_SLIDE, part)
            pkg.add(notes, CT_NOTES_SLIDE, notes_slide_xml(s.notes))

    pkg.add(master, CT_SLIDE_MASTER, master_xml(layout_rids))
    for k in LAYOUT_ORDER:
        pkg.relate(layout_part[k], RT_SLIDE_MASTER, master)
        pkg.add(layout_part[k], CT_SLIDE_LAYOUT, layout_xml(k))
    pkg.add(theme, CT_THEME, theme_xml())
    if has_notes:
        theme2 = "ppt/theme/theme2.xml"
        pkg.relate(notes_master, RT_THEME, theme2)
        pkg.add(notes_master, CT_NOTES_MASTER, notes_master_xml())
        pkg.add(theme2, CT_THEME, theme_xml("Anotacoes"))
    if plan:
        for m, p in zip(plan_media, plan):
            pkg.add(m, CT_PNG, p.png)
    elif any(isinstance(s, Fortnight) for s in slides):
        pkg.add(im1, CT_PNG, pictures[0])
        pkg.add(im2, CT_PNG, pictures[1])
    pkg.add("ppt/presProps.xml", CT_PRES_PROPS, PRES_PROPS_XML)
    pkg.add("ppt/viewProps.xml", CT_VIEW_PROPS, VIEW_PROPS_XML)
    pkg.add("ppt/tableStyles.xml", CT_TABLE_STYLES, TABLE_STYLES_XML)
    pkg.add("docProps/core.xml", CT_CORE_PROPS, core_xml(title))
    pkg.add("docProps/app.xml", CT_EXTENDED_PROPS, app_xml(len(slides), n_notes))
    pkg.write(path)


def example_slides(**fortnight_options):
    """The example's three slides: cover, fortnight slide, closing slide."""
    return [TextSlide("Acompanhamento da obra", "Planejamento por quinzenas"),
            Fortnight(**fortnight_options),
            TextSlide("Fim")]

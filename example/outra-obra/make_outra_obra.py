#!/usr/bin/python3
"""Writes the inputs of a second, made-up site into this folder: its three plan pictures drawn
here, cores.json with the "planta" section that describes them, planejamento.xlsx and modelo.pptx.

The site, "Conjunto Vale Verde", has a grid of columns 1 to 36 and rows N, M, L and K (top to
bottom) over three pictures: "Bloco Norte" (columns 1 to 14), "Bloco Leste" (14 to 26, its left
margin cropped away on the slide) and "Bloco Sul" (27 to 36, cropped at top and bottom).

Run with Debian's python3, python3-openpyxl and python3-pil:
    /usr/bin/python3 example/outra-obra/make_outra_obra.py
Running it again gives the same files.
"""

import io
import json
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
import deckgen  # noqa: E402
import make_example  # noqa: E402

# --------------------------------------------------------------------------------------------
# The plan: for each picture its name on the slide, its size in pixels, its grid in those pixels
# and where its visible part lies on the slide (EMU), with what is cropped off each edge (1/1000
# of a percent, as the presentation stores it).

ROWS = ["N", "M", "L", "K"]


def columns(first_x, step, count):
    return [round(first_x + step * i, 1) for i in range(count)]


PICTURES = [
    {"nome": "Bloco Norte", "size": (1180, 600), "first_col": 1,
     "cols": columns(70.5, 80.0, 14), "rows": [90.5, 230.0, 370.5, 510.0],
     "off": (150000, 1000000), "ext": (5900000, 3000000), "crop": None},
    {"nome": "Bloco Leste", "size": (1242, 600), "first_col": 14,
     "cols": columns(130.0, 88.0, 13), "rows": [95.0, 235.0, 375.0, 515.0],
     "off": (6150000, 1000000), "ext": (5900000, 3000000), "crop": {"l": "5000"}},
    {"nome": "Bloco Sul", "size": (1335, 500), "first_col": 27,
     "cols": columns(90.0, 128.0, 10), "rows": [100.0, 220.0, 340.0, 450.0],
     "off": (4200000, 4150000), "ext": (7800000, 2600000), "crop": {"t": "8000", "b": "3000"}},
]

# --------------------------------------------------------------------------------------------
# The pictures

PAPER, BUILDING, GRID, INK, MARGIN = (247, 245, 238), (221, 226, 214), (52, 78, 110), (30, 40, 52), \
    (236, 200, 200)
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size):
    try:
        return ImageFont.truetype(FONT_FILE, size)
    except OSError:
        return ImageFont.load_default()


def draw_picture(p):
    """The site plan of one block: building footprints, the grid lines with their numbers and
    labels, and a pink margin where the slide crops the picture."""
    w, h = p["size"]
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    crop = p["crop"] or {}
    if "l" in crop:
        d.rectangle([0, 0, round(int(crop["l"]) / 100000 * w) - 1, h - 1], fill=MARGIN)
    if "t" in crop:
        d.rectangle([0, 0, w - 1, round(int(crop["t"]) / 100000 * h) - 1], fill=MARGIN)
    if "b" in crop:
        d.rectangle([0, h - round(int(crop["b"]) / 100000 * h), w - 1, h - 1], fill=MARGIN)
    xs, ys = p["cols"], p["rows"]
    # Footprints: every other bay between the first and last row.
    for i in range(0, len(xs) - 1, 2):
        d.rectangle([xs[i] + 6, ys[0] + 6, xs[i + 1] - 6, ys[-1] - 6], fill=BUILDING)
    for x in xs:
        d.rectangle([round(x) - 2, ys[0] - 30, round(x) + 1, ys[-1] + 30], fill=GRID)
    for y in ys:
        d.rectangle([xs[0] - 30, round(y) - 2, xs[-1] + 30, round(y) + 1], fill=GRID)
    small = font(20)
    for n, x in enumerate(xs, start=p["first_col"]):
        d.text((x, ys[0] - 34), str(n), fill=INK, font=small, anchor="mb")
    for label, y in zip(ROWS, ys):
        d.text((xs[0] - 36, y), label, fill=INK, font=small, anchor="rm")
    d.text((w - 12, h - 12 - (round(int(crop.get("b", "0")) / 100000 * h))), p["nome"], fill=INK,
           font=font(26), anchor="rb")
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True)
    return out.getvalue()


# --------------------------------------------------------------------------------------------
# Colours file, with the plan described in "planta"

COLOURS = {
    "geotecnia": {
        "andamento": {"preenchimento": "#E9C46A", "borda": "#B08900", "alpha_preenchimento": 55},
        "concluido": {"preenchimento": "#E76F51", "borda": "#9C3D24", "alpha_preenchimento": 80},
    },
    "superestrutura": {
        "andamento": {"preenchimento": "#A8DADC", "borda": "#457B9D", "alpha_preenchimento": 60},
        "concluido": {"preenchimento": "#457B9D", "borda": "#1D3557", "alpha_preenchimento": 85},
    },
    "infraestrutura": {
        "andamento": {"preenchimento": "#B7E4C7", "borda": "#40916C", "alpha_preenchimento": 60},
        "concluido": {"preenchimento": "#40916C", "borda": "#1B4332", "alpha_preenchimento": 85},
    },
    "quinzena": {"duracao_dias": 14, "data_inicio": "2027-03-01", "numero_inicial": 1},
    "marcador_fracao": 0.35,
    "planta": {"imagens": [
        {"nome": p["nome"], "largura_px": p["size"][0], "altura_px": p["size"][1],
         "primeira_coluna": p["first_col"], "colunas_x": p["cols"],
         "linhas_y": dict(zip(ROWS, p["rows"]))}
        for p in PICTURES]},
}


def colours_text():
    """The colours file as a person would write it: lists of numbers on one line."""
    text = json.dumps(COLOURS, indent=2, ensure_ascii=False)
    text = re.sub(r"\[\s+([-0-9.,\s]+?)\s+\]",
                  lambda m: "[" + ", ".join(re.split(r",\s*", m.group(1))) + "]", text)
    return re.sub(r"\{\s+(\"[A-Z0-9]+\": [-0-9.]+(?:,\s+\"[A-Z0-9]+\": [-0-9.]+)*)\s+\}",
                  lambda m: "{" + re.sub(r",\s+", ", ", m.group(1)) + "}", text) + "\n"


# --------------------------------------------------------------------------------------------
# Planning workbook: the fortnights run from 01/03/2027, numbered from 01.

QUADRANTS = [
    # Bloco Norte
    ("1-3/N-M", ("01/03/2027", "10/03/2027"), ("11/03/2027", "24/03/2027"),
     ("25/03/2027", "14/04/2027")),
    ("4-6/N-M", ("03/03/2027", "16/03/2027"), ("17/03/2027", "02/04/2027"),
     ("05/04/2027", None)),
    ("2-5/M-L", ("08/03/2027", "26/03/2027"), ("29/03/2027", None), (None, None)),
    ("8-10/L-K", ("15/03/2027", "31/03/2027"), ("01/04/2027", "20/04/2027"), (None, None)),
    ("12-14/N-L", ("22/03/2027", None), (None, None), (None, None)),
    # Bloco Leste
    ("14-16/N-M", ("02/03/2027", "12/03/2027"), ("15/03/2027", "30/03/2027"),
     ("31/03/2027", "21/04/2027")),
    ("18-21/M-L", ("10/03/2027", "25/03/2027"), ("26/03/2027", None), (None, None)),
    ("22-26/L-K", ("29/03/2027", None), (None, None), (None, None)),
    # Bloco Sul
    ("27-29/N-M", ("04/03/2027", "18/03/2027"), ("19/03/2027", "09/04/2027"),
     ("12/04/2027", None)),
    ("30-33/M-K", ("17/03/2027", "07/04/2027"), ("08/04/2027", None), (None, None)),
    ("34-36/N-L", ("05/04/2027", None), (None, None), (None, None)),
]


def write_workbook(path):
    make_example.write_workbook(path, QUADRANTS, "Conjunto Vale Verde: planejamento por quadrante",
                                head_colour="E3EDE4", line_colour="88998A")


def main():
    with open(os.path.join(HERE, "cores.json"), "w", encoding="utf-8") as f:
        f.write(colours_text())
    write_workbook(os.path.join(HERE, "planejamento.xlsx"))
    plan = [deckgen.PlanImage(p["nome"], draw_picture(p), p["off"], p["ext"], p["crop"],
                              descr=f"Planta do {p['nome']}") for p in PICTURES]
    slides = [deckgen.TextSlide("Conjunto Vale Verde", "Acompanhamento por quinzenas"),
              deckgen.Fortnight(plan=plan),
              deckgen.TextSlide("Fim")]
    deckgen.build_deck(os.path.join(HERE, "modelo.pptx"), slides, None, title="Conjunto Vale Verde")


if __name__ == "__main__":
    main()

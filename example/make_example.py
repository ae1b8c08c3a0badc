#!/usr/bin/python3
"""Writes the example's three inputs into this folder: cores.json, planejamento.xlsx, modelo.pptx.

Run with Debian's python3 (it has openpyxl): /usr/bin/python3 example/make_example.py
The output is reproducible: running it again gives the same bytes.
"""

import datetime
import io
import json
import os
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ beside the example's inputs
sys.path.insert(0, HERE)
import deckgen  # noqa: E402

# --------------------------------------------------------------------------------------------
# Colours file

COLOURS = {
    "geotecnia": {
        "andamento": {"preenchimento": "#F2C14E", "borda": "#A67C00", "alpha_preenchimento": 60},
        "concluido": {"preenchimento": "#C9862B", "borda": "#6B4400", "alpha_preenchimento": 85},
    },
    "superestrutura": {
        "andamento": {"preenchimento": "#7FB3E6", "borda": "#2F6DB5", "alpha_preenchimento": 60},
        "concluido": {"preenchimento": "#2F6DB5", "borda": "#173A66", "alpha_preenchimento": 85},
    },
    "infraestrutura": {
        "andamento": {"preenchimento": "#8FD18B", "borda": "#3C8D3A", "alpha_preenchimento": 60},
        "concluido": {"preenchimento": "#3C8D3A", "borda": "#1E4D1D", "alpha_preenchimento": 85},
    },
    "quinzena": {"duracao_dias": 14, "data_inicio": "2026-12-14", "numero_inicial": 2},
    "marcador_fracao": 0.42,
}

# --------------------------------------------------------------------------------------------
# Planning workbook: quadrant code, then (start, end) of geotechnics, infrastructure and
# superstructure. The fortnights run 14/12/2026-27/12, 28/12-10/01/2027, 11/01-24/01,
# 25/01-07/02 and 08/02-21/02 (numbers 02 to 06); the latest date, 12/02/2027, is in the fifth.


def d(text):
    day, month, year = (int(v) for v in text.split("/"))
    return datetime.date(year, month, day)


QUADRANTS = [
    # on picture 1 (columns 1 to 26)
    ("1-2/D-C", ("14/12/2026", "22/12/2026"), ("28/12/2026", "12/01/2027"),
     ("13/01/2027", "05/02/2027")),
    ("3-4/C-B1", ("15/12/2026", "30/12/2026"), ("04/01/2027", "20/01/2027"),
     ("21/01/2027", None)),
    ("5-6/B1-B", ("16/12/2026", "08/01/2027"), ("11/01/2027", "29/01/2027"),
     ("01/02/2027", "12/02/2027")),
    ("10-11/A1-A", ("21/12/2026", "04/01/2027"), ("18/01/2027", None), (None, None)),
    ("13-12/B-B1", ("28/12/2026", "15/01/2027"), ("25/01/2027", "10/02/2027"), (None, None)),
    ("20-21/B-A1", ("11/01/2027", None), (None, None), (None, None)),
    ("25-26/C-B1", ("18/12/2026", "02/01/2027"), ("06/01/2027", "22/01/2027"),
     ("26/01/2027", "09/02/2027")),
    # on picture 2 (columns 26 to 48)
    ("26-27/D-C", ("22/12/2026", "07/01/2027"), ("12/01/2027", "02/02/2027"),
     ("03/02/2027", None)),
    ("30-31/B-A1", ("04/01/2027", "21/01/2027"), ("27/01/2027", None), (None, None)),
    ("35-36/B1-B", ("19/01/2027", "03/02/2027"), (None, None), (None, None)),
    ("40-41/A1-A", ("01/02/2027", None), (None, None), (None, None)),
    ("47-48/C-B1", (None, None), (None, None), (None, None)),
]

FIXED_TIME = datetime.datetime(2026, 12, 1, 8, 0, 0)


def write_workbook(path, quadrants=None, title="Planejamento da obra por quadrante",
                   head_colour="DDE6F0", line_colour="8899AA"):
    """Writes a planning workbook as a planner lays one out: a title, two heading rows, and from
    row 4 one row per quadrant (`quadrants`, by default the example's)."""
    quadrants = QUADRANTS if quadrants is None else quadrants
    wb = openpyxl.Workbook()
    wb.properties.creator = "Planejamento"
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME
    ws = wb.active
    ws.title = "Planejamento"

    bold = Font(bold=True)
    head_fill = PatternFill("solid", fgColor=head_colour)
    thin = Side(style="thin", color=line_colour)
    box = Border(left=thin, right=thin, top=thin, bottom=thin)
    centre = Alignment(horizontal="center", vertical="center")

    ws["A1"] = title
    ws["A1"].font = Font(bold=True, size=14)
    ws.merge_cells("A1:H1")
    for col, text in (("C2", "Geotecnia"), ("E2", "Infraestrutura"), ("G2", "Superestrutura")):
        ws[col] = text
        ws.merge_cells(f"{col}:{chr(ord(col[0]) + 1)}2")
    for i, text in enumerate(["Item", "Quadrante"] + ["Inicio", "Termino"] * 3, start=1):
        ws.cell(row=3, column=i, value=text)
    for row in ws.iter_rows(min_row=2, max_row=3, min_col=1, max_col=8):
        for cell in row:
            cell.font, cell.fill, cell.border, cell.alignment = bold, head_fill, box, centre

    for n, (code, geo, inf, sup) in enumerate(quadrants, start=1):
        r = 3 + n
        ws.cell(row=r, column=1, value=n).alignment = centre
        ws.cell(row=r, column=2, value=code).alignment = centre
        for c, text in enumerate(geo + inf + sup, start=3):
            cell = ws.cell(row=r, column=c, value=d(text) if text else None)
            cell.number_format = "dd/mm/yyyy"
            cell.alignment = centre
        for c in range(1, 9):
            ws.cell(row=r, column=c).border = box

    ws.column_dimensions["A"].width = 7
    ws.column_dimensions["B"].width = 14
    for col in "CDEFGH":
        ws.column_dimensions[col].width = 12
    ws.freeze_panes = "C4"
    wb.save(path)
    fix_zip_times(path)


def fix_zip_times(path):
    """Rewrites a zip file with fixed entry times, so the file does not change between runs."""
    with zipfile.ZipFile(path) as zin:
        entries = [(info.filename, zin.read(info)) for info in zin.infolist()]
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zout:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=deckgen.FIXED_ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            zout.writestr(info, data, compresslevel=9)
    with open(path, "wb") as f:
        f.write(buf.getvalue())


def write_inputs(folder, colours, workbook_writer, **fortnight_options):
    """Writes cores.json from `colours`, planejamento.xlsx by `workbook_writer(path)` and
    modelo.pptx, the example's template with `fortnight_options`, into `folder`."""
    with open(os.path.join(folder, "cores.json"), "w", encoding="utf-8") as f:
        json.dump(colours, f, indent=2, ensure_ascii=False)
        f.write("\n")
    workbook_writer(os.path.join(folder, "planejamento.xlsx"))
    pictures = (deckgen.plan_picture("im1"), deckgen.plan_picture("im2"))
    deckgen.build_deck(os.path.join(folder, "modelo.pptx"),
                       deckgen.example_slides(**fortnight_options), pictures)


def main():
    write_inputs(HERE, COLOURS, write_workbook)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the inputs of the example with actual dates into this folder: cores.json with the
"realizado" section, planejamento.xlsx with the actual start and end of every activity in
columns I to N beside the planned ones (C to H), and modelo.pptx, the first example's template
with a legend row for late work ("Legenda Atrasado").

The plan is the first example's; the works are looked at on 20/01/2027, in fortnight 04
(11/01/2027 to 24/01/2027). Some work was done early, some is late, and some was never planned.

Run with Debian's python3 (it has openpyxl): /usr/bin/python3 example/realizado/make_realizado.py
Running it again gives the same files.
"""

import os
import sys

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
import make_example  # noqa: E402

STATUS_DATE = "2027-01-20"
LATE_LEGEND_NAME = "Legenda Atrasado"

COLOURS = dict(make_example.COLOURS)
COLOURS["realizado"] = {
    "data_corte": STATUS_DATE,
    "primeira_coluna": "I",
    "atrasado": {"preenchimento": "#D7263D", "borda": "#7A0F1E", "alpha_preenchimento": 70},
}
# The legend by name, with its row for late work.
COLOURS["legenda"] = {
    "geotecnia": {"andamento": "Rounded Rectangle 1", "concluido": "Rounded Rectangle 2"},
    "superestrutura": {"andamento": "Rounded Rectangle 3", "concluido": "Rounded Rectangle 4"},
    "infraestrutura": {"andamento": "Rounded Rectangle 5", "concluido": "Rounded Rectangle 6"},
    "atrasado": LATE_LEGEND_NAME,
}

# Actual (start, end) of geotechnics, infrastructure and superstructure, by quadrant code; a
# quadrant not listed has none. Late on 20/01/2027: the geotechnics of 13-12/B-B1 (should be done
# by 15/01), 20-21/B-A1 (should have started 11/01) and 35-36/B1-B (19/01), the infrastructure
# of 3-4/C-B1 (should be done by 20/01) and 5-6/B1-B (should have started 11/01).
ACTUAL = {
    "1-2/D-C": (("14/12/2026", "21/12/2026"), ("28/12/2026", "14/01/2027"),
                ("15/01/2027", None)),
    "3-4/C-B1": (("15/12/2026", "02/01/2027"), ("06/01/2027", None), (None, None)),
    "5-6/B1-B": (("16/12/2026", "08/01/2027"), (None, None), (None, None)),
    # superstructure never planned here, started all the same
    "10-11/A1-A": (("21/12/2026", "04/01/2027"), ("18/01/2027", None), ("19/01/2027", None)),
    "13-12/B-B1": (("02/01/2027", None), (None, None), (None, None)),
    # infrastructure done early, superstructure started a week early
    "25-26/C-B1": (("18/12/2026", "02/01/2027"), ("06/01/2027", "18/01/2027"),
                   ("19/01/2027", None)),
    "26-27/D-C": (("22/12/2026", "07/01/2027"), ("12/01/2027", None), (None, None)),
    # geotechnics done two days early
    "30-31/B-A1": (("04/01/2027", "19/01/2027"), (None, None), (None, None)),
    # geotechnics never planned: done all the same
    "47-48/C-B1": (("05/01/2027", "15/01/2027"), (None, None), (None, None)),
}


def write_workbook(path):
    """The first example's workbook with the actual dates in columns I to N."""
    make_example.write_workbook(path)
    wb = openpyxl.load_workbook(path)
    ws = wb["Planejamento"]
    bold = Font(bold=True)
    head_fill = PatternFill("solid", fgColor="F4DADC")
    thin = Side(style="thin", color="8899AA")
    box = Border(left=thin, right=thin, top=thin, bottom=thin)
    centre = Alignment(horizontal="center", vertical="center")
    for col, text in (("I2", "Geotecnia (realizado)"), ("K2", "Infraestrutura (realizado)"),
                      ("M2", "Superestrutura (realizado)")):
        ws[col] = text
        ws.merge_cells(f"{col}:{chr(ord(col[0]) + 1)}2")
    for i, text in enumerate(["Inicio", "Termino"] * 3, start=9):
        ws.cell(row=3, column=i, value=text)
    for row in ws.iter_rows(min_row=2, max_row=3, min_col=9, max_col=14):
        for cell in row:
            cell.font, cell.fill, cell.border, cell.alignment = bold, head_fill, box, centre
    for n, (code, *_planned) in enumerate(make_example.QUADRANTS, start=1):
        r = 3 + n
        geo, inf, sup = ACTUAL.get(code, ((None, None),) * 3)
        for c, text in enumerate(geo + inf + sup, start=9):
            cell = ws.cell(row=r, column=c, value=make_example.d(text) if text else None)
            cell.number_format = "dd/mm/yyyy"
            cell.alignment = centre
            cell.border = box
    for col in "IJKLMN":
        ws.column_dimensions[col].width = 12
    wb.properties.modified = make_example.FIXED_TIME
    wb.save(path)
    make_example.fix_zip_times(path)


def main():
    make_example.write_inputs(HERE, COLOURS, write_workbook, late_legend=LATE_LEGEND_NAME)

if __name__ == "__main__":
    main()

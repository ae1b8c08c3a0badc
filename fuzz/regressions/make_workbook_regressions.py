#!/usr/bin/python3
"""Writes the planning workbooks of fuzz/regressions/workbook/ with openpyxl.

Run: /usr/bin/python3 fuzz/regressions/make_workbook_regressions.py

Each holds a quadrant code of a kind that once ended the run badly:
- codigo_coluna_enorme.xlsx: a column number beyond any 64-bit integer (its conversion
  overflowed);
- codigo_longo.xlsx: a text shaped like a code, thousands of characters long (the pattern
  matcher recursed once per character and could exhaust the stack).
Both must now end in an orderly exception.
"""

import os

import openpyxl

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbook")

CODES = {
    "codigo_coluna_enorme.xlsx": "99999999999999999999999-1/A-B",
    "codigo_longo.xlsx": "1" * 5000 + "-2/" + "A" * 5000 + "-B",
}

for name, code in CODES.items():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Planejamento"
    ws["B4"] = code
    ws["C4"] = "2026-12-15"
    wb.save(os.path.join(HERE, name))

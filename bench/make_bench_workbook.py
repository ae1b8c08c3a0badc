#!/usr/bin/python3
"""Writes a planning workbook of 10,000 quadrant rows for bench_workbook.

    /usr/bin/python3 bench/make_bench_workbook.py /tmp/bench.xlsx

The file is large and is not kept in the repository.
"""

import datetime as dt
import sys

import openpyxl

ROWS = 10_000
ROW_LABELS = ["A", "B", "C", "D", "E", "F"]


def main():
    if len(sys.argv) != 2:
        raise SystemExit("uso: make_bench_workbook.py SAIDA.xlsx")
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Planejamento"
    ws["A1"] = "Planejamento da obra"
    for col, text in zip("BCDEFGH", ["Quadrante", "Inicio geotecnia", "Fim geotecnia",
                                     "Inicio infraestrutura", "Fim infraestrutura",
                                     "Inicio superestrutura", "Fim superestrutura"]):
        ws[f"{col}2"] = text
    start = dt.datetime(2026, 1, 5)
    for i in range(ROWS):
        row = i + 4
        c1 = i % 47 + 1
        r1 = ROW_LABELS[(i // 47) % len(ROW_LABELS)]
        ws.cell(row=row, column=1, value=i + 1)
        ws.cell(row=row, column=2, value=f"{c1}-{c1 + 1}/{r1}-{r1}")
        day = start + dt.timedelta(days=i % 400)
        for k, col in enumerate(range(3, 9)):
            cell = ws.cell(row=row, column=col, value=day + dt.timedelta(days=7 * k, hours=k))
            cell.number_format = "dd/mm/yyyy hh:mm" if k % 2 else "dd/mm/yyyy"
        ws.cell(row=row, column=9, value="observacao")
    wb.save(sys.argv[1])


if __name__ == "__main__":
    main()

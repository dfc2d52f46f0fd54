#!/usr/bin/env python3
"""Reads a results workbook with openpyxl and compares it with the expected cells.

Usage: check_workbook.py WORKBOOK EXPECTED_JSON

EXPECTED_JSON: {"sheets": [name, ...], "cells": [[[row, column, kind, value], ...] per sheet]}
with kind "number", "text" or "empty". Every cell of the workbook outside the expected ones
must be empty.
"""
import json
import sys

import openpyxl


def main():
    workbook_path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    workbook = openpyxl.load_workbook(workbook_path)
    faults = []
    if workbook.sheetnames != expected["sheets"]:
        faults.append(f"sheets {workbook.sheetnames}, expected {expected['sheets']}")
    checked = 0
    for sheet, cells in zip(workbook.worksheets, expected["cells"]):
        listed = set()
        for row, column, kind, value in cells:
            listed.add((row, column))
            actual = sheet.cell(row=row, column=column).value
            where = f"{sheet.title}!R{row}C{column}"
            if kind == "empty":
                ok = actual is None
            elif kind == "number":
                ok = type(actual) in (int, float) and actual == value
            else:
                ok = type(actual) is str and actual == value
            if not ok:
                faults.append(f"{where}: {actual!r} ({type(actual).__name__}), expected {kind} {value!r}")
            checked += 1
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None and (cell.row, cell.column) not in listed:
                    faults.append(f"{sheet.title}!R{cell.row}C{cell.column}: unexpected {cell.value!r}")
    for fault in faults[:30]:
        print(fault)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print(f"{checked} cells checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())

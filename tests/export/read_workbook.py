#!/usr/bin/python3
"""Prints what a spreadsheet reader sees in a workbook, for the tests to check:
a line 'sheet<TAB>name<TAB>frozen<TAB>filter', then one line per filled cell,
'row<TAB>column<TAB>type<TAB>value<TAB>link' (type: s text, n number)."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
print("sheet\t{}\t{}\t{}".format(sheet.title, sheet.freeze_panes, sheet.auto_filter.ref))
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        link = cell.hyperlink.target if cell.hyperlink else ""
        value = str(cell.value).replace("\t", " ").replace("\n", " ")
        print("{}\t{}\t{}\t{}\t{}".format(cell.row, cell.column, cell.data_type, value, link))

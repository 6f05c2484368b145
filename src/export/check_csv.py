#!/usr/bin/env python3
"""Reads the golden CSV listings with Python's csv module, as a spreadsheet or a script
would, and checks each data field against the fixture's exact values (the .values file
beside each golden): every data row has as many fields as the caption row, and every field
is within half a unit of its last printed digit."""
import csv
import sys
from decimal import Decimal
from pathlib import Path


def half_unit(text):
    """Half a unit of the last printed digit of a number as the listing prints it."""
    mantissa, _, exponent = text.strip().lower().partition("e")
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    return Decimal(5) * Decimal(10) ** (-(decimals + 1) + (int(exponent) if exponent else 0))


def check(csv_path, values_path, caption, rows_expected=None):
    exact = [tuple(Decimal(v) for v in line.split()) for line in open(values_path)]
    with open(csv_path, newline="", encoding="cp1252") as f:
        rows = list(csv.reader(f, skipinitialspace=True))
    if caption is not None:
        start = rows.index(caption) + 2  # the caption, then one empty line
        assert rows[start - 1] == [], csv_path
    else:
        start = 0
    data = [r for r in rows[start:] if r and not r[0].startswith("Segment")]
    width = len(caption) if caption else 2
    assert len(data) == len(exact), (csv_path, len(data), len(exact))
    if rows_expected is not None:
        assert len(data) == rows_expected, (csv_path, len(data))
    for row, want in zip(data, exact):
        assert len(row) == width, (csv_path, row)
        for field, value in zip(row, want):
            got = Decimal(field)
            assert abs(got - value) <= half_unit(field), (csv_path, field, value)


def main():
    golden = Path(sys.argv[1])
    check(golden / "cv.csv", golden / "cv.values", ["Potential/V", "Current/A"])
    check(golden / "ca-numeric.csv", golden / "ca-numeric.values", None, rows_expected=300)
    print("csv listings read back within half a unit of the last digit")


if __name__ == "__main__":
    main()

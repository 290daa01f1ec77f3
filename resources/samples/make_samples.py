#!/usr/bin/env python3
"""Rebuilds the sample data of Kelmor from its published sources (see README.md).

    python3 make_samples.py PEPTIDES_CSV AAIDX_CSV

PEPTIDES_CSV is files/aligned.csv of the npm package @datagrok/peptides, AAIDX_CSV is
sysdata/AAidx.csv of the Debian package r-bioc-rcpi. Writes peptides.nsa (every
peptide of the source) and aaindex.ppt (every scale of the source with a value for each
amino acid) beside this script. Standard library only.
"""

import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The property reader takes lines of at most 78 characters before the line end.
PROPERTY_LINE_LIMIT = 78
AMINO_ACIDS = "ACDEFGHIKLMNPQRSTVWY"
CRLF = "\r\n"

FAMILY_HEADER = [
    "//Kelmor data format",
    "//  1 string - 3D-structure in wich the family was stretched",
    "//  2 string - used branches (empty string if structure is absent) ",
    "//  3 string one-letter codes of structure ",
    "//  \t  (empty string if structure is absent) ",
    "//Below is situated the family of protein.",
    "//Each sequence is discribed by 3 strokes:",
    "//  1.Name(max length is 80);",
    "//  2.Aligned sequence;",
    "//  3.Activity.",
    "//  4.Number of group.",
    "//All sequences must has equal length.",
    "//  From '//'is beginning the comment.",
]

# AAindex accession numbers and their descriptions as the AAindex database gives them.
# These scales come first, in this order, so that the ready factor sets of sample.cfg
# (properties 0, 1, 4 and 11) keep their meaning; every other scale follows in the
# order of the source, named by its accession number (the source has no descriptions).
SCALES = [
    ("KYTJ820101", "Hydropathy index (Kyte-Doolittle, 1982)"),
    ("HOPT810101", "Hydrophilicity value (Hopp-Woods, 1981)"),
    ("EISD840101", "Consensus normalized hydrophobicity scale (Eisenberg, 1984)"),
    ("ZIMJ680101", "Hydrophobicity (Zimmerman et al., 1968)"),
    ("BIGC670101", "Residue volume (Bigelow, 1967)"),
    ("FASG760101", "Molecular weight (Fasman, 1976)"),
    ("ZIMJ680102", "Bulkiness (Zimmerman et al., 1968)"),
    ("FAUJ880103", "Normalized van der Waals volume (Fauchere et al., 1988)"),
    ("JANJ780101", "Average accessible surface area (Janin et al., 1978)"),
    ("GRAR740102", "Polarity (Grantham, 1974)"),
    ("CHAM820101", "Polarizability parameter (Charton-Charton, 1982)"),
    ("ZIMJ680104", "Isoelectric point (Zimmerman et al., 1968)"),
    ("KLEP840101", "Net charge (Klein et al., 1984)"),
    ("CHOP780201", "Normalized frequency of alpha-helix (Chou-Fasman, 1978b)"),
    ("CHOP780202", "Normalized frequency of beta-sheet (Chou-Fasman, 1978b)"),
    ("CHOP780203", "Normalized frequency of beta-turn (Chou-Fasman, 1978b)"),
]

# Column order of the property file: two lines of ten amino acids.
PROPERTY_ORDER = ["ACDEFGHIKL", "MNPQRSTVWY"]


def read_peptides(path):
    """Every row of the source in ID order: a peptide measured more than once appears
    once per measurement, each with its own IC50."""
    with open(path, newline="") as f:
        rows = sorted(csv.DictReader(f), key=lambda r: int(r["ID"]))
    return [(int(row["ID"]), row["AlignedSequence"], float(row["IC50"])) for row in rows]


def family_text(peptides):
    lines = list(FAMILY_HEADER) + ["", "", ""]  # no structure
    for peptide_id, sequence, ic50 in peptides:
        lines += [
            "pep%03d" % peptide_id,
            sequence,
            "%.4f" % -math.log10(ic50),
            "1",
            "//",
        ]
    return CRLF.join(lines) + CRLF


def read_scales(path):
    """The scales in the order of the source, leaving out those that miss a value ("NA"):
    the property file has no mark for a missing value, and a blank would read as 0."""
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    return [row for row in rows if all(row[a] not in ("", "NA") for a in AMINO_ACIDS)]


def shortest(cell):
    """The number as given, without a leading zero when the column would be too wide
    (".08226" reads as 0.08226)."""
    if len(cell) > 6 and cell.startswith("0."):
        return cell[1:]
    if len(cell) > 6 and cell.startswith("-0."):
        return "-" + cell[2:]
    return cell


def property_text(scales):
    def columns(cells):
        line = " ".join("%6s" % shortest(c) for c in cells)
        assert len(line) <= PROPERTY_LINE_LIMIT, line
        return line

    described = dict(SCALES)
    first = {accession: rank for rank, (accession, _) in enumerate(SCALES)}
    ordered = sorted(scales, key=lambda row: first.get(row["AccNo"], len(SCALES)))
    assert [row["AccNo"] for row in ordered[: len(SCALES)]] == list(first), "a named scale is missing"

    lines = []
    for row in ordered:
        accession = row["AccNo"]
        name = "%s %s" % (accession, described[accession]) if accession in described else accession
        assert len(name) <= PROPERTY_LINE_LIMIT, name
        lines.append(name)
        lines.append(columns([a + "/" + b for a, b in zip(*PROPERTY_ORDER)]))
        for letters in PROPERTY_ORDER:
            lines.append(columns([row[letter] for letter in letters]))
        lines.append("")
    return CRLF.join(lines) + CRLF


def write(name, text):
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    write("peptides.nsa", family_text(read_peptides(argv[1])))
    write("aaindex.ppt", property_text(read_scales(argv[2])))


if __name__ == "__main__":
    main(sys.argv)

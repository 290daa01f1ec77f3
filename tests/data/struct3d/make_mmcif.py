#!/usr/bin/python3
"""Writes an mmCIF file from the atom records of a Protein Data Bank file.

    make_mmcif.py IN.pdb OUT.cif [--long-chains]

Every ATOM and HETATM record of the first model becomes an _atom_site row. The label chain
identifiers are deliberately not the author ones (they count the chains 'L1', 'L2', ...), so
that a reader taking the wrong one is caught; --long-chains doubles each author identifier
("A" -> "AA") to give the multi-character identifiers of large entries.
"""
import sys


def field(line, first, last):
    return line[first - 1:last].strip()


def cif_value(text):
    return text if text else "."


def main():
    source, target = sys.argv[1], sys.argv[2]
    long_chains = "--long-chains" in sys.argv[3:]
    rows = []
    label_chains = {}
    previous_chain = None
    with open(source) as pdb:
        for line in pdb:
            if line.startswith("ENDMDL"):
                break
            if not line.startswith(("ATOM  ", "HETATM")):
                continue
            line = line.rstrip("\n").ljust(80)
            chain = field(line, 22, 22)
            if chain != previous_chain:
                label_chains[len(label_chains)] = "L%d" % (len(label_chains) + 1)
                previous_chain = chain
            element = field(line, 77, 78) or field(line, 13, 14).lstrip("0123456789")[:1]
            author_chain = (chain * 2 if long_chains else chain) or "?"
            rows.append([
                line[0:6].strip(), field(line, 7, 11), element, '"%s"' % field(line, 13, 16),
                cif_value(field(line, 17, 17)), field(line, 18, 20), label_chains[len(label_chains) - 1],
                "1", ".", cif_value(field(line, 27, 27)).replace(".", "?"),
                field(line, 31, 38), field(line, 39, 46), field(line, 47, 54),
                field(line, 55, 60) or "1.00", field(line, 61, 66) or "0.00",
                field(line, 23, 26), field(line, 18, 20), author_chain, '"%s"' % field(line, 13, 16), "1",
            ])
    names = ["group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id", "label_comp_id",
             "label_asym_id", "label_entity_id", "label_seq_id", "pdbx_PDB_ins_code", "Cartn_x",
             "Cartn_y", "Cartn_z", "occupancy", "B_iso_or_equiv", "auth_seq_id", "auth_comp_id",
             "auth_asym_id", "auth_atom_id", "pdbx_PDB_model_num"]
    stem = source.rsplit("/", 1)[-1].split(".")[0].upper()
    with open(target, "w") as cif:
        cif.write("data_%s\n#\n_entry.id %s\n#\nloop_\n" % (stem, stem))
        for name in names:
            cif.write("_atom_site.%s\n" % name)
        for row in rows:
            cif.write(" ".join(row) + "\n")
        cif.write("#\n")


if __name__ == "__main__":
    main()

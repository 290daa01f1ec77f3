"""Families and structures read through the module as the program reads them."""

import os
import shutil

import numpy as np
import pytest

import kelmor
from conftest import TEST_DATA, run_batch

FORMATS = ["sample.nsa", "sample.seq", "sample.ssq", "sample.aln", "sample.ig", "sample.pir", "sample.ref"]


@pytest.mark.parametrize("name", FORMATS)
def test_every_format_reads_as_the_batch_tool_converts_it(name, tmp_path):
    path = os.path.join(TEST_DATA, "plugins", name)
    family = kelmor.read_family(path)
    assert len(family) > 0
    assert all(len(s) == len(family.sequences[0]) for s in family.sequences)
    assert family.activities.dtype == np.float64 and family.groups.dtype.kind == "i"

    # The same family written by kelmor-batch and read back natively.
    assert run_batch("convert", path, "copy.nsa", cwd=tmp_path).returncode == 0
    copy = kelmor.read_family(tmp_path / "copy.nsa")
    assert family.names == copy.names
    assert family.sequences == copy.sequences
    np.testing.assert_array_equal(family.activities, copy.activities)
    np.testing.assert_array_equal(family.groups, copy.groups)


def test_a_foreign_format_gives_its_names_and_padded_sequences():
    family = kelmor.read_family(os.path.join(TEST_DATA, "plugins", "sample.aln"))
    assert family.names == ["ENK_LEU", "ENK_MET", "DYN_A"]
    assert family.sequences == ["YGGFL--RKQYGGFL---NQ", "YGGFM--RRVYGGFM---GL", "YGGFLRRIRPKLKWDNQ---"]


def test_the_native_file_gives_activities_and_groups():
    family = kelmor.read_family(os.path.join(TEST_DATA, "formats", "mixed_groups.nsa"))
    frame = family.to_pandas()
    assert list(frame.columns) == ["name", "sequence", "activity", "group"]
    assert set(family.groups) == {0, 1}
    # Grayed proteins follow the active ones, as in the program.
    assert list(family.groups) == sorted(family.groups, reverse=True)


def test_a_structure_gives_subunits_ca_atoms_in_angstroms_and_labels(tmp_path):
    path = os.path.join(TEST_DATA, "struct3d", "1tii.pdb")
    structure = kelmor.read_structure(path)
    listed = run_batch("structure", path, "--ca-only", cwd=tmp_path)
    assert listed.returncode == 0
    expected = [line.split()[1:] for line in listed.stdout.splitlines() if line.startswith("subunit")]
    chains = [(chain if chain != " " else "_") for chain, _ in structure.subunits]
    assert chains == [e[0] for e in expected]
    assert "".join(seq for _, seq in structure.subunits) == structure.residues

    n = len(structure.residues)
    assert structure.ca.shape == (n, 3) and len(structure.labels) == n
    np.testing.assert_allclose(structure.ca.mean(axis=0), 0, atol=1e-9)
    # Neighbouring CA atoms of one chain lie 3.8 Å apart.
    steps = np.linalg.norm(np.diff(structure.ca[:20], axis=0), axis=1)
    assert np.median(steps) == pytest.approx(3.8, abs=0.1)
    assert structure.labels[0][0] == structure.subunits[0][0]


@pytest.mark.parametrize("name, residues, models, unusable", [
    ("3al1-ensemble.pdb", "ELLKKLLEELKG", 2, 0),
    ("3al1-ensemble.cif", "ELLKKLLEELKG", 2, 0),
    ("3al1-semet.pdb", "ELMKKLLEELKG", 0, 0),
    ("3al1-semet.cif", "ELMKKLLEELKG", 0, 0),
    ("3al1-ensemble-gemmi.cif", "ELLKKLLEELKG", 2, 0),
    ("3al1-semet-gemmi.cif", "ELMKKLLEELKG", 0, 0),
    ("3al1-bad-coordinates.cif", "ELKLEELKG", 0, 3),
])
def test_deposited_structures_give_one_entry_per_residue(name, residues, models, unusable):
    structure = kelmor.read_structure(os.path.join(TEST_DATA, "struct3d", name))
    assert structure.residues == residues
    assert "".join(seq for _, seq in structure.subunits) == residues
    assert structure.ca.shape == (len(residues), 3) and len(structure.labels) == len(residues)
    assert structure.models_left_out == models
    assert structure.unusable_residues == unusable
    assert structure.first_unusable == ("A 103" if unusable else "")


def test_a_project_whose_structure_lost_a_residue_warns(tmp_path):
    shutil.copy(os.path.join(TEST_DATA, "struct3d", "3al1-lost.pdb"), tmp_path / "3al1.pdb")
    (tmp_path / "family.nsa").write_text("//Kelmor data format\n3al1.pdb\n1 1\nELLKKLLEELKG\n"
                                         "one\nELLKKLLEELKG\n1.5\n1\ntwo\nELLKKLLEELKA\n2.5\n1\n")
    (tmp_path / "project.cfg").write_text("[FAMILY]\nFamilyFile=family.nsa\n")
    with pytest.warns(UserWarning, match="3al1.pdb no longer matches .* residue 7 of the file is GLU A 108"):
        kelmor.load_project(tmp_path / "project.cfg")


@pytest.mark.parametrize("reader, content, message", [
    (kelmor.read_family, None, "cannot read"),
    (kelmor.read_family, "this is not a family\n", "no family read from"),
    (kelmor.read_structure, None, "Invalid path"),
    (kelmor.read_structure, "HEADER    nothing here\n", "Invalid 3D Structure"),
    (kelmor.read_structure, "data_x\n_a.b 'x\n", r"input\.txt, line 2: value opened by ' is not closed"),
    (kelmor.load_project, None, "cannot read"),
])
def test_bad_files_raise_the_programs_message(reader, content, message, tmp_path):
    path = tmp_path / "input.txt"
    if content is not None:
        path.write_text(content)
    with pytest.raises(kelmor.Error, match=message):
        reader(path)


@pytest.mark.parametrize("change, message", [
    (lambda d: (d / "sample.cfg").write_text(""), r"sample\.cfg is empty, not a project"),
    (lambda d: (d / "sample.cfg").write_bytes(b"\x00\x01garbage\xff\n"), r"sample\.cfg is not a project: it names no family"),
    (lambda d: (d / "sample.cfg").write_text((d / "peptides.nsa").read_text()),
     r"sample\.cfg is a family file, not a project: read it with kelmor\.read_family"),
    (lambda d: (d / "peptides.nsa").unlink(), r"sample\.cfg names the family .*peptides\.nsa, which cannot be read: "
                                              r"there is no such file"),
    (lambda d: (d / "peptides.nsa").write_text("garbage\n"),
     r"sample\.cfg names the family .*peptides\.nsa, which cannot be read: Invalid file format"),
    (lambda d: (d / "aaindex.ppt").unlink(), r"sample\.cfg names the property table .*aaindex\.ppt, which cannot be read"),
])
def test_a_project_is_checked_as_it_is_loaded(sample_dir, change, message):
    change(sample_dir)
    with pytest.raises(kelmor.Error, match=message):
        kelmor.load_project(sample_dir / "sample.cfg")


@pytest.mark.parametrize("reader", [kelmor.read_family, kelmor.read_structure, kelmor.load_project])
@pytest.mark.parametrize("path, error, words", [
    (42, TypeError, "must be a file name"), (None, TypeError, "not NoneType"),
    ("sample.cfg\0.nsa", ValueError, "NUL"), (b"a\0b", ValueError, "NUL"), ("", ValueError, "empty")])
def test_a_path_that_names_no_file_is_refused_in_our_words(reader, path, error, words):
    with pytest.raises(error, match=words):
        reader(path)


def test_the_version_is_the_programs(tmp_path):
    assert run_batch("--version", cwd=tmp_path).stdout == "kelmor-batch (Kelmor) {}\n".format(kelmor.__version__)


def test_files_of_other_tools_and_non_utf8_names_read_as_they_hold(tmp_path):
    uniprot = ["sp|P01308|INS_HUMAN", "sp|P01317|INS_BOVIN", "sp|P01325|INS_MOUSE"]
    for name in ("clustalo_insulin_uniprot.aln", "clustalo_insulin.sto"):
        family = kelmor.read_family(os.path.join(TEST_DATA, "plugins", name))
        assert family.names == uniprot
        assert all(len(s) == 110 for s in family.sequences)

    # A legacy 8-bit name comes back with its bytes kept, as Python keeps them in file names.
    latin1 = "Substanz P (Rind, \xe9chantillon \xb0)".encode("latin-1")
    (tmp_path / "legacy.nsa").write_bytes(b"//Kelmor data format\n\n\n\n" + latin1 + b"\nRPKPQ\n1.5e-7\n1\n")
    family = kelmor.read_family(tmp_path / "legacy.nsa")
    assert os.fsencode(family.names[0]) == latin1
    assert family.activities[0] == 1.5e-7


def test_a_family_with_a_missing_line_is_refused_with_the_line(tmp_path):
    path = tmp_path / "cut.nsa"
    path.write_text("//Kelmor data format\n\n\n\np1\nACDE\n1\np2\nACDE\n2\n1\n")
    with pytest.raises(kelmor.Error, match=r"cut\.nsa, line 8: the group of p1 \(a whole number\) expected, found \"p2\""):
        kelmor.read_family(path)

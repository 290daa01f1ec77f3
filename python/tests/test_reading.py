"""Families and structures read through the module as the program reads them."""

import os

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


@pytest.mark.parametrize("reader, content, message", [
    (kelmor.read_family, None, "cannot read"),
    (kelmor.read_family, "this is not a family\n", "no family read from"),
    (kelmor.read_structure, None, "Invalid path"),
    (kelmor.read_structure, "HEADER    nothing here\n", "Invalid 3D Structure"),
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

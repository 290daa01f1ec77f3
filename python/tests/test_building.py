"""Projects built in Python from arrays, saved, and analysed alike by the module and kelmor-batch."""

import os
import warnings

import numpy as np
import pandas as pd
import pytest

import kelmor
from conftest import SAMPLES, run_batch


@pytest.fixture(scope="module")
def sample_family():
    return kelmor.read_family(os.path.join(SAMPLES, "peptides.nsa"))


def test_a_project_built_from_arrays_and_saved_gives_the_batch_tools_table(tmp_path, sample_family):
    # As a notebook would: arrays in, a fit out.
    keep = slice(0, 300)
    family = kelmor.Family(sample_family.names[keep], sample_family.sequences[keep])
    family.activities = pd.Series(sample_family.activities[keep], index=sample_family.names[keep])[::-1]
    family.groups = np.where(np.arange(300) % 10 == 0, 0, 1)
    properties = kelmor.read_properties(os.path.join(SAMPLES, "aaindex.ppt"))
    project = kelmor.Project(family, properties, sites=[(1, 8), (9, 15)], factor_range=(1, 2), factor_sets=[
        {"site": 1, "functions": ["Average for site", 2], "properties": [0, "HOPT810101"], "frames": (1, 3)},
        {"site": 2, "functions": [kelmor.FUNCTIONS[1]], "properties": [properties.names[4]]}])
    assert project.sites == [(1, 8), (9, 15)] and project.factor_range == (1, 2)
    assert project.factor_sets[0]["properties"] == [properties.names[0], properties.names[1]]
    built = project.analyze(threads=2)

    project.save(tmp_path / "study.cfg")
    assert project.path == str(tmp_path / "study.cfg")
    batch = run_batch("analyze", "study.cfg", "--table", "batch.csv", "--quiet", cwd=tmp_path)
    assert batch.returncode == 0, batch.stderr
    built.to_csv(tmp_path / "built.csv")
    assert (tmp_path / "built.csv").read_bytes() == (tmp_path / "batch.csv").read_bytes()
    assert len(built) > 0

    # The saved family reads back as built: activities to the file's four decimals.
    saved = kelmor.read_family(tmp_path / "study.nsa")
    active = family.groups == 1
    order = list(np.array(family.names)[active]) + list(np.array(family.names)[~active])
    assert saved.names == order
    np.testing.assert_allclose(saved.to_pandas().set_index("name").loc[family.names, "activity"],
                               family.activities, atol=5e-5)


def test_a_family_from_a_data_frame_and_written_in_every_format(tmp_path, sample_family):
    frame = sample_family.to_pandas().head(5)
    family = kelmor.Family(frame)
    assert family.names == list(frame["name"]) and list(family.groups) == list(frame["group"])
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the native format holds everything
        kelmor.write_family(family, tmp_path / "copy.nsa")
    for name in ("copy.aln", "copy.ssq"):
        # The exports cannot hold activities nor groups, and say so.
        with pytest.warns(UserWarning, match="activities"):
            kelmor.write_family(family, tmp_path / name)
    for name in ("copy.nsa", "copy.aln", "copy.ssq"):
        assert kelmor.read_family(tmp_path / name).sequences == family.sequences


@pytest.mark.parametrize("build, error, words", [
    (lambda f: kelmor.Family(["a", "b"], ["AC-"]), ValueError, "2 names but 1 sequences"),
    (lambda f: kelmor.Family(["a", "b"], ["AC-", "ACDE"]), ValueError, "aligned, of one length"),
    (lambda f: kelmor.Family("ab", ["A", "C"]), TypeError, "names must be a list of str"),
    (lambda f: kelmor.Family(["a"], ["A C"]), ValueError, "letters and '-' on one line"),
    (lambda f: kelmor.Family(["a"], ["AC"], activities=[float("nan")]), ValueError, "finite"),
    (lambda f: kelmor.Family(["a"], ["AC"], groups=[2]), ValueError, "1 .active. or 0"),
    (lambda f: setattr(f, "activities", pd.Series([1.0], index=["pep001"])), ValueError, "lacks"),
    (lambda f: setattr(f, "activities", [1.0]), ValueError, "1 activities for 647 proteins"),
    (lambda f: kelmor.write_family(f.names, "x.nsa"), TypeError, "takes a Family"),
])
def test_a_wrong_family_is_refused_in_our_words(sample_family, build, error, words):
    family = kelmor.Family(sample_family.names, sample_family.sequences)
    with pytest.raises(error, match=words):
        build(family)


@pytest.mark.parametrize("change, error, words", [
    ({"sites": [(0, 8)]}, ValueError, "columns are 1 to 15"),
    ({"sites": [(3, 16)]}, ValueError, "columns are 1 to 15"),
    ({"factor_range": (2, 9)}, ValueError, "1 to 8 factors"),
    ({"factor_sets": [{"site": 2, "functions": [0], "properties": [0]}]}, ValueError, "site"),
    ({"factor_sets": [{"site": 1, "functions": ["Median"], "properties": [0]}]}, ValueError, "'Median': no such name"),
    ({"factor_sets": [{"site": 1, "functions": [12], "properties": [0]}]}, ValueError, "function"),
    ({"factor_sets": [{"site": 1, "functions": [0], "properties": [9999]}]}, ValueError, "property"),
    ({"factor_sets": [{"site": 1, "functions": [0], "properties": [0], "frame": (1, 2)}]}, ValueError, "unknown keys"),
    ({"properties": "missing.ppt"}, kelmor.Error, "missing.ppt"),
])
def test_a_wrong_project_is_refused_before_anything_is_written(tmp_path, sample_family, change, error, words):
    parts = {"family": sample_family, "properties": os.path.join(SAMPLES, "aaindex.ppt"), "sites": [(1, 8)],
             "factor_sets": [{"site": 1, "functions": [0], "properties": [0]}], "factor_range": (1, 1)}
    parts.update(change)
    with pytest.raises(error, match=words):
        kelmor.Project(**parts)
    assert os.listdir(tmp_path) == []

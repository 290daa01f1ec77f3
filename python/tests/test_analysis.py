"""Projects analysed in-process: the batch tool's table, progress, reports."""

import hashlib
import json
import os
import stat

import numpy as np
import pandas as pd
import pytest

import kelmor
from conftest import SAMPLES, run_batch, write_helix_project


def printed_table(stdout):
    """The rows kelmor-batch prints: (rank, F, confidence, [factor descriptions], equivalent
    fits); the p-value, adjusted R² and Q² stand between the confidence and the factors, and
    each equivalent fit's factors follow the row's, the first marked "= "."""
    rows = []
    for line in stdout.splitlines()[2:]:
        if line.startswith("Best fits of random activities"):
            break
        if line[:54].strip():
            rank, fisher, confidence = line[:54].split()[:3]
            rows.append((int(rank), fisher, confidence, [line[54:]], 0))
        elif line[54:].startswith("= "):
            rank, fisher, confidence, factors, equivalents = rows[-1]
            rows[-1] = (rank, fisher, confidence, factors, equivalents + 1)
        elif not line[54:].startswith("  "):
            rows[-1][3].append(line[54:])
    return rows


@pytest.mark.parametrize("permutations", [0, 3])
def test_the_project_gives_the_batch_tools_table(sample_dir, sample_project, permutations):
    results = sample_project.analyze(threads=2, permutations=permutations, seed=11)
    batch = run_batch("analyze", "sample.cfg", "--threads", "3", "--table", "batch.csv",
                      *(["--permutations", str(permutations), "--seed", "11"] if permutations else []), cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    assert batch.stdout.startswith("{} results kept of {} combinations\n".format(len(results), results.combinations))
    got = [(r.rank, "{:.3f}".format(r.F), "{:.3f}".format(r.confidence), r.descriptions, len(r.equivalent_fits))
           for r in results]
    assert got == printed_table(batch.stdout)
    assert any(equivalents for *_, equivalents in got)
    assert results.complete and results.combinations == results.total == 4094

    # The CSV table byte for byte, and the data frame with its values and columns.
    results.to_csv(sample_dir / "module.csv")
    assert (sample_dir / "module.csv").read_bytes() == (sample_dir / "batch.csv").read_bytes()
    frame = results.to_pandas()
    expected = pd.read_csv(sample_dir / "batch.csv")
    assert list(frame.columns) == list(expected.columns)
    expected["factors"] = expected["factors"].str.split(";")
    expected["equivalent_fits"] = [[fit.split(";") for fit in fits.split(" | ")] if isinstance(fits, str) else []
                                   for fits in expected["equivalent_fits"]]
    pd.testing.assert_frame_equal(frame, expected, check_dtype=False)
    assert frame["familywise_p"].isna().all() == (permutations == 0)
    assert results[0].p_value == frame["p_value"][0] and results[0].factors == frame["factors"][0]
    assert "<table" in results._repr_html_()


def test_the_project_describes_what_it_loaded(sample_project):
    assert len(sample_project.family) == 647
    assert sample_project.sites == [(1, 8), (9, 15)]
    assert sample_project.factor_range == (1, 2)
    sets = sample_project.factor_sets
    assert [s["site"] for s in sets] == [1, 2]
    assert sets[0]["functions"] == ["Average for site", "Minimum for site", "Maximum for site"]
    assert sets[1]["properties"][0] == sample_project.property_names[4]


def test_progress_is_reported_up_to_the_total(sample_project):
    calls = []
    results = sample_project.analyze(progress=lambda done, total: calls.append((done, total)))
    assert calls[-1] == (results.total, results.total)
    assert [done for done, _ in calls] == sorted(done for done, _ in calls)


def test_a_project_that_cannot_run_raises_the_programs_reason(sample_dir):
    sample = (sample_dir / "sample.cfg").read_text()
    (sample_dir / "no-sets.cfg").write_text(sample.replace("prReady=1", "prReady=0"))
    project = kelmor.load_project(sample_dir / "no-sets.cfg")
    with pytest.raises(kelmor.Error):
        project.analyze()


@pytest.mark.parametrize("arguments, error", [
    ({"threads": -1}, ValueError), ({"threads": 1025}, ValueError), ({"permutations": -1}, ValueError),
    ({"permutations": 100001}, ValueError), ({"seed": -1}, ValueError), ({"threads": "2"}, TypeError),
    ({"threads": 2.0}, TypeError), ({"permutations": True}, TypeError), ({"progress": 5}, TypeError)])
def test_wrong_arguments_are_refused_in_our_words(sample_project, arguments, error):
    with pytest.raises(error) as raised:
        sample_project.analyze(**arguments)
    assert list(arguments)[0] in str(raised.value) and "_kelmor" not in str(raised.value)


def test_the_report_opens_with_the_provenance_of_the_run(sample_dir, sample_project):
    results = sample_project.analyze()
    results.write_report(sample_dir / "study.res")
    report = (sample_dir / "study.res").read_text()
    lines = report.splitlines()
    assert lines[0] == "Kelmor " + kelmor.__version__
    assert lines[2].startswith("Call: kelmor.load_project(") and ".analyze(threads=0" in lines[2]
    for label, name in (("Family", "peptides.nsa"), ("Properties", "aaindex.ppt")):
        digest = hashlib.sha256((sample_dir / name).read_bytes()).hexdigest()
        assert "{}: {}  SHA-256 {}".format(label, sample_dir / name, digest) in lines
    assert "   TABLE OF RESULTS" in report

    with pytest.raises(kelmor.Error, match="cannot write the report .*x.res: No such file or directory"):
        results.write_report(sample_dir / "no-such-directory" / "x.res")
    for write in (results.write_report, results.to_csv):
        with pytest.raises(kelmor.Error, match="it is a directory"):
            write(sample_dir)
    with pytest.raises(kelmor.Error, match="cannot write the table .*x.csv: No such file or directory"):
        results.to_csv(sample_dir / "no-such-directory" / "x.csv")


def test_outputs_are_written_into_not_replaced(sample_dir, sample_project):
    """A symlink keeps pointing at its target, a FIFO's reader gets the table, a full disk
    is a kelmor.Error with the reason; nothing else appears beside them."""
    import threading
    results = sample_project.analyze()
    results.to_csv(sample_dir / "plain.csv")
    (sample_dir / "kept").mkdir()
    (sample_dir / "kept" / "study.res").write_text("earlier work\n")
    os.symlink("kept/study.res", sample_dir / "study.res")
    os.symlink("kept/table.csv", sample_dir / "table.csv")
    results.write_report(sample_dir / "study.res")
    results.to_csv(sample_dir / "table.csv")
    assert os.path.islink(sample_dir / "study.res") and os.path.islink(sample_dir / "table.csv")
    assert (sample_dir / "kept" / "study.res").read_text().startswith("earlier work\nKelmor ")
    assert (sample_dir / "kept" / "table.csv").read_bytes() == (sample_dir / "plain.csv").read_bytes()

    fifo = sample_dir / "fifo"
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()))
    reader.start()
    results.to_csv(fifo)
    reader.join()
    assert received == [(sample_dir / "plain.csv").read_bytes()]

    full = full_device(sample_dir)
    if full is not None:
        for write in (results.write_report, results.to_csv):
            with pytest.raises(kelmor.Error, match="No space left on device"):
                write(full)
    assert sorted(p.name for p in sample_dir.iterdir() if p.name.startswith(".")) == []


def full_device(directory):
    """A device that is always full: /dev/full itself only where this process could not
    replace it anyway, else one of our own; None when none can be made and opened."""
    if os.geteuid() != 0:
        return "/dev/full"
    path = directory / "full"
    try:
        os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        os.close(os.open(path, os.O_WRONLY))
    except OSError:
        return None
    return path


def test_results_index_and_iterate_best_first(sample_project):
    results = sample_project.analyze()
    assert len(results) == 49
    assert [r.rank for r in results] == list(range(1, 50))
    assert results[-1].rank == 49 and results[1:3][0].rank == 2
    with pytest.raises(IndexError):
        results[49]


@pytest.fixture
def helix_dir(tmp_path):
    """A project over a twelve-residue helix whose spatial site functions enter the run."""
    write_helix_project(tmp_path)
    return tmp_path


def test_a_project_with_a_structure_gives_the_batch_tools_table_and_names_the_structure(helix_dir):
    results = kelmor.load_project(helix_dir / "helix.cfg").analyze()
    batch = run_batch("analyze", "helix.cfg", cwd=helix_dir)
    assert batch.returncode == 0, batch.stderr
    got = [(r.rank, "{:.3f}".format(r.F), "{:.3f}".format(r.confidence), r.descriptions, len(r.equivalent_fits))
           for r in results]
    assert got == printed_table(batch.stdout)
    assert any(d.startswith("3D:") for r in results for d in r.descriptions)

    results.write_report(helix_dir / "helix.res")
    digest = hashlib.sha256((helix_dir / "helix.pdb").read_bytes()).hexdigest()
    assert "Structure: {}  SHA-256 {}".format(helix_dir / "helix.pdb", digest) in \
        (helix_dir / "helix.res").read_text().splitlines()


def test_the_search_cross_validated_in_python_is_the_batch_tools(sample_dir, sample_project):
    results = sample_project.analyze(threads=2, cross_validate=3, seed=4)
    assert results.nested_folds == 3 and results.complete
    batch = run_batch("analyze", "sample.cfg", "--threads", "1", "--cross-validate", "3", "--seed", "4",
                      "--json", "run.json", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    assert results.nested_q2 == json.loads((sample_dir / "run.json").read_text())["cross_validation"]["nested_q2"]
    results.write_report(sample_dir / "module.res")
    line = "Nested cross-validated Q\u00b2 (3 folds): {:.4f}".format(results.nested_q2)
    assert line in (sample_dir / "module.res").read_text().splitlines()

    assert sample_project.analyze().nested_q2 is None
    with pytest.raises(ValueError, match="cross_validate"):
        sample_project.analyze(cross_validate=1)


def test_a_results_factor_matrix_is_its_fit(sample_project):
    results = sample_project.analyze()
    top = results[0]
    matrix = top.factor_matrix()
    assert list(matrix.columns) == ["protein", "group", "activity", *top.factors,
                                    "calculated", "residual", "leverage", "cooks_distance", "outside_domain"]
    assert len(matrix) == top.n
    assert set(matrix["protein"]) <= set(sample_project.family.names)
    # Recomputed independently: least squares, the hat matrix and Cook's distance.
    x = np.column_stack([np.ones(len(matrix)), matrix[top.factors].to_numpy()])
    y = matrix["activity"].to_numpy()
    coefficients = np.linalg.lstsq(x, y, rcond=None)[0]
    np.testing.assert_allclose(matrix["calculated"], x @ coefficients, rtol=1e-9, atol=1e-9)
    np.testing.assert_allclose(matrix["residual"], y - matrix["calculated"], atol=1e-12)
    leverage = np.diag(x @ np.linalg.pinv(x))
    np.testing.assert_allclose(matrix["leverage"], leverage, atol=1e-9)
    mse = (matrix["residual"] ** 2).sum() / (len(matrix) - top.k - 1)
    cooks = matrix["residual"] ** 2 / ((top.k + 1) * mse) * leverage / (1 - leverage) ** 2
    np.testing.assert_allclose(matrix["cooks_distance"], cooks, rtol=1e-7)
    assert matrix["cooks_distance"].max() == pytest.approx(top.max_cooks_distance, rel=1e-9)

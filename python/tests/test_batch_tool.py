"""kelmor-batch as scripts drive it: JSON, quiet runs, settings changed for one run, messages."""

import hashlib
import json

import pandas as pd

from conftest import run_batch


def test_json_on_standard_output_is_the_run_with_every_statistic(sample_dir):
    # More threads than cores are clamped to the cores, not refused for want of memory.
    batch = run_batch("analyze", "sample.cfg", "--json", "-", "--table", "table.csv", "--threads", "1024",
                      "--permutations", "3", "--seed", "7", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    run = json.loads(batch.stdout)  # nothing else on standard output
    assert run["complete"] is True and run["combinations"] == run["total"] == 4094
    assert run["kept"] == len(run["results"]) == 49
    assert (run["permutations"], run["seed"]) == (3, 7)

    table = pd.read_csv(sample_dir / "table.csv")
    assert list(run["results"][0]) == list(table.columns)
    frame = pd.DataFrame(run["results"])
    frame["factors"] = frame["factors"].str.join(";")
    frame["equivalent_fits"] = [" | ".join(";".join(fit) for fit in fits) or None for fits in frame["equivalent_fits"]]
    pd.testing.assert_frame_equal(frame, table, check_dtype=False)

    provenance = run["provenance"]
    assert provenance["program"] == "kelmor-batch" and "--json - --table table.csv" in provenance["call"]
    family = sample_dir / "peptides.nsa"
    assert provenance["family"] == {"path": str(family), "sha256": hashlib.sha256(family.read_bytes()).hexdigest()}
    assert provenance["structure"] is None


def test_a_setting_changed_for_one_run_is_recorded_and_the_project_stays(sample_dir):
    project = (sample_dir / "sample.cfg").read_bytes()
    batch = run_batch("analyze", "sample.cfg", "--set", "common.MaxFactor=1", "--json", "run.json",
                      "--report", "run.res", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    run = json.loads((sample_dir / "run.json").read_text())
    assert run["total"] == 134 and all(r["k"] == 1 for r in run["results"])
    assert run["provenance"]["settings"] == ["common.MaxFactor=1"]
    assert "Call: kelmor-batch analyze sample.cfg --set common.MaxFactor=1" in (sample_dir / "run.res").read_text()
    assert (sample_dir / "sample.cfg").read_bytes() == project

    unknown = run_batch("analyze", "sample.cfg", "--set", "COMMON.MaxFactors=1", cwd=sample_dir)
    assert unknown.returncode == 1
    assert unknown.stderr == ("kelmor-batch: error: --set COMMON.MaxFactors=1: a project has no setting "
                              "MaxFactors in [COMMON]\n")


def test_quiet_prints_nothing_and_errors_share_one_prefix(sample_dir):
    quiet = run_batch("analyze", "sample.cfg", "--quiet", cwd=sample_dir)
    assert (quiet.returncode, quiet.stdout, quiet.stderr) == (0, "", "")
    assert (sample_dir / "peptides.res").exists()

    (sample_dir / "peptides.nsa").unlink()
    for arguments in (["analyze", "sample.cfg", "--quiet"], ["analyze", "absent.cfg"], ["convert", "absent.nsa", "x.nsa"],
                      ["structure", "absent.pdb"]):
        failed = run_batch(*arguments, cwd=sample_dir)
        assert failed.returncode == 1 and failed.stdout == ""
        assert failed.stderr.startswith("kelmor-batch: error: "), failed.stderr


def test_null_writes_each_permutations_best_p_and_needs_permutations(sample_dir):
    batch = run_batch("analyze", "sample.cfg", "--permutations", "4", "--seed", "2", "--null", "null.csv",
                      "--json", "run.json", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    assert (sample_dir / "null.csv").read_bytes().startswith(b"permutation,best_log10_p\r\n")
    null = pd.read_csv(sample_dir / "null.csv")
    assert list(null["permutation"]) == [1, 2, 3, 4]
    assert (null["best_log10_p"] <= 0).all()
    # The best of them is the one the printed summary names.
    best = batch.stdout.split("best p = ")[1].split()[0]
    assert abs(10 ** null["best_log10_p"].min() / float(best) - 1) < 0.05

    refused = run_batch("analyze", "sample.cfg", "--null", "null.csv", cwd=sample_dir)
    assert refused.returncode == 2 and "--null" in refused.stderr and "--permutations" in refused.stderr


def test_cross_validating_the_search_prints_reports_and_writes_its_q2(sample_dir):
    batch = run_batch("analyze", "sample.cfg", "--cross-validate", "3", "--seed", "4", "--json", "run.json",
                      "--report", "run.res", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    validation = json.loads((sample_dir / "run.json").read_text())["cross_validation"]
    assert (validation["folds"], validation["seed"]) == (3, 4)
    line = "Nested cross-validated Q\u00b2 (3 folds): {:.4f}".format(validation["nested_q2"])
    assert line in batch.stdout.splitlines()
    assert line in (sample_dir / "run.res").read_text().splitlines()

    proteins = run_batch("analyze", "sample.cfg", "--cross-validate", "100000", cwd=sample_dir)
    assert proteins.returncode == 1 and "from 2 to 647 folds" in proteins.stderr
    assert run_batch("analyze", "sample.cfg", "--cross-validate", "1", cwd=sample_dir).returncode == 2

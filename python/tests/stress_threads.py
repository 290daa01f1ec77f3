"""Several Python threads loading, reading and analysing projects in different directories at
once give what the same work gives one call after another, and write only in their own
directory. Run on its own: the first arrays of the process must be made on the threads."""

import os
import shutil
import threading

import pytest

import kelmor
from conftest import SAMPLES, write_helix_project

ROUNDS = 2


def make_project(directory, index):
    """A project in directory whose files are named relative to it; the settings differ from
    one directory to the next, so that a project read from the wrong place shows."""
    directory.mkdir()
    if index % 2:
        return write_helix_project(directory, cutoff=6 + index // 2).name
    for name in ("peptides.nsa", "aaindex.ppt"):
        shutil.copy(os.path.join(SAMPLES, name), directory / name)
    sample = (open(os.path.join(SAMPLES, "sample.cfg")).read()
              .replace("MaxFactor=2", "MaxFactor={}".format(1 + index // 2 % 2)))
    (directory / "sample.cfg").write_text(sample)
    return "sample.cfg"


def work(directory, project_name, round_number):
    """What one thread does with its project: everything it reads and the table it writes."""
    project = kelmor.load_project(directory / project_name)
    family = project.family
    seen = [family.names, family.sequences, family.activities.tolist(), family.groups.tolist(),
            project.property_names, project.sites, project.factor_sets]
    family_file = "helix.nsa" if project_name == "helix.cfg" else "peptides.nsa"
    seen.append(kelmor.read_family(directory / family_file).names)
    if project_name == "helix.cfg":
        structure = kelmor.read_structure(directory / "helix.pdb")
        seen += [structure.residues, structure.ca.tolist()]
    results = project.analyze(threads=1)
    table = directory / "table-{}.csv".format(round_number)
    results.to_csv(table)
    seen.append(table.read_text())
    return seen


def run_threads(places, round_number):
    """work() on every place at once, each on its own thread started together."""
    outcomes = [None] * len(places)
    start = threading.Barrier(len(places))

    def thread_work(i):
        start.wait()
        try:
            outcomes[i] = work(*places[i], round_number)
        except BaseException as error:  # reported by the caller
            outcomes[i] = error

    threads = [threading.Thread(target=thread_work, args=(i,), daemon=True) for i in range(len(places))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    assert not any(thread.is_alive() for thread in threads), "a thread hangs"
    return outcomes


@pytest.mark.parametrize("count", [2, 8])
def test_threads_in_different_directories_give_the_serial_results(tmp_path, count):
    places = []
    for i in range(count):
        directory = tmp_path / "project{}".format(i)
        places.append((directory, make_project(directory, i)))
    before = {directory: sorted(os.listdir(directory)) for directory, _ in places}

    # At once first: the first family read of the process happens on several threads.
    concurrent = [run_threads(places, r) for r in range(ROUNDS)]
    serial = [work(directory, name, "serial") for directory, name in places]

    for outcomes in concurrent:
        for outcome, expected in zip(outcomes, serial):
            if isinstance(outcome, BaseException):
                raise outcome
            assert outcome == expected
    tables = ["table-{}.csv".format(r) for r in (*range(ROUNDS), "serial")]
    for directory, _ in places:
        assert sorted(os.listdir(directory)) == sorted(before[directory] + tables)
    assert sorted(os.listdir(tmp_path)) == sorted(directory.name for directory, _ in places)

"""Runs stopped from progress: what was found is kept as a table of its own, an error from
progress is raised, and the project is free for the next run."""

import os
import signal

import pandas as pd
import pytest

import kelmor


# Four sets over the sample's two sites: far more combinations than any run gets through
# before its first progress call.
LARGE_SETS = "".join(
    "[Factor{n}]\nprReady=1\nFunction=0,1,2,3,4\nProperty=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n"
    "Frame={site}\nMaxFrame=3\nMinFrame=1\n".format(n=n, site=n % 2) for n in range(1, 5))


@pytest.fixture
def large_project(sample_dir):
    sample = (sample_dir / "sample.cfg").read_text()
    common, family = sample.split("[Factor1]")[0], "[FAMILY]" + sample.split("[FAMILY]")[1]
    common = common.replace("MaxFactor=2", "MaxFactor=4")
    (sample_dir / "large.cfg").write_text(common + LARGE_SETS + family)
    return kelmor.load_project(sample_dir / "large.cfg")


@pytest.mark.parametrize("stop", ["return False", "raise KeyboardInterrupt", "Ctrl+C"])
def test_a_run_stopped_from_progress_keeps_what_it_found(large_project, stop):
    def progress(done, total):
        if done < 2000:
            return True
        if stop == "return False":
            return False
        if stop == "raise KeyboardInterrupt":
            raise KeyboardInterrupt
        os.kill(os.getpid(), signal.SIGINT)
        return True

    if stop == "return False":
        results = large_project.analyze(threads=2, progress=progress)
    else:
        # Ctrl+C stops the script too, once the run is over; what it found comes with it.
        with pytest.raises(KeyboardInterrupt) as raised:
            large_project.analyze(threads=2, progress=progress)
        results = raised.value.results
    assert not results.complete
    assert 2000 <= results.combinations < results.total
    # What was found is a table like any other: most confident first.
    assert len(results) > 0
    confidences = [r.confidence for r in results]
    assert confidences == sorted(confidences, reverse=True)
    assert "cancelled after" in repr(results)
    # The project is free for the next run.
    assert not large_project.analyze(threads=1, progress=lambda done, total: False).complete


def test_another_error_from_progress_stops_the_run_and_is_raised(large_project):
    def progress(done, total):
        raise ZeroDivisionError("from progress")

    with pytest.raises(ZeroDivisionError, match="from progress"):
        large_project.analyze(progress=progress)
    # The project is free again.
    assert len(large_project.family) == 647


def test_a_permutation_test_stopped_from_progress_keeps_the_search_without_familywise_p(sample_project):
    tested = sample_project.analyze(permutations=3, seed=5)
    stopped = sample_project.analyze(permutations=100000, seed=5, progress=lambda done, total: done <= 4094)
    assert not stopped.complete and stopped.total == 4094
    assert stopped.to_pandas()["familywise_p"].isna().all()
    # Each run's results describe that run, whichever ran last.
    assert not tested.to_pandas()["familywise_p"].isna().any()
    pd.testing.assert_frame_equal(stopped.to_pandas().drop(columns="familywise_p"),
                                  tested.to_pandas().drop(columns="familywise_p"))

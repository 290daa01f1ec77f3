"""Shared fixtures: the sample project in a fresh directory, the test data and kelmor-batch."""

import os
import shutil
import subprocess

import pytest

import kelmor

SAMPLES = os.environ["KELMOR_SAMPLES"]
TEST_DATA = os.environ["KELMOR_TEST_DATA"]
BATCH = os.environ["KELMOR_BATCH"]


def run_batch(*arguments, cwd):
    """kelmor-batch with the arguments in cwd; the finished process."""
    return subprocess.run([BATCH, *arguments], cwd=cwd, capture_output=True, text=True, timeout=100)


@pytest.fixture
def sample_dir(tmp_path):
    """A directory holding the sample project, its family and its property table."""
    for name in ("sample.cfg", "peptides.nsa", "aaindex.ppt"):
        shutil.copy(os.path.join(SAMPLES, name), tmp_path / name)
    return tmp_path


@pytest.fixture
def sample_project(sample_dir):
    return kelmor.load_project(sample_dir / "sample.cfg")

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


def write_helix_project(directory, cutoff=7):
    """helix.cfg in directory: a twelve-residue helix whose spatial site functions enter the
    run, every file named relative to the project."""
    import math
    names = ["ALA", "LEU", "LYS", "GLU"] * 3
    pdb = ""
    for i, name in enumerate(names):
        angle = math.radians(100 * i)
        pdb += "ATOM  {:5d}  CA  {} A{:4d}    {:8.3f}{:8.3f}{:8.3f}  1.00  0.00           C\n".format(
            i + 1, name, i + 1, 2.3 * math.cos(angle), 2.3 * math.sin(angle), 1.5 * i)
    (directory / "helix.pdb").write_text(pdb + "END\n")
    variants = ["ALKEALKEALKE", "ALKKALKEALKE", "ALEEALKEALKE", "ALKEAEKEALKE", "AKKEALKEALKE", "ALKEALEEALKE",
                "ALKEALKKALKE", "ALKDALKEALKE", "ALKEALKEAKKE", "ALREALKEALKE", "ALKEALKEALEE", "ALKEAKKEALKE"]
    family = "//Kelmor data format\nhelix.pdb\n1 0 0 0 0 0 0 0\nALKEALKEALKE\n"
    for i, variant in enumerate(variants):
        activity = 1 + sum(0.7 if c in "KR" else -0.4 if c in "ED" else 0.1 for c in variant[3:9]) + 0.05 * (i % 3)
        family += "v{:02d}\n{}\n{:.4f}\n1\n".format(i + 1, variant, activity)
    (directory / "helix.nsa").write_text(family)
    shutil.copy(os.path.join(SAMPLES, "aaindex.ppt"), directory / "scale.ppt")
    (directory / "helix.cfg").write_text(
        "[COMMON]\nPropertyFile=scale.ppt\nFragments=[0;12]\nGapMode=0\nMaxFactor=2\nMinFactor=1\n"
        "[Factor1]\nprReady=1\nFunction=10,14,0\nProperty=0,1\nFrame=0\nMaxFrame=2\nMinFrame=1\n"
        "[3DSTRUCTURE]\nCutoffRadius={}\n[FAMILY]\nFamilyFile=helix.nsa\n".format(cutoff))
    return directory / "helix.cfg"

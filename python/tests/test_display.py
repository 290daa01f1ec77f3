"""What a terminal or a notebook shows of the module's objects: a few lines, never the data set."""

import os

import kelmor
from conftest import TEST_DATA


def test_reprs_are_short_and_say_what_to_call_for_more(sample_project):
    family = sample_project.family
    results = sample_project.analyze(threads=1)
    structure = kelmor.read_structure(os.path.join(TEST_DATA, "struct3d", "1tii.pdb"))
    for thing, words in ((family, ["647 proteins", family.names[0], "more", ".to_pandas()"]),
                         (sample_project, ["sample.cfg", "647 proteins", "2 sites", "2 factor sets", ".analyze()"]),
                         (results, ["49 kept of 4094 combinations", "best F=", ".to_pandas()"]),
                         (results[0], ["kelmor.Result 1:", "F="]),
                         (structure, ["residues", "subunits"])):
        text = repr(thing)
        assert len(text) < 400 and text.count("\n") == 0, text
        for word in words:
            assert word in text, (word, text)


def test_notebooks_get_a_table_of_the_first_rows(sample_project):
    family = sample_project.family
    results = sample_project.analyze(threads=1)
    for thing, rows, more in ((family, 10, None), (results, 20, "29 more"), (sample_project, 2, None)):
        page = thing._repr_html_()
        assert page.count("<tr") == rows + 1, page[:500]
        assert more is None or more in page

"""Kelmor from Python: read families, structures and projects and run the analysis in-process.

    >>> import kelmor
    >>> family = kelmor.read_family("peptides.nsa")
    >>> project = kelmor.load_project("sample.cfg")
    >>> results = project.analyze(progress=lambda done, total: print(done, "of", total))
    >>> results.to_pandas().head()
    >>> results[0].factor_matrix()

Files are read exactly as the program reads them (the native family file or any import
module, tried in the program's order); whatever the program would report about a file is
raised as kelmor.Error with the program's own message.
"""

import os as _os
from dataclasses import dataclass as _dataclass

from . import _kelmor

__all__ = ["Error", "Family", "Structure", "Project", "Results", "Result",
           "read_family", "read_structure", "load_project", "__version__"]

__version__ = _kelmor.__version__

Error = _kelmor.Error
Error.__doc__ = "A file or a run that Kelmor cannot use; the message is the program's own."


def _absolute(path):
    return _os.path.abspath(_os.fspath(path))


@_dataclass(frozen=True, eq=False)
class Family:
    """An aligned family.

    names: list of str; sequences: list of str, aligned (one column per alignment column,
    '-' for a gap); activities: numpy float64 array; groups: numpy int array (1 active,
    0 grayed), all in the order the program keeps the proteins.
    """

    names: list
    sequences: list
    activities: object
    groups: object

    def __len__(self):
        return len(self.names)

    def to_pandas(self):
        """The family as a DataFrame: name, sequence, activity, group."""
        import pandas as pd
        return pd.DataFrame({"name": self.names, "sequence": self.sequences,
                             "activity": self.activities, "group": self.groups})


@_dataclass(frozen=True, eq=False)
class Structure:
    """A protein structure, CA atoms of every subunit.

    subunits: list of (chain, sequence), one letter per CA atom of the subunit;
    residues: one letter per stored residue; ca: numpy N x 3 array of CA coordinates in
    ångströms, centred on the mean of the CA atoms; labels: each residue's label as the file
    gives it (chain, number and insertion code, columns 22-28 of its first atom line).
    """

    subunits: list
    residues: str
    ca: object
    labels: list


def read_family(path):
    """Reads a family file in any format Kelmor reads; returns a Family.

    Raises kelmor.Error when the file cannot be read or is not a family.
    """
    return Family(**_kelmor.read_family(_absolute(path)))


def read_structure(path):
    """Reads a protein structure file as the 3D window does, every subunit; returns a Structure.

    Raises kelmor.Error when the file cannot be read or holds no CA atom.
    """
    return Structure(**_kelmor.read_structure(_absolute(path)))


def load_project(path):
    """Loads a project file (a settings file of the program) with its family, property
    table, structure, sites and factor sets; relative file names in it are taken beside it.

    Raises kelmor.Error when the project or the files it names cannot be read.
    """
    return Project(_kelmor._Project(_absolute(path)))


class Project:
    """A loaded project. Its attributes are read from the workspace as loaded:

    family (Family), property_names (list of str), sites (list of (begin, end), 1-based
    alignment columns), factor_sets (list of dict: functions, properties, site, frames),
    factor_range ((fewest, most) factors of a fit), path.
    """

    def __init__(self, session):
        self._session = session

    @property
    def path(self):
        return self._session.path

    @property
    def family(self):
        return Family(**self._session.family)

    @property
    def property_names(self):
        return self._session.property_names

    @property
    def sites(self):
        return self._session.sites

    @property
    def factor_sets(self):
        return self._session.factor_sets

    @property
    def factor_range(self):
        return self._session.factor_range

    def analyze(self, threads=0, permutations=0, seed=None, progress=None):
        """Fits every combination of factors on the parallel engine and returns the kept
        results (Results), the same table as `kelmor-batch analyze`.

        threads: worker threads, 0 for one per core. permutations: K > 0 runs the guard against
        chance afterwards, the same search on K seeded permutations of the activities, which
        gives every kept result its familywise_p; seed: of the permutations (None for 1, as
        kelmor-batch), so a seed always gives the same test. progress: called as progress(done, total)
        from the calling thread about every 0.2 s while the run goes on (total counts the
        combinations of the search and of every permutation), and once at its end;
        returning False cancels the run. The interpreter lock is released while the engine
        works, so other Python threads run meanwhile. Ctrl+C (KeyboardInterrupt), in the wait or
        raised by progress, cancels the run: the results found so far are returned with
        complete False. Any other exception raised by progress cancels the run and propagates.
        Raises kelmor.Error when the project cannot be analysed (with the program's reason).
        """
        call = "kelmor.load_project({!r}).analyze(threads={!r}, permutations={!r}, seed={!r})".format(
            self.path, threads, permutations, seed)
        return Results(self._session.analyze(threads, permutations, 1 if seed is None else seed, progress, call))

    def __repr__(self):
        return "<kelmor.Project {!r}: {} proteins, {} factor sets>".format(
            self.path, len(self.family), len(self.factor_sets))


# The columns of the results table, as the CSV table of kelmor-batch names them.
_COLUMNS = tuple(_kelmor.result_columns)


class Result:
    """One kept result. Its attributes are the columns of its row of Results.to_pandas():
    rank (1-based), F, confidence, p_value, bonferroni_p, familywise_p (NaN without a
    permutation test), r2, adj_r2, q2_loo, residual_mean_square, max_cooks_distance, n
    (proteins in the fit), k (factors), factors (list of 'set:begin-end:function:property'),
    log10_p and log10_bonferroni_p (exact where the p-values underflow to 0),
    equivalent_fits (choices of factors merged into this row), q2_ext, rmsep and n_ext (the
    prediction of the grayed proteins; NaN and 0 without them) and complete (False when the
    run was cut short); descriptions gives the factors as the reports write them and
    coefficients the coefficients with their statistics."""

    def __init__(self, results, index):
        self._results = results
        self._index = index

    def __getattr__(self, name):
        if name in _COLUMNS:
            return self._results._frame().iloc[self._index][name]
        raise AttributeError(name)

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(_COLUMNS))

    @property
    def descriptions(self):
        return self._results._table.descriptions(self._index)

    @property
    def coefficients(self):
        """The coefficients as a DataFrame, the intercept first, with the columns of
        `kelmor-batch analyze --coefficients`: rank, term, estimate, std_error, t, p_value,
        ci_low, ci_high (95%), standardized and vif (NaN for the intercept)."""
        import io
        import pandas as pd
        return pd.read_csv(io.StringIO(self._results._table.coefficients_csv(self._index)),
                           dtype={"rank": "int64", "term": "object"})

    def factor_matrix(self):
        """The fit as a DataFrame, one row per protein in it: protein, group, activity, one
        column per factor (named 'set:begin-end:function:property'), calculated, residual,
        leverage and cooks_distance."""
        import io
        import pandas as pd
        return pd.read_csv(io.StringIO(self._results._table.factor_matrix_csv(self._index)))

    def __repr__(self):
        return "<kelmor.Result {}: F={:.3f} confidence={:.3f} {}>".format(
            self._index + 1, self.F, self.confidence, "; ".join(self.descriptions))


class Results:
    """The kept results of a run, best first: len(), iteration and indexing give Result
    records. complete is False when the run was cancelled; combinations is the number of
    combinations calculated, total the number in the whole search; provenance is the block
    that opens the reports written from these results."""

    def __init__(self, table):
        self._table = table
        self._table_frame = None

    def __len__(self):
        return len(self._table)

    def _frame(self):
        if self._table_frame is None:
            import io
            import pandas as pd
            whole = {"rank": "int64", "n": "int64", "k": "int64", "factors": "object",
                     "n_ext": "int64", "complete": "bool"}
            frame = pd.read_csv(io.StringIO(self._table.csv()),
                                dtype={c: whole.get(c, "float64") for c in _COLUMNS})
            frame["factors"] = [self._table.factor_names(i) for i in range(len(self))]
            self._table_frame = frame
        return self._table_frame

    def to_pandas(self):
        """The table as a DataFrame with the columns of the CSV table (rank, F, confidence,
        p_value, bonferroni_p, familywise_p, r2, adj_r2, q2_loo, residual_mean_square,
        max_cooks_distance, n, k, factors, log10_p, log10_bonferroni_p, equivalent_fits,
        q2_ext, rmsep, n_ext, complete); factors holds a list of factor names per row."""
        frame = self._frame().copy()
        frame["factors"] = [list(names) for names in frame["factors"]]
        return frame

    def to_csv(self, path):
        """Writes the table as `kelmor-batch analyze --table` does (RFC 4180, factors joined
        by ';'); the file is either the whole table or left as it was."""
        self._table.write_csv(_absolute(path))

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        if index < 0:
            index += len(self)
        if not 0 <= index < len(self):
            raise IndexError("no such result")
        return Result(self, index)

    def __iter__(self):
        return (Result(self, i) for i in range(len(self)))

    @property
    def complete(self):
        return self._table.complete

    @property
    def combinations(self):
        return self._table.combinations

    @property
    def total(self):
        return int(self._table.total)

    def write_report(self, path, details=False):
        """Appends the table report (and with details the report of every result) to the
        file, as `kelmor-batch analyze --report` does, opened by a provenance block: the
        version, the date, this call and the SHA-256 of the input files."""
        self._table.append_reports(_absolute(path), details)

    def _repr_html_(self):
        state = "" if self.complete else ", cancelled after {} of {}".format(self.combinations, self.total)
        import html
        frame = self._frame().assign(factors=["; ".join(names) for names in self._frame()["factors"]])
        return "<p>{} results kept of {} combinations{}</p>".format(len(self), self.combinations, html.escape(state)) + \
            frame.to_html(escape=True, index=False)

    def __repr__(self):
        state = "" if self.complete else ", cancelled after {} of {}".format(self.combinations, self.total)
        return "<kelmor.Results: {} kept of {} combinations{}>".format(len(self), self.combinations, state)

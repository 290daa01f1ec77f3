"""Kelmor from Python: read families, structures and projects and run the analysis in-process.

    >>> import kelmor
    >>> family = kelmor.read_family("peptides.nsa")
    >>> project = kelmor.load_project("sample.cfg")
    >>> results = project.analyze(progress=lambda done, total: print(done, "of", total))
    >>> results.to_pandas().head()
    >>> results[0].factor_matrix()

Files are read exactly as the program reads them (the native family file or any import
module, tried in the program's order); whatever the program would report about a file is
raised as kelmor.Error naming the file, with the program's own message. Arguments of the
wrong type raise TypeError, values out of range ValueError.
"""

import html as _html
import operator as _operator
import os as _os
from dataclasses import dataclass as _dataclass

from . import _kelmor

__all__ = ["Error", "Family", "Structure", "Project", "Results", "Result",
           "read_family", "read_structure", "load_project", "__version__"]

__version__ = _kelmor.__version__
_MOST_THREADS = _kelmor.most_threads
_MOST_PERMUTATIONS = _kelmor.most_permutations

Error = _kelmor.Error
Error.__doc__ = "A file or a run that Kelmor cannot use; the message is the program's own."


def _absolute(path, what="path"):
    """path (str, bytes or os.PathLike) as an absolute str; TypeError or ValueError otherwise."""
    try:
        path = _os.fsdecode(path)
    except TypeError:
        raise TypeError("{} must be a file name (str or os.PathLike), not {}".format(
            what, type(path).__name__)) from None
    if "\0" in path:
        raise ValueError("{} {!r} holds a NUL character; no file has such a name".format(what, path))
    if not path:
        raise ValueError("{} is empty".format(what))
    return _os.path.abspath(path)


def _output(path, what):
    """An output file name as an absolute path; kelmor.Error when it names a directory."""
    path = _absolute(path, what)
    if _os.path.isdir(path):
        raise Error("cannot write the {} {}: it is a directory".format(what, path))
    return path


def _whole(value, name, least, most):
    """value as an int from least to most; TypeError or ValueError otherwise."""
    if isinstance(value, bool):
        raise TypeError("{} must be a whole number, not bool".format(name))
    try:
        value = _operator.index(value)
    except TypeError:
        raise TypeError("{} must be a whole number, not {}".format(name, type(value).__name__)) from None
    if not least <= value <= most:
        raise ValueError("{} must be from {} to {}, not {}".format(name, least, most, value))
    return value


def _listed(items, count=3):
    """The first few items, then how many more."""
    shown = ", ".join(str(item) for item in items[:count])
    return shown + (", ... ({} more)".format(len(items) - count) if len(items) > count else "")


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

    def _summary(self):
        length = len(self.sequences[0]) if self.sequences else 0
        active = int(sum(1 for g in self.groups if g == 1))
        return "{} proteins ({} active), {} alignment columns".format(len(self), active, length)

    def __repr__(self):
        return "<kelmor.Family: {}; {}; .to_pandas() for the table>".format(self._summary(), _listed(self.names))

    def _repr_html_(self):
        return "<p>kelmor.Family: {}</p>".format(_html.escape(self._summary())) + \
            self.to_pandas().head(10).to_html(index=False)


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

    def __repr__(self):
        chains = _listed(["{} ({})".format(chain if chain != " " else "_", len(sequence))
                          for chain, sequence in self.subunits])
        return "<kelmor.Structure: {} residues with CA atoms; subunits {}>".format(len(self.residues), chains)

    def _repr_html_(self):
        return "<p>{}</p>".format(_html.escape(repr(self)))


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

    Raises kelmor.Error naming the file and the reason when the project is not one (an empty
    file, a family file, a file naming no family) or the family or property table it names
    cannot be read.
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
        returning False cancels the run: the results found so far are returned with complete
        False. The interpreter lock is released while the engine works, so other Python threads
        run meanwhile. Ctrl+C (KeyboardInterrupt), in the wait or raised by progress, cancels
        the run and is raised again once the workers stopped; the results found so far are
        the exception's .results. Any other exception raised by progress cancels the run and
        propagates.
        Raises kelmor.Error when the project cannot be analysed (with the program's reason).
        """
        threads = _whole(threads, "threads", 0, _MOST_THREADS)
        permutations = _whole(permutations, "permutations", 0, _MOST_PERMUTATIONS)
        seed = 1 if seed is None else _whole(seed, "seed", 0, 2 ** 64 - 1)
        if progress is not None and not callable(progress):
            raise TypeError("progress must be callable as progress(done, total), or None")
        call = "kelmor.load_project({!r}).analyze(threads={!r}, permutations={!r}, seed={!r})".format(
            self.path, threads, permutations, seed)
        table = self._session.analyze(threads, permutations, seed, progress, call)
        results = Results(table)
        if table.interrupted:
            interrupt = KeyboardInterrupt("the run was cancelled after {} of {} combinations; the results found "
                                          "so far are this exception's .results".format(results.combinations,
                                                                                        results.total))
            interrupt.results = results
            raise interrupt
        return results

    def _summary(self):
        sets = self.factor_sets
        return "{} proteins, {} properties, {} sites, {} factor set{}, {} to {} factors".format(
            len(self._session.family["names"]), len(self.property_names), len(self.sites), len(sets),
            "" if len(sets) == 1 else "s", *self.factor_range)

    def __repr__(self):
        return "<kelmor.Project {}: {}; .analyze() runs it>".format(_os.path.basename(self.path), self._summary())

    def _repr_html_(self):
        rows = "".join("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}-{}</td></tr>".format(
            s["site"], _html.escape(", ".join(s["functions"])), _html.escape(_listed(s["properties"])), *s["frames"])
            for s in self.factor_sets)
        return ("<p>kelmor.Project {}: {}</p><table><tr><th>site</th><th>functions</th><th>properties</th>"
                "<th>frames</th></tr>{}</table>").format(_html.escape(self.path), _html.escape(self._summary()), rows)


# The columns of the results table, as the CSV table of kelmor-batch names them.
_COLUMNS = tuple(_kelmor.result_columns)
# Rows of a table a notebook shows.
_HTML_ROWS = 20


class Result:
    """One kept result. Its attributes are the columns of its row of Results.to_pandas():
    rank (1-based), F, confidence, p_value, bonferroni_p, familywise_p (NaN without a
    permutation test), r2, adj_r2, q2_loo, residual_mean_square, max_cooks_distance, n
    (proteins in the fit), k (factors) and factors (list of 'set:begin-end:function:property');
    descriptions gives the factors as the reports write them."""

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

    def factor_matrix(self):
        """The fit as a DataFrame, one row per protein in it: protein, group, activity, one
        column per factor (named 'set:begin-end:function:property'), calculated, residual,
        leverage and cooks_distance."""
        import io
        import pandas as pd
        return pd.read_csv(io.StringIO(self._results._table.factor_matrix_csv(self._index)))

    def __repr__(self):
        return "<kelmor.Result {}: F={:.3f} confidence={:.3f} r2={:.3f}, {} factors: {}>".format(
            self._index + 1, self.F, self.confidence, self.r2, self.k, "; ".join(self.descriptions))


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
            whole = {"rank": "int64", "n": "int64", "k": "int64", "factors": "object"}
            frame = pd.read_csv(io.StringIO(self._table.csv()),
                                dtype={c: whole.get(c, "float64") for c in _COLUMNS})
            frame["factors"] = [self._table.factor_names(i) for i in range(len(self))]
            self._table_frame = frame
        return self._table_frame

    def to_pandas(self):
        """The table as a DataFrame with the columns of the CSV table (rank, F, confidence,
        p_value, bonferroni_p, familywise_p, r2, adj_r2, q2_loo, residual_mean_square,
        max_cooks_distance, n, k, factors); factors holds a list of factor names per row."""
        frame = self._frame().copy()
        frame["factors"] = [list(names) for names in frame["factors"]]
        return frame

    def to_csv(self, path):
        """Writes the table as `kelmor-batch analyze --table` does (RFC 4180, factors joined
        by ';'); the file is either the whole table or left as it was."""
        self._table.write_csv(_output(path, "table"))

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
        self._table.append_reports(_output(path, "report"), bool(details))

    def _state(self):
        return "" if self.complete else ", cancelled after {} of {}".format(self.combinations, self.total)

    def _repr_html_(self):
        frame = self._frame().head(_HTML_ROWS)
        frame = frame.assign(factors=["; ".join(names) for names in frame["factors"]])
        more = "" if len(self) <= _HTML_ROWS else "<p>... {} more: .to_pandas() for all</p>".format(
            len(self) - _HTML_ROWS)
        return "<p>kelmor.Results: {} kept of {} combinations{}</p>".format(
            len(self), self.combinations, _html.escape(self._state())) + frame.to_html(escape=True, index=False) + more

    def __repr__(self):
        best = "; best F={:.3f} confidence={:.3f}".format(self[0].F, self[0].confidence) if len(self) else ""
        return "<kelmor.Results: {} kept of {} combinations{}{}; .to_pandas() for the table>".format(
            len(self), self.combinations, self._state(), best)

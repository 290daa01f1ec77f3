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
import warnings as _warnings
from dataclasses import dataclass as _dataclass

try:
    import numpy as _numpy  # noqa: F401  the compiled module sets it up as it is imported
except ImportError as _missing:
    raise ImportError("kelmor needs numpy: use Debian's /usr/bin/python3 (python3-numpy), or a virtual "
                      "environment made from it with --system-site-packages") from _missing

from . import _kelmor

__all__ = ["FUNCTIONS", "Error", "Family", "Structure", "Properties", "Project", "Results", "Result",
           "read_family", "read_structure", "read_properties", "write_family", "load_project",
           "__version__"]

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


class Family:
    """An aligned family: Family(names, sequences, activities=None, groups=None), or
    Family(frame) from a DataFrame with the columns name and sequence (activity and group
    optional), as to_pandas() gives it.

    names: list of str; sequences: list of str, aligned (one letter per alignment column,
    '-' for a gap); activities: numpy float64 array (0 when not given); groups: numpy int
    array (1 active, 0 grayed; all active when not given), in the order the program keeps
    the proteins. activities and groups may be set, by position (a list or array) or by
    name (a pandas Series indexed by the names). Families read from files keep the
    program's order; write_family saves a family for the program and kelmor-batch.
    """

    def __init__(self, names, sequences=None, activities=None, groups=None):
        if sequences is None and hasattr(names, "columns"):
            frame = names
            missing = [c for c in ("name", "sequence") if c not in frame.columns]
            if missing:
                raise ValueError("a family's DataFrame needs the columns name and sequence; it lacks "
                                 + ", ".join(missing))
            names, sequences = frame["name"].to_numpy(), frame["sequence"].to_numpy()
            if "activity" in frame.columns and activities is None:
                activities = frame["activity"].to_numpy()
            if "group" in frame.columns and groups is None:
                groups = frame["group"].to_numpy()
        if sequences is None:
            raise TypeError("Family needs names and sequences, or a DataFrame")
        self._names = _texts(names, "names")
        self._sequences = _texts(sequences, "sequences")
        if len(self._sequences) != len(self._names):
            raise ValueError("{} names but {} sequences".format(len(self._names), len(self._sequences)))
        _check_family(self._names, self._sequences)
        import numpy as np
        self.activities = np.zeros(len(self._names)) if activities is None else activities
        self.groups = np.ones(len(self._names), dtype=np.int64) if groups is None else groups

    @property
    def names(self):
        return self._names

    @property
    def sequences(self):
        return self._sequences

    @property
    def activities(self):
        return self._activities

    @activities.setter
    def activities(self, values):
        import numpy as np
        values = np.asarray(self._by_position(values, "activities"), dtype=np.float64)
        if not np.isfinite(values).all():
            raise ValueError("every activity must be a finite number; protein {} has {}".format(
                self._names[int(np.flatnonzero(~np.isfinite(values))[0])], values[~np.isfinite(values)][0]))
        self._activities = values

    @property
    def groups(self):
        return self._groups

    @groups.setter
    def groups(self, values):
        import numpy as np
        values = self._by_position(values, "groups")
        try:
            values = np.asarray(values, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError("groups must be numbers, 1 (active) or 0 (grayed)") from None
        if not np.isin(values, (0, 1)).all():
            raise ValueError("groups must be 1 (active) or 0 (grayed)")
        self._groups = values.astype(np.int64)

    def _by_position(self, values, what):
        """values in the order of the names: a Series is taken by its index."""
        if hasattr(values, "index") and hasattr(values, "reindex") and not hasattr(values, "columns"):
            if values.index.has_duplicates:
                raise ValueError("the {} Series names a protein twice".format(what))
            missing = [name for name in self._names if name not in values.index]
            if missing:
                raise ValueError("the {} Series lacks {}".format(what, _listed(missing)))
            values = values.reindex(self._names).to_numpy()
        elif isinstance(values, (str, bytes)) or not hasattr(values, "__len__"):
            raise TypeError("{} must be a list, an array or a Series indexed by name, not {}".format(
                what, type(values).__name__))
        if len(values) != len(self._names):
            raise ValueError("{} {} for {} proteins".format(len(values), what, len(self._names)))
        return values

    @classmethod
    def _of_program(cls, read):
        """A family as the program read it, taken as it is."""
        family = cls.__new__(cls)
        family._names, family._sequences = read["names"], read["sequences"]
        family._activities, family._groups = read["activities"], read["groups"]
        return family

    def __len__(self):
        return len(self._names)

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


def _texts(values, what):
    if isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
        raise TypeError("{} must be a list of str, not {}".format(what, type(values).__name__))
    values = list(values)
    wrong = [v for v in values if not isinstance(v, str)]
    if wrong:
        raise TypeError("{} must be a list of str; it holds {!r}".format(what, wrong[0]))
    return values


# The longest name the family file keeps.
_LONGEST_NAME = 79


def _check_family(names, sequences):
    if not names:
        raise ValueError("a family needs at least one protein")
    for name in names:
        if not name.strip() or any(c in name for c in "\r\n\0") or len(name) > _LONGEST_NAME:
            raise ValueError("protein name {!r}: names are 1 to {} characters on one line".format(name, _LONGEST_NAME))
    length = len(sequences[0])
    for name, sequence in zip(names, sequences):
        if len(sequence) != length:
            raise ValueError("the sequences are aligned, of one length: {} has {} columns, {} has {}".format(
                names[0], length, name, len(sequence)))
        if not sequence or any(c.isspace() or not c.isprintable() for c in sequence):
            raise ValueError("the sequence of {} must be letters and '-' on one line".format(name))


def write_family(family, path):
    """Writes a Family in the format of the file's extension as the program saves it: .nsa
    (the program's own, with exact activities and groups), .aln (ClustalV) or .ssq
    (Pearson). The file is either written whole or left as it was; kelmor.Error otherwise.
    Warns (UserWarning) with what the format cannot hold (activities, groups, full names)."""
    if not isinstance(family, Family):
        raise TypeError("write_family takes a Family, not {}".format(type(family).__name__))
    not_kept = _kelmor.write_family(_output(path, "family"), family.names, family.sequences,
                                    family.activities.tolist(), family.groups.tolist())
    if not_kept:
        _warnings.warn(not_kept, UserWarning, stacklevel=2)


@_dataclass(frozen=True, eq=False)
class Properties:
    """A table of amino-acid property scales as read_properties reads it: names (one per
    property, in the file's order, which factor sets number from 0), values (numpy array,
    one row per property, one column per letter of amino_acids) and the file's path."""

    names: list
    values: object
    path: str
    amino_acids: str = _kelmor.amino_acids

    def __len__(self):
        return len(self.names)

    def to_pandas(self):
        """The table as a DataFrame: one row per property, one column per amino acid."""
        import pandas as pd
        return pd.DataFrame(self.values, index=self.names, columns=list(self.amino_acids))

    def __repr__(self):
        return "<kelmor.Properties {}: {} properties; {}>".format(
            _os.path.basename(self.path), len(self), _listed(self.names, 2))


def read_properties(path):
    """Reads a property table (.ppt) as the program does; returns Properties.

    Raises kelmor.Error naming the file, line and value when it cannot be read."""
    path = _absolute(path)
    return Properties(path=path, **_kelmor.read_properties(path))


@_dataclass(frozen=True, eq=False)
class Structure:
    """A protein structure, CA atoms of every subunit.

    Only the first model of an ensemble is read; a modified amino acid is read as its parent.
    subunits: list of (chain, sequence), one letter per stored residue of the subunit;
    residues: one letter per stored residue; ca: numpy N x 3 array of CA coordinates in
    ångströms, one row per residue, centred on the mean of the CA atoms; labels: each
    residue's label (chain, number and insertion code; columns 22-28 of its first atom line
    in a PDB file); models_left_out: further models of the file not read;
    unusable_residues: residues left out for want of usable CA coordinates, the first of
    them first_unusable (its label, '' when none).
    """

    subunits: list
    residues: str
    ca: object
    labels: list
    models_left_out: int = 0
    unusable_residues: int = 0
    first_unusable: str = ""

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
    return Family._of_program(_kelmor.read_family(_absolute(path)))


def read_structure(path):
    """Reads a protein structure file as the 3D window does, every subunit; returns a Structure.

    Raises kelmor.Error when the file cannot be read or holds no CA atom.
    """
    return Structure(**_kelmor.read_structure(_absolute(path)))


# The names of the factor functions; a function's code is its place in this list. The last
# ones work on a spatial site and need a structure.
FUNCTIONS = tuple(_kelmor.function_names)
_SEQUENCE_FUNCTIONS = _kelmor.sequence_function_count
_MOST_SITES, _MOST_SETS, _MOST_FACTORS = 50, 8, 8


def _relative(path, directory):
    relative = _os.path.relpath(path, directory)
    return path if relative.startswith("..") else relative


def _pairs(value, what):
    try:
        first, last = value
        return _whole(first, what, 0, 2 ** 31 - 1), _whole(last, what, 0, 2 ** 31 - 1)
    except (TypeError, ValueError) as error:
        raise type(error)("{} must be a pair of whole numbers (first, last): {}".format(what, error)) from None


def _code(item, names, what, first_word=False):
    """The 0-based code of item: an index, a name, or (first_word) the name's first word."""
    if isinstance(item, str):
        matches = [i for i, name in enumerate(names) if name == item]
        if not matches and first_word:
            matches = [i for i, name in enumerate(names) if name.split(" ")[0] == item]
        if len(matches) != 1:
            raise ValueError("{} {!r}: {}".format(what, item, "no such name" if not matches else "names several"))
        return matches[0]
    code = _whole(item, what, 0, len(names) - 1)
    return code


def _project_text(family, properties, sites, factor_sets, factor_range):
    """The project file's text, with {family} and {properties} for the file names; checks
    every part and raises TypeError or ValueError in the module's words."""
    if not isinstance(family, Family):
        raise TypeError("family must be a Family, not {}".format(type(family).__name__))
    if not isinstance(properties, Properties):
        properties = read_properties(properties)
    columns = len(family.sequences[0])
    sites = list(sites)
    if not 1 <= len(sites) <= _MOST_SITES:
        raise ValueError("a project has 1 to {} sites, not {}".format(_MOST_SITES, len(sites)))
    fragments = []
    for number, site in enumerate(sites, 1):
        begin, end = _pairs(site, "site {}".format(number))
        if not 1 <= begin <= end <= columns:
            raise ValueError("site {} ({}, {}): columns are 1 to {}, first before last".format(
                number, begin, end, columns))
        fragments.append("[{};{}]".format(begin - 1, end))
    factor_sets = list(factor_sets)
    if not 1 <= len(factor_sets) <= _MOST_SETS:
        raise ValueError("a project has 1 to {} factor sets, not {}".format(_MOST_SETS, len(factor_sets)))
    fewest, most = _pairs(factor_range, "factor_range")
    if not 1 <= fewest <= most <= _MOST_FACTORS:
        raise ValueError("factor_range ({}, {}): 1 to {} factors, fewest first".format(fewest, most, _MOST_FACTORS))
    text = ["[COMMON]", "PropertyFile={properties}", "Fragments=" + ",".join(fragments), "GapMode=0",
            "MaxFactor={}".format(most), "MinFactor={}".format(fewest)]
    for number, entry in enumerate(factor_sets, 1):
        what = "factor set {}".format(number)
        if not isinstance(entry, dict):
            raise TypeError("{} must be a dict with site, functions, properties and frames".format(what))
        unknown = set(entry) - {"site", "functions", "properties", "frames"}
        if unknown:
            raise ValueError("{}: unknown keys {}".format(what, ", ".join(sorted(map(str, unknown)))))
        site = _whole(entry.get("site"), what + " site", 1, len(sites))
        functions = [_code(f, FUNCTIONS[:_SEQUENCE_FUNCTIONS], what + " function") for f in entry.get("functions", ())]
        codes = [_code(p, properties.names, what + " property", first_word=True) for p in entry.get("properties", ())]
        if not functions or not codes:
            raise ValueError("{} needs at least one function and one property".format(what))
        least, largest = _pairs(entry.get("frames", (1, 1)), what + " frames")
        if not 1 <= least <= largest:
            raise ValueError("{} frames ({}, {}): 1 column or more, fewest first".format(what, least, largest))
        text += ["[Factor{}]".format(number), "prReady=1", "Function=" + ",".join(map(str, functions)),
                 "Property=" + ",".join(map(str, codes)), "Frame={}".format(site - 1),
                 "MaxFrame={}".format(largest), "MinFrame={}".format(least)]
    text += ["[FAMILY]", "FamilyFile={family}", ""]
    return "\n".join(text), properties


def load_project(path):
    """Loads a project file (a settings file of the program) with its family, property
    table, structure, sites and factor sets; relative file names in it are taken beside it.

    Raises kelmor.Error naming the file and the reason when the project is not one (an empty
    file, a family file, a file naming no family) or the family or property table it names
    cannot be read. Warns (UserWarning) when the structure file no longer matches the
    structure row stored in the family, naming the file and the first residue that differs:
    the row is then laid again from column 0.
    """
    session = _kelmor._Project(_absolute(path))
    if session.structure_row_laid_again:
        _warnings.warn(session.structure_row_laid_again, UserWarning, stacklevel=2)
    return Project._loaded(session)


class Project:
    """A project: a family, a property table, sites and factor sets.

    Project(family, properties, sites, factor_sets, factor_range=(1, 1)) builds one:
    family: a Family; properties: Properties or the path of a property table; sites: list
    of (begin, end), 1-based alignment columns, both included; factor_sets: list of dict
    with site (1-based index into sites), functions (names as kelmor.FUNCTIONS lists them,
    or their codes), properties (names, their first word such as an AAindex code, or
    0-based indices into the table) and frames ((fewest, most) columns of the moving frame,
    (1, 1) when left out); factor_range: (fewest, most) factors of a fit, up to 8.
    load_project loads a saved one. Either way its attributes are read back from the
    program's workspace: family, property_names, sites, factor_sets, factor_range, path.
    save(cfg_path) writes it for the program and kelmor-batch.
    """

    def __init__(self, family, properties, sites, factor_sets, factor_range=(1, 1)):
        import tempfile
        text, properties = _project_text(family, properties, sites, factor_sets, factor_range)
        self._family, self._properties = family, properties
        self._text = text
        # Built projects are loaded by the program's own code from a private copy, so that
        # they analyse exactly as the saved files do in kelmor-batch.
        self._directory = tempfile.TemporaryDirectory(prefix="kelmor-project-")
        self._session = _kelmor._Project(self._write(_os.path.join(self._directory.name, "project.cfg")))

    @classmethod
    def _loaded(cls, session):
        project = cls.__new__(cls)
        project._session, project._directory, project._text = session, None, None
        return project

    def _write(self, cfg_path):
        """Writes the family beside cfg_path and the project; returns cfg_path."""
        family_path = _os.path.splitext(cfg_path)[0] + ".nsa"
        write_family(self._family, family_path)
        text = self._text.format(family=_os.path.basename(family_path),
                                 properties=_relative(self._properties.path, _os.path.dirname(cfg_path)))
        try:
            with open(cfg_path + ".part", "w", encoding="utf-8") as file:
                file.write(text)
            _os.replace(cfg_path + ".part", cfg_path)
        except OSError as error:
            raise Error("cannot write the project {}: {}".format(cfg_path, error.strerror)) from None
        return cfg_path

    def save(self, cfg_path):
        """Writes the project to cfg_path and its family beside it (the same name with .nsa),
        naming the property table relative to the project where it can; kelmor-batch
        analyze cfg_path then gives the same table as analyze(). Only a project built in
        Python can be saved; the project then is the saved one (path, provenance)."""
        if self._text is None:
            raise Error("{} was loaded from its file; copy that file instead".format(self.path))
        cfg_path = _output(cfg_path, "project")
        self._session = _kelmor._Project(self._write(cfg_path))

    @property
    def path(self):
        return self._session.path

    @property
    def family(self):
        return Family._of_program(self._session.family)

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

    def analyze(self, threads=0, permutations=0, seed=None, progress=None, cross_validate=0):
        """Fits every combination of factors on the parallel engine and returns the kept
        results (Results), the same table as `kelmor-batch analyze`.

        threads: worker threads, 0 for one per core. permutations: K > 0 runs the guard against
        chance afterwards, the same search on K seeded permutations of the activities, which
        gives every kept result its familywise_p; seed: of the permutations (None for 1, as
        kelmor-batch), so a seed always gives the same test. cross_validate: K > 1 cross-validates
        the whole search afterwards: the active proteins are dealt into K folds by the seed (K =
        their number leaves one out at a time), the entire search runs again without each fold
        and its best fit by exact p predicts the fold; Results.nested_q2 is the Q² of those
        predictions. progress: called as progress(done, total)
        from the calling thread about every 0.2 s while the run goes on (total counts the
        combinations of the search, of every permutation and of every fold), and once at its end;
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
        cross_validate = _whole(cross_validate, "cross_validate", 0, 2 ** 31 - 1)
        if progress is not None and not callable(progress):
            raise TypeError("progress must be callable as progress(done, total), or None")
        call = "kelmor.load_project({!r}).analyze(threads={!r}, permutations={!r}, seed={!r}{})".format(
            self.path, threads, permutations, seed,
            ", cross_validate={!r}".format(cross_validate) if cross_validate else "")
        table = self._session.analyze(threads, permutations, cross_validate, seed, progress, call)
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
    (proteins in the fit), k (factors), factors (list of 'set:begin-end:function:property'),
    log10_p and log10_bonferroni_p (exact where the p-values underflow to 0),
    equivalent_fits (the same fit under other names, merged into this row: a list of
    factor lists like factors, empty for most rows), q2_ext, rmsep and n_ext (the
    prediction of the grayed proteins; NaN and 0 without them) and complete (False when the
    run was cut short); descriptions gives the factors as the reports write them,
    coefficients the coefficients with their statistics, predict(family) what the result
    predicts for new proteins and mutation_scan(name) for every substitution of one."""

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
    def exact(self):
        """True for an exact fit: the factors reproduce every activity, F is inf and
        p_value 0. Exact fits come first in the table."""
        return self.F == float("inf")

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

    def predict(self, family):
        """What this result predicts for every protein of a family (a Family, or the name of
        a family file in any format Kelmor reads) aligned to the project's alignment, as a
        DataFrame in the family's order with the columns of `kelmor-batch predict`: name,
        predicted, lower and upper (the 95% prediction interval), leverage and in_domain
        (leverage at most 3(k+1)/n and every factor within the fit's range), and reason: why
        a protein has no prediction (a gap where a factor needs a residue; its numbers are
        NaN), empty otherwise. Spatial factors use the project's structure. kelmor.Error
        when a protein is not of the alignment's length."""
        import io
        import pandas as pd
        if not isinstance(family, Family):
            family = read_family(family)
        csv, reasons = self._results._table.predictions_csv(self._index, family.names, family.sequences)
        frame = pd.read_csv(io.StringIO(csv), dtype={"name": "object"}, float_precision="round_trip",
                            keep_default_na=False, na_values={c: [""] for c in ("predicted", "lower", "upper", "leverage", "in_domain")})
        frame["in_domain"] = frame["in_domain"].map({True: True, False: False, "true": True, "false": False})
        frame["reason"] = reasons
        return frame

    def mutation_scan(self, name):
        """Every substitution by one of the 20 standard amino acids of the project's
        protein `name` at each column the result's factors read (the frames, and for a
        spatial factor its neighbours in the structure), as a DataFrame with the columns of
        `kelmor-batch scan`: column (1-based), residue (the protein's own), variant,
        predicted, delta (the change from the protein's own prediction; 0 for its own
        residue) and in_domain. kelmor.Error when the family has no such protein."""
        import io
        import pandas as pd
        if not isinstance(name, str):
            raise TypeError("mutation_scan takes a protein's name, not {}".format(type(name).__name__))
        csv = self._results._table.mutation_scan_csv(self._index, name)
        frame = pd.read_csv(io.StringIO(csv), dtype={"residue": "object", "variant": "object"},
                            float_precision="round_trip", keep_default_na=False,
                            na_values={c: [""] for c in ("predicted", "delta", "in_domain")})
        frame["in_domain"] = frame["in_domain"].map({True: True, False: False, "true": True, "false": False})
        return frame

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
            whole = {"rank": "int64", "n": "int64", "k": "int64", "factors": "object",
                     "equivalent_fits": "object", "n_ext": "int64", "complete": "bool"}
            frame = pd.read_csv(io.StringIO(self._table.csv()),
                                dtype={c: whole.get(c, "float64") for c in _COLUMNS})
            frame["factors"] = [self._table.factor_names(i) for i in range(len(self))]
            frame["equivalent_fits"] = [self._table.equivalent_names(i) for i in range(len(self))]
            self._table_frame = frame
        return self._table_frame

    def to_pandas(self):
        """The table as a DataFrame with the columns of the CSV table (rank, F, confidence,
        p_value, bonferroni_p, familywise_p, r2, adj_r2, q2_loo, residual_mean_square,
        max_cooks_distance, n, k, factors, log10_p, log10_bonferroni_p, equivalent_fits,
        q2_ext, rmsep, n_ext, complete); factors holds a list of factor names per row."""
        frame = self._frame().copy()
        frame["factors"] = [list(names) for names in frame["factors"]]
        frame["equivalent_fits"] = [[list(names) for names in fits] for fits in frame["equivalent_fits"]]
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
    def nested_q2(self):
        """Q² of the whole search, cross-validated: 1 - PRESS / SS over the active proteins,
        each predicted by the best fit of a search that never saw it (SS about the mean of all
        of them). None unless analyze(cross_validate=K) ran it. Unlike a kept result's q2_loo,
        it is not inflated by the choice among many fits."""
        return self._table.nested_q2

    @property
    def nested_folds(self):
        """The folds of nested_q2; 0 without it."""
        return self._table.nested_folds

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

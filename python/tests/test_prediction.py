"""What a kept result predicts for new proteins and for the substitutions of one protein,
against an independent computation from its factor matrix."""

import math

import numpy as np
import pytest

import kelmor
from conftest import run_batch, write_helix_project


def student_quantile_975(nu):
    """t(0.975, nu) by bisection on the density integrated with Simpson's rule."""
    scale = math.exp(math.lgamma((nu + 1) / 2) - math.lgamma(nu / 2)) / math.sqrt(nu * math.pi)

    def half_mass(t):
        x = np.linspace(0.0, t, 20001)
        f = scale * (1 + x * x / nu) ** (-(nu + 1) / 2)
        h = x[1] - x[0]
        return h / 3 * (f[0] + f[-1] + 4 * f[1:-1:2].sum() + 2 * f[2:-1:2].sum())

    low, high = 0.0, 50.0
    for _ in range(80):
        middle = (low + high) / 2
        low, high = (middle, high) if half_mass(middle) < 0.475 else (low, middle)
    return (low + high) / 2


def independent_predictions(result, values):
    """Prediction, interval, leverage and domain of factor values (rows) from the fit alone."""
    matrix = result.factor_matrix()
    fit = matrix[matrix["group"] == 1]
    x = np.column_stack([np.ones(len(fit)), fit[result.factors].to_numpy()])
    y = fit["activity"].to_numpy()
    coefficients = np.linalg.lstsq(x, y, rcond=None)[0]
    n, k = x.shape[0], x.shape[1] - 1
    s = math.sqrt(((y - x @ coefficients) ** 2).sum() / (n - k - 1))
    x0 = np.column_stack([np.ones(len(values)), values])
    leverage = np.einsum("ij,jk,ik->i", x0, np.linalg.inv(x.T @ x), x0)
    predicted = x0 @ coefficients
    half = student_quantile_975(n - k - 1) * s * np.sqrt(1 + leverage)
    low, high = fit[result.factors].min().to_numpy(), fit[result.factors].max().to_numpy()
    inside = (leverage <= 3 * (k + 1) / n) & ((values >= low) & (values <= high)).all(axis=1)
    return predicted, predicted - half, predicted + half, leverage, inside


def test_the_own_family_reproduces_the_fit_and_its_intervals(sample_dir, sample_project):
    result = sample_project.analyze(threads=2)[0]
    family = sample_project.family
    frame = result.predict(family)
    assert list(frame.columns) == ["name", "predicted", "lower", "upper", "leverage", "in_domain", "reason"]
    assert list(frame["name"]) == family.names
    matrix = result.factor_matrix().set_index("protein")
    got = frame.set_index("name").loc[matrix.index]
    np.testing.assert_allclose(got["predicted"], matrix["calculated"], rtol=0, atol=1e-9)

    predicted, lower, upper, leverage, inside = independent_predictions(result, matrix[result.factors].to_numpy())
    np.testing.assert_allclose(got["predicted"], predicted, atol=1e-9)
    np.testing.assert_allclose(got["lower"], lower, atol=1e-8)
    np.testing.assert_allclose(got["upper"], upper, atol=1e-8)
    np.testing.assert_allclose(got["leverage"], leverage, atol=1e-9)
    assert list(got["in_domain"]) == list(inside)

    # The batch tool writes the same table.
    batch = run_batch("predict", "sample.cfg", "--result", "1", "--family", "peptides.nsa", "--threads", "2",
                      "--quiet", cwd=sample_dir)
    assert batch.returncode == 0, batch.stderr
    assert batch.stdout.splitlines()[0] == "name,predicted,lower,upper,leverage,in_domain"
    batch_values = [float(line.split(",")[1] or "nan") for line in batch.stdout.splitlines()[1:]]
    np.testing.assert_array_equal(batch_values, frame["predicted"])
    # Proteins with a gap where a factor needs a residue are named with the reason.
    unpredicted = frame[frame["predicted"].isna()]
    assert (unpredicted["reason"].str.startswith("a gap where X")).all()
    for name in unpredicted["name"]:
        assert "kelmor-batch: {}: no prediction: a gap where X".format(name) in batch.stderr


def test_the_scan_is_the_prediction_of_each_mutant(sample_project):
    result = sample_project.analyze(threads=2)[0]
    family = sample_project.family
    name, sequence = family.names[3], family.sequences[3]
    scan = result.mutation_scan(name)
    assert list(scan.columns) == ["column", "residue", "variant", "predicted", "delta", "in_domain"]
    assert len(scan) % 20 == 0 and len(scan) > 0
    assert (scan["residue"] == [sequence[c - 1] for c in scan["column"]]).all()
    assert (scan.loc[scan["residue"] == scan["variant"], "delta"] == 0).all()

    mutants = [sequence[:c - 1] + v + sequence[c:] for c, v in zip(scan["column"], scan["variant"])]
    predicted = result.predict(kelmor.Family(["m{}".format(i) for i in range(len(mutants))], mutants))
    np.testing.assert_array_equal(predicted["predicted"], scan["predicted"])
    assert list(predicted["in_domain"]) == list(scan["in_domain"])
    own = result.predict(kelmor.Family([name], [sequence]))["predicted"][0]
    np.testing.assert_allclose(scan["delta"], scan["predicted"] - own, atol=1e-12)
    # Substitutions that carry a factor beyond what the fit saw leave the domain.
    assert not scan["in_domain"].all()

    with pytest.raises(kelmor.Error, match="has no protein nobody"):
        result.mutation_scan("nobody")
    with pytest.raises(kelmor.Error, match="alignment columns, the project's alignment"):
        result.predict(kelmor.Family(["short"], [sequence[:-1]]))


def test_spatial_factors_use_the_projects_structure(tmp_path):
    project = kelmor.load_project(write_helix_project(tmp_path))
    results = project.analyze(threads=2)
    spatial = next(r for r in results if any(":3D" in f or "site" in f for f in r.descriptions) and r.k == 1)
    frame = spatial.predict(tmp_path / "helix.nsa")
    matrix = spatial.factor_matrix().set_index("protein")
    np.testing.assert_allclose(frame.set_index("name").loc[matrix.index, "predicted"], matrix["calculated"], atol=1e-9)
    # A gap leaves no prediction only where gaps count: here the gap is skipped.
    assert frame["reason"].eq("").all()

"""The data-set example and the module's documentation."""
import os
import pydoc
import subprocess
import sys

import numpy as np

import plexo
from shapes import creature, write_obj, write_off

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "dataset_features.py")
FUNCTIONS = ["overseg", "geodesic_distances", "agd", "shape_context", "conformal_factor", "upright", "lps",
             "patch_histogram", "patch_graph", "refine_boundary", "map_labels", "align_features"]


def test_dataset_example_writes_one_npz_per_model(tmp_path):
    models = tmp_path / "models"
    models.mkdir()
    write_off(models / "a.off", *creature(level=2, seed=1))
    write_obj(models / "b.obj", *creature(level=2, seed=2))
    (models / "broken.off").write_text("OFF\n3 1\n")
    done = subprocess.run([sys.executable, EXAMPLE, str(models), "--out", str(tmp_path / "out"),
                           "--patches", "8", "--bins", "12"], capture_output=True, text=True,
                          env=dict(os.environ))
    assert done.returncode == 1, done.stderr
    assert "skipped broken.off" in done.stderr and str(models / "broken.off") in done.stderr
    assert sorted(os.listdir(tmp_path / "out")) == ["a.npz", "b.npz"]
    mesh = plexo.Mesh.load(str(models / "a.off"))
    saved = np.load(tmp_path / "out" / "a.npz")
    labels = plexo.overseg(mesh, patches=8)
    np.testing.assert_array_equal(saved["patches"], labels)
    np.testing.assert_array_equal(saved["agd"], plexo.agd(mesh))
    np.testing.assert_array_equal(saved["lps"], plexo.lps(mesh, labels))
    np.testing.assert_array_equal(saved["ur_hist"],
                                  plexo.patch_histogram(mesh, labels, plexo.upright(mesh), k=12, kind="minmax"))
    assert saved["shape_context"].shape == (len(mesh.faces), 30)
    assert saved["cg_hist"].shape == (labels.max() + 1, 12)


def test_help_documents_every_function():
    text = pydoc.render_doc(plexo, renderer=pydoc.plaintext)
    for name in FUNCTIONS + ["Mesh", "Error", "LoadError"]:
        assert name in text, name
    for name in FUNCTIONS:
        doc = getattr(plexo, name).__doc__
        assert "Returns" in doc and ("float32" in doc or "int32" in doc or "float64" in doc), name
    for name in ["load", "save_obj", "vertices", "faces", "normals", "areas", "labels", "scale", "center"]:
        assert getattr(plexo.Mesh, name).__doc__, name
    done = subprocess.run([sys.executable, "-c", "import plexo; help(plexo)"], capture_output=True, text=True,
                          env=dict(os.environ, PAGER="cat"))
    assert done.returncode == 0 and "geodesic_distances" in done.stdout

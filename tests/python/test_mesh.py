"""plexo.Mesh: loading the three formats, meshes from arrays, the read-only
views, bad input and saving."""
import os

import numpy as np
import pytest

import plexo
from shapes import creature, write_obj, write_off, write_ply


@pytest.fixture
def shape():
    return creature(level=2)


def test_the_three_formats_load_the_same_normalised_mesh(tmp_path, shape):
    v, f = shape
    meshes = []
    for suffix, write in [("off", write_off), ("obj", write_obj), ("ply", write_ply)]:
        path = tmp_path / ("m." + suffix)
        write(path, v, f)
        meshes.append(plexo.Mesh.load(str(path)))
    for mesh in meshes:
        assert mesh.vertices.shape == v.shape and mesh.vertices.dtype == np.float32
        assert (mesh.faces == f).all() and mesh.faces.dtype == np.int32
        np.testing.assert_array_equal(mesh.vertices, meshes[0].vertices)
        assert mesh.name == "m" and mesh.path.endswith("m." + mesh.path[-3:])
    mesh = meshes[0]
    low, high = mesh.vertices.min(axis=0), mesh.vertices.max(axis=0)
    np.testing.assert_allclose((low + high) / 2, 0, atol=1e-6)
    assert np.linalg.norm(high - low) == pytest.approx(2, rel=1e-6)
    # scale and center lead back to the file's coordinates.
    np.testing.assert_allclose(mesh.vertices / mesh.scale + np.array(mesh.center), v, atol=1e-5)
    assert mesh.areas.sum() > 0 and (mesh.areas > 0).all()
    np.testing.assert_allclose(np.linalg.norm(mesh.normals, axis=1), 1, atol=1e-5)
    np.testing.assert_allclose(np.linalg.norm(mesh.face_normals, axis=1), 1, atol=1e-5)
    assert (mesh.labels == -1).all()


def test_views_are_read_only_and_keep_the_mesh_alive(tmp_path, shape):
    mesh = plexo.Mesh(*shape)
    vertices, labels = mesh.vertices, mesh.labels
    for view in (vertices, mesh.faces, mesh.normals, mesh.face_normals, mesh.areas, labels):
        assert not view.flags.writeable
        with pytest.raises(ValueError):
            view[0] = 0
    copy = vertices.copy()
    plexo.overseg(mesh, patches=4)
    assert labels.max() == 3  # the view shows the labels the mesh holds now
    del mesh
    np.testing.assert_array_equal(vertices, copy)


def test_mesh_from_arrays_equals_the_loaded_mesh(tmp_path, shape):
    v, f = shape
    write_off(tmp_path / "m.off", v, f)
    loaded = plexo.Mesh.load(str(tmp_path / "m.off"))
    built = plexo.Mesh(v.tolist(), f.astype(np.uint16))
    np.testing.assert_allclose(built.vertices, loaded.vertices, atol=1e-6)
    np.testing.assert_array_equal(built.faces, loaded.faces)
    assert built.name == "mesh" and built.path == ""
    np.testing.assert_array_equal(plexo.agd(built), plexo.agd(plexo.Mesh(v, f)))


TRIANGLE = [[0, 0, 0], [1, 0, 0], [0, 1, 0]]


@pytest.mark.parametrize("vertices, faces, message", [
    ([[0, 0], [1, 0], [0, 1]], [[0, 1, 2]], "N x 3"),
    (np.zeros((0, 3)), [[0, 1, 2]], "empty"),
    ([[0, 0, np.nan], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], "finite"),
    ([[0, 0, np.inf], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], "finite"),
    ([[0, 0, 1e39], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], "finite"),
    ([["a", "b", "c"]] * 3, [[0, 1, 2]], "numbers"),
    (TRIANGLE, [[0, 1, 3]], "outside 0..2"),
    (TRIANGLE, [[0, -1, 2]], "outside 0..2"),
    (TRIANGLE, [[0, 1, 2.5]], "whole numbers"),
    (TRIANGLE, [[0, 1]], "M x 3"),
    (TRIANGLE, np.zeros((0, 3), int), "empty"),
    (TRIANGLE, None, "None"),
])
def test_bad_arrays_raise_value_error(vertices, faces, message):
    with pytest.raises(ValueError, match=message):
        plexo.Mesh(vertices, faces)


def test_arrays_without_a_usable_mesh_raise_plexo_error():
    with pytest.raises(plexo.Error):
        plexo.Mesh([[1, 1, 1]] * 3, [[0, 1, 2]])  # every point the same: no extent


@pytest.mark.parametrize("name, text, reason", [
    ("missing.off", None, "No such file"),
    ("folder.off", "folder", "folder"),
    ("model.stl", "solid x\n", "unsupported file suffix"),
    ("header.off", "OFF\n3 1\n0 0 0\n", "not a usable OFF mesh"),
    ("points.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n", "not a usable OFF mesh"),
    ("range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "not a usable OBJ mesh"),
    ("truncated.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n", "not a usable PLY mesh"),
])
def test_files_that_do_not_load_raise_load_error(tmp_path, name, text, reason):
    path = tmp_path / name
    if text == "folder":
        path.mkdir()
    elif text is not None:
        path.write_text(text)
    with pytest.raises(plexo.LoadError, match=reason) as raised:
        plexo.Mesh.load(str(path))
    assert str(path) in str(raised.value)
    assert isinstance(raised.value, plexo.Error)


def test_save_obj_round_trip_and_refusals(tmp_path, shape):
    v, f = shape
    write_off(tmp_path / "m.off", v, f)
    mesh = plexo.Mesh.load(str(tmp_path / "m.off"))
    mesh.save_obj(str(tmp_path / "saved.obj"))
    again = plexo.Mesh.load(str(tmp_path / "saved.obj"))
    np.testing.assert_array_equal(again.faces, mesh.faces)
    np.testing.assert_allclose(again.vertices, mesh.vertices, atol=2e-6)
    lines = (tmp_path / "saved.obj").read_text().splitlines()
    assert lines[0].startswith("v ") and lines[-1] == "f %d %d %d" % tuple(f[-1] + 1)

    before = (tmp_path / "m.off").read_bytes()
    os.symlink(tmp_path / "m.off", tmp_path / "link.obj")
    for target in ["m.off", "link.obj", "saved.obj", "other.ply"]:
        with pytest.raises(plexo.Error):
            mesh.save_obj(str(tmp_path / target))
    assert (tmp_path / "m.off").read_bytes() == before
    assert not (tmp_path / "other.ply").exists()
    del again  # its file may be written once no mesh holds it
    mesh.save_obj(str(tmp_path / "saved.obj"))
    with pytest.raises(plexo.Error, match="could not write"):
        mesh.save_obj(str(tmp_path / "no-folder" / "x.obj"))

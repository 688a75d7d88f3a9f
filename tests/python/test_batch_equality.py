"""Every function's result equals, value for value, the file plexo-batch
writes for the same model and options."""
import numpy as np
import pytest

import plexo
from conftest import printed, read_numbers, run_batch
from shapes import creature, write_off


def patch_file(folder):
    (found,) = [p for p in folder.glob("cow_*.txt")]
    return found


@pytest.mark.parametrize("patches, boundary, refine, options", [
    (20, "Concave&Convex", False, []),
    (12, "concave", True, ["--boundary-option=Concave", "--patch-refinement"]),
    (8, "CONVEX", False, ["--boundary-option=Convex"]),
])
def test_overseg(cow, patches, boundary, refine, options):
    path, mesh = cow
    run_batch(path.parent, "open-tri-mesh", path.name, ":", "overseg", "--patches=%d" % patches, *options)
    labels = plexo.overseg(mesh, patches=patches, boundary=boundary, refine=refine)
    assert labels.dtype == np.int32 and labels.shape == (len(mesh.faces),)
    assert printed(labels, "%d") == read_numbers(patch_file(path.parent))
    assert (mesh.labels == labels).all()


def test_overseg_defaults_are_the_batch_defaults(cow):
    path, mesh = cow
    run_batch(path.parent, "open-tri-mesh", path.name, ":", "overseg")
    assert patch_file(path.parent).name == "cow_50.txt"
    assert printed(plexo.overseg(mesh), "%d") == read_numbers(patch_file(path.parent))


@pytest.mark.parametrize("algorithm", ["exact", "dijkstra", "subdivision"])
def test_geodesic_distances(cow, algorithm):
    path, mesh = cow
    sources = [0, 17, 400]
    rows = plexo.geodesic_distances(mesh, sources, algorithm=algorithm)
    assert rows.shape == (3, len(mesh.vertices)) and rows.dtype == np.float64
    for j, s in enumerate(sources):
        run_batch(path.parent, "open-tri-mesh", path.name, ":", "geodesic-distances",
                  "--algorithm=" + algorithm, "--source=%d" % s, "d.txt")
        assert printed(rows[j], "%.9g") == read_numbers(path.parent / "d.txt")
    assert rows[1, 17] == 0 and (rows[1] > 0).sum() == len(mesh.vertices) - 1


def test_standard_features(cow):
    path, mesh = cow
    run_batch(path.parent, "open-tri-mesh", path.name, ":", "calc-std-feature",
              "--agd", "--sc", "--cg", "--ur", "--ur-axis=Z")
    folder = path.parent
    assert printed(plexo.agd(mesh)) == read_numbers(folder / "cow.agd.txt")
    sc = plexo.shape_context(mesh)
    assert sc.shape == (len(mesh.faces), 30)
    assert printed(sc) == read_numbers(folder / "cow_stdsc_30.txt")
    assert printed(plexo.conformal_factor(mesh)) == read_numbers(folder / "cow.cg.txt")
    assert printed(plexo.upright(mesh, axis="z")) == read_numbers(folder / "cow.ur.txt")
    assert printed(plexo.upright(mesh, axis=2)) == read_numbers(folder / "cow.ur.txt")


def test_patch_features(cow):
    path, mesh = cow
    folder = path.parent
    rng = np.random.default_rng(3)
    with open(folder / "cow.gcurv.txt", "w") as out:
        out.writelines("%f\n" % v for v in rng.uniform(-0.2, 0.2, len(mesh.faces)))
    run_batch(folder, "open-tri-mesh", path.name, ":", "overseg", "--patches=15", ":",
              "calc-std-feature", "--agd", "--cg", "--ur")
    patches = patch_file(folder)
    run_batch(folder, "load-model-with-patch", patches.name, ":", "calc-ptch-feature", "--dim=16",
              "--lps", "--gcurv", "--agd", "--cg", "--ur", "--graph")
    labels = np.loadtxt(patches, dtype=np.int64)
    n = labels.max() + 1
    stem = "cow_%d" % n

    def values(name):
        return np.loadtxt(folder / name, dtype=np.float32)

    lps = plexo.lps(mesh, labels)
    assert lps.shape == (n, 3)
    assert printed(lps) == read_numbers(folder / (stem + "_lps_3.txt"))
    for kind, source, infix in [("log", "cow.agd.txt", "logagd"), ("minmax", "cow.cg.txt", "cg"),
                                ("minmax", "cow.ur.txt", "ur"), ("curvature", "cow.gcurv.txt", "curv")]:
        hist = plexo.patch_histogram(mesh, labels, values(source), k=16, kind=kind)
        assert hist.shape == (n, 16) and (hist.sum(axis=1) == np.bincount(labels, minlength=n)).all()
        assert printed(hist) == read_numbers(folder / ("%s_%s_16.txt" % (stem, infix))), infix
    graph = plexo.patch_graph(mesh, labels)
    assert printed(graph, "%d") == read_numbers(folder / (stem + ".pc"))
    # The mesh's own labels are not touched by functions that only read labels.
    assert (mesh.labels == -1).all()


def test_refine_boundary(cow):
    path, mesh = cow
    folder = path.parent
    labels = plexo.overseg(mesh, patches=6)
    np.savetxt(folder / "cow_gt.seg", labels, fmt="%d")
    run_batch(folder, "load-tri-seg", "cow_gt.seg", ":", "refine-boundary", ":", "save-tri-seg", "refined.seg")
    refined = plexo.refine_boundary(mesh, labels)
    assert printed(refined, "%d") == read_numbers(folder / "refined.seg")
    assert set(refined) == set(labels) and (refined != labels).any()
    assert (mesh.labels == refined).all()


def test_map_labels(cow):
    path, mesh = cow
    folder = path.parent
    (folder / "original").mkdir()
    v, f = creature(level=4, seed=1)
    write_off(folder / "original" / "cow.off", v, f)
    labels = plexo.overseg(mesh, patches=5)
    np.savetxt(folder / "cow_gt.seg", labels, fmt="%d")
    run_batch(folder, "load-tri-seg", "cow_gt.seg", ":", "map")
    original = plexo.Mesh.load(str(folder / "original" / "cow.off"))
    mapped = plexo.map_labels(mesh, labels, original)
    assert mapped.shape == (len(f),)
    assert printed(mapped, "%d") == read_numbers(folder / "original" / "cow_gt.seg")
    assert (original.labels == mapped).all()


def test_align_features(cow):
    path, mesh = cow
    folder = path.parent
    run_batch(folder, "open-tri-mesh", path.name, ":", "calc-std-feature", "--agd", "--cg", "--ur")
    names = ["cow.agd.txt", "cow.cg.txt", "cow.ur.txt"]
    run_batch(folder, "feature-load", *names, ":", "feature-align", ":", "feature-save", "al")
    aligned = plexo.align_features([np.loadtxt(folder / n, dtype=np.float32) for n in names])
    assert len(aligned) == 3
    for i, values in enumerate(aligned):
        assert values.dtype == np.float32 and values.min() >= 0 and values.max() <= 1
        assert printed(values) == read_numbers(folder / ("al_%d.txt" % i))

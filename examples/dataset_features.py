#!/usr/bin/env python3
"""Features of a whole data set for learning code: over-segments every model
of a folder and saves its standard and patch features as one .npz per model.

    PYTHONPATH=build/python python3 examples/dataset_features.py MODELS [--out FOLDER]
        [--patches 30] [--bins 50]

For every OFF, OBJ and PLY file of MODELS (in name order), OUT/<name>.npz holds
    patches           int32 (M,)       patch index of every triangle (overseg)
    agd, cg, ur       float32 (M,)     average geodesic distance, conformal
                                       factor, up-right value per triangle
    shape_context     float32 (M, 30)  standard shape context per triangle
    lps               float32 (P, 3)   linear / planar / spherical per patch
    agd_hist, cg_hist, ur_hist
                      float32 (P, bins) per-patch histograms of the three values
    patch_graph       int32 (E, 2)     pairs of adjacent patches
    areas             float32 (M,)     triangle areas (normalised units)
Each file is written under a temporary name and renamed when complete, so an
interrupted run leaves no half file; a model that does not load is reported
and skipped (exit status 1). OUT defaults to MODELS.
"""
import argparse
import os
import sys
import tempfile

import numpy as np

import plexo

MODEL_SUFFIXES = (".off", ".obj", ".ply")


def features(mesh, patches, bins):
    """The arrays of one model's .npz."""
    labels = plexo.overseg(mesh, patches=patches)
    values = {"agd": plexo.agd(mesh), "cg": plexo.conformal_factor(mesh), "ur": plexo.upright(mesh)}
    result = {"patches": labels, "areas": np.array(mesh.areas), **values,
              "shape_context": plexo.shape_context(mesh),
              "lps": plexo.lps(mesh, labels),
              "patch_graph": plexo.patch_graph(mesh, labels)}
    for name, kind in (("agd", "log"), ("cg", "minmax"), ("ur", "minmax")):
        result[name + "_hist"] = plexo.patch_histogram(mesh, labels, values[name], k=bins, kind=kind)
    return result


def save_npz(path, arrays):
    """Writes `path` through a temporary file in the same folder."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(suffix=".npz", dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            np.savez(out, **arrays)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("models", help="folder of OFF, OBJ and PLY models")
    parser.add_argument("--out", help="folder for the .npz files (default: the models' folder)")
    parser.add_argument("--patches", type=int, default=30, help="patches per model (default 30)")
    parser.add_argument("--bins", type=int, default=50, help="bins of the patch histograms (default 50)")
    args = parser.parse_args()
    out = args.out or args.models
    os.makedirs(out, exist_ok=True)

    names = sorted(n for n in os.listdir(args.models) if n.lower().endswith(MODEL_SUFFIXES))
    failed = 0
    for i, name in enumerate(names, 1):
        print("[%d/%d] %s" % (i, len(names), name), file=sys.stderr, flush=True)
        try:
            mesh = plexo.Mesh.load(os.path.join(args.models, name))
            arrays = features(mesh, args.patches, args.bins)
        except plexo.Error as error:
            print("skipped %s: %s" % (name, error), file=sys.stderr, flush=True)
            failed += 1
            continue
        save_npz(os.path.join(out, os.path.splitext(name)[0] + ".npz"), arrays)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

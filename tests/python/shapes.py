"""Small closed test shapes and their model files, for the Python tests and
the Slurm test (no plexo import here)."""
import numpy as np


def icosphere(level):
    """A unit icosphere subdivided `level` times: (vertices, faces)."""
    t = (1 + 5 ** 0.5) / 2
    v = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
         (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
         (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
         (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    vertices = [np.array(p, float) / np.linalg.norm(p) for p in v]
    for _ in range(level):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                p = vertices[a] + vertices[b]
                vertices.append(p / np.linalg.norm(p))
                middle[key] = len(vertices) - 1
            return middle[key]

        f = [tri for a, b, c in f
             for tri in ((a, mid(a, b), mid(a, c)), (b, mid(b, c), mid(a, b)),
                         (c, mid(a, c), mid(b, c)), (mid(a, b), mid(b, c), mid(a, c)))]
    return np.array(vertices), np.array(f, dtype=np.int64)


def creature(level=3, seed=0):
    """A closed, lobed shape with creases: an icosphere stretched along x
    and pushed out in four legs and a head, so that features vary."""
    v, f = icosphere(level)
    rng = np.random.default_rng(seed)
    r = 1 + 0.35 * np.maximum(0, np.sin(3 * v[:, 0]) * np.cos(2 * v[:, 2])) ** 2
    r += 0.02 * rng.standard_normal(len(v))
    v = v * r[:, None] * np.array([2.0, 1.0, 0.8]) + np.array([5.0, -2.0, 1.0])
    return v, f


def write_off(path, vertices, faces):
    with open(path, "w") as out:
        out.write("OFF\n%d %d 0\n" % (len(vertices), len(faces)))
        for p in vertices:
            out.write("%.9g %.9g %.9g\n" % tuple(p))
        for a, b, c in faces:
            out.write("3 %d %d %d\n" % (a, b, c))


def write_obj(path, vertices, faces):
    with open(path, "w") as out:
        for p in vertices:
            out.write("v %.9g %.9g %.9g\n" % tuple(p))
        for a, b, c in faces:
            out.write("f %d %d %d\n" % (a + 1, b + 1, c + 1))


def write_ply(path, vertices, faces):
    with open(path, "w") as out:
        out.write("ply\nformat ascii 1.0\nelement vertex %d\nproperty float x\nproperty float y\n"
                  "property float z\nelement face %d\nproperty list uchar int vertex_indices\n"
                  "end_header\n" % (len(vertices), len(faces)))
        for p in vertices:
            out.write("%.9g %.9g %.9g\n" % tuple(p))
        for a, b, c in faces:
            out.write("3 %d %d %d\n" % (a, b, c))

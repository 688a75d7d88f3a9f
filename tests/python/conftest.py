"""Shared fixtures of the plexo module's tests: a test shape written as a
model file, and runs of plexo-batch to compare against."""
import os
import subprocess

import numpy as np
import pytest

import plexo
from shapes import creature, write_off

BATCH = os.environ.get("PLEXO_BATCH", "plexo-batch")


def run_batch(folder, *args):
    """Runs plexo-batch in `folder`; fails the test unless it exits with 0."""
    done = subprocess.run([BATCH, *args], cwd=folder, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout[-2000:] + done.stderr[-2000:]
    return done


def read_numbers(path):
    """Every whitespace-separated number of a text file, as written."""
    with open(path) as f:
        return f.read().split()


def printed(values, fmt="%f"):
    """The values as a file written with `fmt` per value shows them."""
    return [fmt % v for v in np.asarray(values).ravel()]


@pytest.fixture
def cow(tmp_path):
    """The creature as cow.off in a scratch folder, and its loaded mesh."""
    v, f = creature()
    path = tmp_path / "cow.off"
    write_off(path, v, f)
    return path, plexo.Mesh.load(str(path))

"""Progress callbacks, Ctrl+C, the GIL released during engine work, calls
from several threads, and where the engine's console lines go."""
import contextlib
import io
import os
import signal
import sys
import threading

import numpy as np
import pytest

import plexo
from shapes import creature


@pytest.fixture(scope="module")
def big():
    return plexo.Mesh(*creature(level=4))


@pytest.fixture(scope="module")
def small():
    return plexo.Mesh(*creature(level=2))


def test_progress_reports_stage_from_start_to_end(small):
    reports = []
    plexo.overseg(small, patches=5, progress=lambda stage, fraction: reports.append((stage, fraction)))
    assert reports[0] == ("over-segmentation", 0.0) and reports[-1] == ("over-segmentation", 1.0)
    assert all(f is None or 0 <= f <= 1 for _, f in reports)


@pytest.mark.parametrize("stop_at", [0.0, 1.0])
def test_an_exception_from_the_callback_stops_the_call(small, stop_at):
    class Stop(Exception):
        pass

    def progress(stage, fraction):
        if fraction == stop_at:
            raise Stop(stage)

    before = small.labels.copy()
    with pytest.raises(Stop, match="over-segmentation"):
        plexo.overseg(small, patches=7, progress=progress)
    if stop_at == 0.0:  # stopped before the engine ran: nothing changed
        np.testing.assert_array_equal(small.labels, before)


def test_progress_must_be_callable(small):
    with pytest.raises(TypeError, match="callable"):
        plexo.agd(small, progress=42)


def test_ctrl_c_stops_the_call_with_keyboard_interrupt(big, small):
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            plexo.shape_context(big)
    finally:
        timer.cancel()
    assert plexo.agd(small).shape == (len(small.faces),)  # the module works on


def test_the_gil_is_released_while_the_engine_works(big):
    done = threading.Event()
    worker = threading.Thread(target=lambda: (plexo.agd(big), done.set()))
    spins = 0
    worker.start()
    while not done.is_set():
        spins += 1
    worker.join()
    assert spins > 1000


def test_calls_from_several_threads_equal_calls_one_after_another(small):
    other = plexo.Mesh(*creature(level=2, seed=5))
    labels = [plexo.overseg(small, patches=k) for k in (4, 9)]
    expected = {("agd", 0): plexo.agd(small), ("agd", 1): plexo.agd(other)}
    for i, l in enumerate(labels):
        expected[("lps", i)] = plexo.lps(small, l)
    results = {}

    def run(key, call):
        for _ in range(3):
            results[key] = call()

    threads = [threading.Thread(target=run, args=(("agd", 0), lambda: plexo.agd(small))),
               threading.Thread(target=run, args=(("agd", 1), lambda: plexo.agd(other)))]
    threads += [threading.Thread(target=run, args=(("lps", i), lambda l=l: plexo.lps(small, l)))
                for i, l in enumerate(labels)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for key, value in expected.items():
        np.testing.assert_array_equal(results[key], value, err_msg=str(key))


def test_console_lines_go_to_pythons_streams():
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        plexo._console_say("  * a line for standard output\n", False)
        plexo._console_say("a line for standard error\n", True)
    assert out.getvalue() == "  * a line for standard output\n"
    assert err.getvalue() == "a line for standard error\n"
    saved = sys.stdout
    try:
        sys.stdout = None  # (pythonw and closed streams): the text goes to the terminal
        plexo._console_say("", False)
    finally:
        sys.stdout = saved


def test_bad_arguments_raise_value_error(small):
    labels = plexo.overseg(small, patches=5)
    faces = len(small.faces)
    cases = [
        lambda: plexo.overseg(small, patches=0),
        lambda: plexo.overseg(small, boundary="concave-ish"),
        lambda: plexo.geodesic_distances(small, [len(small.vertices)]),
        lambda: plexo.geodesic_distances(small, []),
        lambda: plexo.geodesic_distances(small, 0, algorithm="fast"),
        lambda: plexo.shape_context(small, radial=0),
        lambda: plexo.upright(small, axis=3),
        lambda: plexo.upright(small, axis="w"),
        lambda: plexo.lps(small, labels[:-1]),
        lambda: plexo.lps(small, np.full(faces, -1)),
        lambda: plexo.patch_graph(small, labels.astype(float) + 0.5),
        lambda: plexo.patch_histogram(small, labels, np.zeros(faces), kind="sqrt"),
        lambda: plexo.patch_histogram(small, labels, np.zeros(faces + 1)),
        lambda: plexo.patch_histogram(small, labels, np.zeros(faces), k=0),
        lambda: plexo.refine_boundary(small, np.full(faces, -1)),
        lambda: plexo.refine_boundary(small, np.full(faces, 10 ** 9)),
        lambda: plexo.map_labels(small, labels[:3], small),
        lambda: plexo.align_features([]),
        lambda: plexo.align_features([np.zeros((2, 2))]),
    ]
    for i, call in enumerate(cases):
        with pytest.raises(ValueError):
            call()
            pytest.fail("case %d raised nothing" % i)

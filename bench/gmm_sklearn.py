#!/usr/bin/env python3
"""scikit-learn's GaussianMixture on the values bench_gmm fitted, for comparison.

Usage: gmm_sklearn.py VALUES START STEPS TOL REPEATS
  VALUES   float32 values (native byte order), one dimension
  START    one "mean variance weight" line per component: the start bench_gmm
           took from its k-means clustering
  STEPS    EM steps bench_gmm kept; the first fit runs exactly that many
  TOL      scikit-learn's tolerance (change of the mean log-likelihood) that
           matches bench_gmm's stop rule; the second fit stops by it
  REPEATS  timed fits of each kind (the fastest counts)

Both fits use full covariance (one dimension), no variance regularisation,
and start from START (weights_init, means_init, precisions_init). Prints, per
fit kind, "<kind> seconds=<fastest fit, processor time> iterations=<n_iter_>"
followed by one
"component <mean> <variance> <weight>" line per component.
"""
import sys
import time
import warnings

import numpy as np
from sklearn.exceptions import ConvergenceWarning
from sklearn.mixture import GaussianMixture


def fit(values, start, max_iter, tol, repeats):
    k = len(start)
    best, model = None, None
    for _ in range(repeats):
        model = GaussianMixture(
            n_components=k,
            covariance_type="full",
            tol=tol,
            reg_covar=0.0,
            max_iter=max_iter,
            # Every parameter is given, so the initialisation method only
            # decides what is computed and then replaced: the cheapest.
            init_params="random_from_data",
            weights_init=start[:, 2] / start[:, 2].sum(),
            means_init=start[:, 0].reshape(k, 1),
            precisions_init=(1.0 / start[:, 1]).reshape(k, 1, 1),
            random_state=0,
        )
        t0 = time.process_time()
        model.fit(values)
        elapsed = time.process_time() - t0
        best = elapsed if best is None else min(best, elapsed)
    return best, model


def report(kind, seconds, model):
    print(f"{kind} seconds={seconds:.6f} iterations={model.n_iter_}")
    for mean, cov, weight in zip(model.means_[:, 0], model.covariances_[:, 0, 0], model.weights_):
        print(f"component {mean:.9g} {cov:.9g} {weight:.9g}")


def main():
    values_path, start_path, steps, tol, repeats = sys.argv[1:6]
    values = np.fromfile(values_path, dtype=np.float32).astype(np.float64).reshape(-1, 1)
    start = np.loadtxt(start_path, ndmin=2)
    warnings.simplefilter("ignore", ConvergenceWarning)
    seconds, model = fit(values, start, int(steps), 0.0, int(repeats))
    report("same-steps", seconds, model)
    seconds, model = fit(values, start, 1000, float(tol), int(repeats))
    report("own-stop", seconds, model)


if __name__ == "__main__":
    main()

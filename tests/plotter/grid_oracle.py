"""A NumPy re-implementation of the plotter's grid solver, for its test.

usage: grid_oracle.py DIM P_STEP M_ERROR L_START L_STOP L_STEP PLOT_TYPE PAYOFFS...
Prints the data lines the solver writes (without header and trailer), in
the same order: lambdas, then the simplex points by their base-(b+1) index.
"""
import itertools
import sys

import numpy as np

dim, p_step, m_error = int(sys.argv[1]), np.float32(sys.argv[2]), np.float32(sys.argv[3])
l_start, l_stop, l_step = (float(np.float32(v)) for v in sys.argv[4:7])
plot_type = int(sys.argv[7])
pay = np.array([float(v) for v in sys.argv[8:]]).reshape(dim, dim, 2)
A, B = pay[:, :, 0], pay[:, :, 1]
b = int(1 / float(p_step) + 0.0001)
p_step, m_error = float(p_step), float(m_error)

points = []
for index in range((b + 1) ** (dim - 1)):
    digits = [(index // (b + 1) ** k) % (b + 1) for k in range(dim - 1)]
    rest = [d / b for d in digits]
    q0 = 1 - sum(rest)
    if q0 >= -1e-6:
        points.append(np.array([q0] + rest))

lam = l_start
while lam < l_stop:
    for q in points:
        x = A @ q
        p = np.exp(lam * (x - x.max()))
        p /= p.sum()
        y = p @ B
        qc = np.exp(lam * (y - y.max()))
        qc /= qc.sum()
        d = np.abs(q - qc)
        if np.all(d < m_error):
            print("".join("%4.4f " % v for v in p) + "".join("%4.4f " % v for v in q) +
                  "%4.4f %8.8f " % (lam, d.sum()))
    lam = lam * (1 + l_step) if plot_type == 1 else lam + l_step

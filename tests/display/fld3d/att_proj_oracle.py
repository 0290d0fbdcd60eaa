#!/usr/bin/python3
# Replays recorded drawing calls (one per line: name, then "i" integers and "f" floats) through
# their projection and model-view matrices with numpy, and prints where the attitude field's
# horizon, rungs and roll-scale arc land in a window of the given size:
#   centre X Y        the projected origin of the roll scale
#   horizon Y         the white row of the horizon tube
#   rung Y            each rung's white centre points (mean window y), bottom to top
#   arc RMIN RMAX     the distances of the roll-scale arc's white points from the centre
import sys
import numpy as np

def rot(deg, x, y, z):
    a = np.radians(deg)
    v = np.array([x, y, z], dtype=float)
    v = v / np.linalg.norm(v)
    x, y, z = v
    c, s = np.cos(a), np.sin(a)
    r = np.identity(4)
    r[:3, :3] = [[x*x*(1-c)+c, x*y*(1-c)-z*s, x*z*(1-c)+y*s],
                 [y*x*(1-c)+z*s, y*y*(1-c)+c, y*z*(1-c)-x*s],
                 [x*z*(1-c)-y*s, y*z*(1-c)+x*s, z*z*(1-c)+c]]
    return r

def frustum(l, r, b, t, n, f):
    m = np.zeros((4, 4))
    m[0, 0] = 2*n/(r-l); m[0, 2] = (r+l)/(r-l)
    m[1, 1] = 2*n/(t-b); m[1, 2] = (t+b)/(t-b)
    m[2, 2] = -(f+n)/(f-n); m[2, 3] = -2*f*n/(f-n)
    m[3, 2] = -1
    return m

def main():
    path, w, h = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    stacks = {39: [np.identity(4)], 40: [np.identity(4)]}
    mode = 40
    blocks, cur, colour = [], None, 0
    def win(p):
        c = stacks[39][-1] @ stacks[40][-1] @ np.array([p[0], p[1], p[2], 1.0])
        n = c[:3] / c[3]
        # Rows from the top, as the pages lay the fields out: their pixel ortho (top = height,
        # bottom = 0) gives row y for y, so rows run with the normalised y from -1 (the device
        # turns the normalised y over).
        return ((n[0] + 1) / 2 * w, (n[1] + 1) / 2 * h)
    centre = None
    for line in open(path):
        parts = line.split()
        if not parts:
            continue
        name, ints, fl = parts[0], [], []
        for p in parts[1:]:
            (ints if p[0] == 'i' else fl).append(float(p[1:]))
        top = stacks[mode]
        if name == 'matrix_mode': mode = int(ints[0])
        elif name == 'load_identity': top[-1] = np.identity(4)
        elif name == 'push_matrix': top.append(top[-1].copy())
        elif name == 'pop_matrix': top.pop()
        elif name == 'rotatef': top[-1] = top[-1] @ rot(*fl)
        elif name == 'translatef':
            t = np.identity(4); t[:3, 3] = fl; top[-1] = top[-1] @ t
            if abs(fl[2] + 8.68) < 1e-6: centre = win((0, 0, 0))
        elif name == 'scalef': top[-1] = top[-1] @ np.diag(fl + [1.0])
        elif name == 'frustum':
            tp, zf, l, zn, r, b = fl
            top[-1] = top[-1] @ frustum(l, r, b, tp, zn, zf)
        elif name == 'color_u32': colour = int(ints[0])
        elif name == 'begin': cur = (int(ints[0]), []); blocks.append(cur)
        elif name == 'vertex3f' and cur is not None: cur[1].append((win(fl), colour))
        elif name == 'end': cur = None
    white = 0xffffffff
    print('centre %.4f %.4f' % centre)
    for kind, vs in blocks:
        ys = [p[1] for p, c in vs if c == white]
        if kind == 49 and len(vs) == 28:
            print('horizon %.4f' % np.mean(ys))
        elif kind == 49 and len(vs) == 11:
            print('rung %.4f' % np.mean(ys))
    radii = []
    for kind, vs in blocks:
        if kind == 52 and len(vs) >= 60:
            radii += [np.hypot(p[0] - centre[0], p[1] - centre[1]) for p, c in vs if c == white]
    print('arc %.4f %.4f' % (min(radii), max(radii)))

main()

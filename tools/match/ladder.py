#!/usr/bin/env python3
"""Strength ladder for pawnwick-engine's levels.

Plays the pairings below with pawnwick-match, then fits one Elo per player by maximum
likelihood (logistic Elo model, a draw counting as half a win), with the Stockfish anchors
held at their UCI_Elo. Error bars are 95% intervals from the curvature of the likelihood.
Writes a markdown table; results of earlier runs are kept in a JSON file and reused.

  tools/match/ladder.py --bin build/bin --games 100 --concurrency 4 \\
      --out bench/engine_strength_ladder.md

Our levels ignore the clock (their budget is in nodes), so they get a long one that never
runs out; Stockfish gets --anchor-tc.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys

LEVELS = [0, 50, 150, 275, 425, 600, 800, 1025, 1275, 1550, 1850, 2300]
ANCHORS = {"sf1350": 1350, "sf1600": 1600, "sf2000": 2000, "sf2400": 2400}


def pairings():
    pairs = [("random", "L0"), ("greedy", "L0"), ("random", "greedy")]
    pairs += [("L%d" % a, "L%d" % b) for a, b in zip(LEVELS, LEVELS[1:])]
    pairs += [("L1275", "sf1350"), ("L1550", "sf1350"), ("L1550", "sf1600"),
              ("L1850", "sf1600"), ("L1850", "sf2000"), ("L2300", "sf2000"),
              ("L2300", "sf2400")]
    return pairs


def engine_args(name, k, args):
    b = args.bin
    if name in ("random", "greedy"):
        return ["-e%d" % k, "%s/pawnwick-toy %s" % (b, name), "-n%d" % k, name,
                "-tc%d" % k, "600+1"]
    if name.startswith("L"):
        return ["-e%d" % k, "%s/pawnwick-engine" % b, "-n%d" % k, name,
                "-o%d" % k, "UCI_LimitStrength=true", "-o%d" % k, "UCI_Elo=%s" % name[1:],
                "-tc%d" % k, "600+1"]
    elo = ANCHORS[name]
    return ["-e%d" % k, args.stockfish, "-n%d" % k, name, "-o%d" % k, "UCI_LimitStrength=true",
            "-o%d" % k, "UCI_Elo=%d" % elo, "-o%d" % k, "Hash=16", "-tc%d" % k, args.anchor_tc]


def play(a, b, args):
    cmd = [args.bin + "/pawnwick-match"] + engine_args(a, 1, args) + engine_args(b, 2, args)
    cmd += ["-games", str(args.games), "-concurrency", str(args.concurrency), "-quiet"]
    if args.pgn_dir:
        cmd += ["-pgn", os.path.join(args.pgn_dir, "%s_vs_%s.pgn" % (a, b))]
    out = subprocess.run(cmd, capture_output=True, text=True).stdout
    m = re.search(r"\+(\d+) =(\d+) -(\d+)", out.splitlines()[-1] if out else "")
    if not m:
        raise RuntimeError("match %s vs %s failed: %s" % (a, b, out))
    return [int(x) for x in m.groups()]


def expected(d):
    return 1.0 / (1.0 + 10 ** (-d / 400.0))


def fit(results, fixed):
    players = sorted({p for a, b in results for p in (a, b)})
    free = [p for p in players if p not in fixed]
    elo = {p: fixed.get(p, 1000.0) for p in players}
    k = math.log(10) / 400.0
    # Newton's method on the log-likelihood of the free ratings.
    for _ in range(100):
        grad = {p: 0.0 for p in free}
        hess = {(p, q): 0.0 for p in free for q in free}
        for (a, b), (w, d, l) in results.items():
            n = w + d + l
            s = w + 0.5 * d
            e = expected(elo[a] - elo[b])
            g = k * (s - n * e)
            h = k * k * n * e * (1 - e)
            for p, sign in ((a, 1), (b, -1)):
                if p in grad:
                    grad[p] += sign * g
            for p, sp in ((a, 1), (b, -1)):
                for q, sq in ((a, 1), (b, -1)):
                    if p in grad and q in grad:
                        hess[(p, q)] -= sp * sq * h
        # A weak prior keeps ratings finite when a player wins or loses everything.
        for p in free:
            grad[p] -= (elo[p] - 1000.0) / (1500.0 ** 2)
            hess[(p, p)] -= 1.0 / (1500.0 ** 2)
        step = solve([[hess[(p, q)] for q in free] for p in free], [grad[p] for p in free])
        for p, s in zip(free, step):
            elo[p] -= max(-400.0, min(400.0, s))
        if max((abs(s) for s in step), default=0) < 0.01:
            break
    cov = invert([[-hess[(p, q)] for q in free] for p in free])
    err = {p: 1.96 * math.sqrt(max(cov[i][i], 0.0)) for i, p in enumerate(free)}
    for p in fixed:
        err[p] = 0.0
    return elo, err


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[piv] = m[piv], m[c]
        if abs(m[c][c]) < 1e-300:
            continue
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] if abs(m[i][i]) > 1e-300 else 0.0 for i in range(n)]


def invert(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build/bin")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--games", type=int, default=100)
    ap.add_argument("--concurrency", type=int, default=4)
    ap.add_argument("--anchor-tc", default="60+0.6")
    ap.add_argument("--results", default="ladder_results.json")
    ap.add_argument("--pgn-dir", default="")
    ap.add_argument("--only", default="", help="comma-separated pairing indices to play")
    ap.add_argument("--fit-only", action="store_true")
    ap.add_argument("--out", default="")
    ap.add_argument("--fix", action="append", default=[],
                    help="NAME=ELO to hold fixed instead of the Stockfish anchors (repeatable)")
    ap.add_argument("--exclude", default="",
                    help="comma-separated players whose games are left out of the fit")
    args = ap.parse_args()

    store = {}
    if os.path.exists(args.results):
        with open(args.results) as f:
            store = json.load(f)
    pairs = pairings()
    chosen = range(len(pairs)) if not args.only else [int(x) for x in args.only.split(",")]
    if not args.fit_only:
        for i in chosen:
            a, b = pairs[i]
            key = "%s|%s" % (a, b)
            if key in store:
                continue
            wdl = play(a, b, args)
            store[key] = wdl
            with open(args.results, "w") as f:
                json.dump(store, f, indent=1)
            print("%-8s vs %-8s +%d =%d -%d" % (a, b, *wdl), flush=True)
    results = {tuple(k.split("|")): v for k, v in store.items()}
    excluded = set(filter(None, args.exclude.split(",")))
    results = {k: v for k, v in results.items() if not (set(k) & excluded)}
    fixed = {p: float(e) for p, e in ANCHORS.items() if any(p in k for k in results)}
    if args.fix:
        fixed = {f.split("=")[0]: float(f.split("=")[1]) for f in args.fix}
    if not fixed:
        # Without Stockfish games, hang the ladder on level 1 at its band midpoint.
        fixed = {"L0": 0.0}
    elo, err = fit(results, fixed)
    lines = ["| Player | Target Elo | Fitted Elo | 95% error |", "|---|---|---|---|"]
    order = ["random", "greedy"] + ["L%d" % x for x in LEVELS] + list(ANCHORS)
    for p in order:
        if p not in elo:
            continue
        if p.startswith("L"):
            target = p[1:]
        else:
            target = str(ANCHORS[p]) + " (anchor)" if p in ANCHORS else "-"
        lines.append("| %s | %s | %.0f | %s |" % (p, target, elo[p],
                                                  "fixed" if p in fixed else "+/- %.0f" % err[p]))
    lines += ["", "| Pairing | Games | +W =D -L | Score |", "|---|---|---|---|"]
    for (a, b), (w, d, l) in sorted(results.items()):
        n = w + d + l
        lines.append("| %s vs %s | %d | +%d =%d -%d | %.1f%% |" % (a, b, n, w, d, l,
                                                                 100.0 * (w + 0.5 * d) / n))
    text = "\n".join(lines) + "\n"
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    sys.exit(main())

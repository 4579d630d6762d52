#!/usr/bin/env python3
"""Measures the station against the lane simulator's truth and writes docs/accuracy.md.

Every catalogue vehicle is recorded by the simulator and replayed (at 0.5, 1.0 and 1.39 m/s,
scanner noise 5, 10 and 20 mm, 1 % dropouts, lateral offsets of -300, 0 and +300 mm at 10 mm
noise), and driven through the live lane (`lanesim serve` with `profilon-lane`) at the three
speeds with 10 mm noise. Each is evaluated in three variants: the station's defaults, the
robust outline extremes (Calibration/RobustOutline 1) and the length between the outer profiles
(Calibration/LengthEdgeFit 0). The errors against the truth go into a table per vehicle, the
worst case per value, a comparison of live and replayed lengths and a plot.

  accuracy.py --build DIR --out DIR [--quick]

--quick: a small replay sample (two vehicles, 1 m/s, 10 mm noise) that fails (exit 1) when a
length, width or height is outside the new-vehicle limit (1 % or 50 mm); CI runs it.
"""

import argparse
import json
import os
import queue
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

SPEEDS = [500, 1000, 1390]
NOISES = [5, 10, 20]
OFFSETS = [-300, 300]
DROPOUT = 0.01
TRAILERS = {3, 4, 5, 15}
TRUCKS = {0, 8}


def within_limit(error, truth):
    """The new-vehicle tolerance: 1 % of the value or 50 mm, whichever is larger."""
    return abs(error) <= max(50, 0.01 * truth)


class Tools:
    def __init__(self, build, root):
        self.lanesim = os.path.join(build, "bin", "lanesim")
        self.replay = os.path.join(build, "bin", "profilon-replay")
        self.lane = os.path.join(build, "bin", "profilon-lane")
        self.root = root

    def catalogue(self):
        out = subprocess.run([self.lanesim, "list"], check=True, capture_output=True, text=True).stdout
        vehicles = []
        for line in out.splitlines()[1:]:
            parts = line.split()
            if len(parts) >= 5:
                vehicles.append({"code": parts[0], "type": int(parts[1])})
        return vehicles


# The evaluation variants: (RobustOutline, LengthEdgeFit) and the column title's suffix.
VARIANTS = [(0, 1, ""), (1, 1, " (robust)"), (0, 0, " (outer profiles)")]


def write_ini(source, path, variant, ports=None):
    """The shipped lane with a speed limit that lets 1.39 m/s through (accuracy, not speed, is
    measured here), the evaluation variant chosen, and the scanners on ports of their own."""
    robust, edge_fit, _ = VARIANTS[variant]
    lines = []
    with open(source, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("LimitVelocity="):
                line = "LimitVelocity=3000"
            elif line.startswith("RobustOutline=") or line.startswith("LengthEdgeFit="):
                continue
            elif ports and (line.startswith("Port=") or line.startswith("FrontPort=")):
                line = line.split("=")[0] + "=" + str(ports)
            lines.append(line)
            if line.strip() == "[Calibration]":
                lines.append("RobustOutline=%d" % robust)
                lines.append("LengthEdgeFit=%d" % edge_fit)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def values(result, truth, measure_type):
    """(name, measured, true) for every value the passage can be judged on."""
    out = []
    outline = result.get("outline", {})
    for key in ("length", "width", "height"):
        out.append((key, outline.get(key, result[key]), truth[key]))
    if measure_type in TRUCKS and "sideBoardHeight" in truth and result.get("leftFender"):
        out.append(("guards", (result["leftFender"] + result["rightFender"]) / 2, truth["sideBoardHeight"]))
        if result.get("cargoBoxWidth"):
            out.append(("cargo width", result["cargoBoxWidth"], truth["cargoBoxWidth"]))
        if result.get("cargoBoxLength"):
            out.append(("cargo length", result["cargoBoxLength"], truth["cargoBoxOuterLength"]))
    if measure_type in TRAILERS and "trailerLength" in truth:
        out.append(("body length", result["length"], truth["trailerLength"]))
        out.append(("body width", result["width"], truth["trailerWidth"]))
        out.append(("body height", result["height"], truth["trailerHeight"]))
    if "pinPosition" in result and truth.get("pinPosition") and result["pinPosition"]:
        out.append(("pin", result["pinPosition"], truth["pinPosition"]))
    return out


def replay_one(tools, work, vehicle, speed, noise, offset, inis, seed):
    out_dir = tempfile.mkdtemp(dir=work)
    rec = subprocess.run([tools.lanesim, "record", "--vehicle", vehicle["code"], "--speed", str(speed),
                          "--noise", str(noise), "--dropout", str(DROPOUT), "--lateral-offset", str(offset),
                          "--seed", str(seed), "--ini", inis[0], "--out", out_dir],
                         capture_output=True, text=True)
    if rec.returncode != 0:
        raise RuntimeError("lanesim record %s: %s" % (vehicle["code"], rec.stderr.strip()))
    base = rec.stdout.strip()
    with open(base + "truth.json", encoding="utf-8") as f:
        truth = json.load(f)
    results = []
    for ini in inis:
        args = [tools.replay, "--json", "--measure-type", str(vehicle["type"]), "--ini", ini]
        if vehicle["type"] in TRAILERS:
            args.append("--pin")
        run = subprocess.run(args + [base + "1.rec"], capture_output=True, text=True)
        results.append(json.loads(run.stdout.splitlines()[0]))
    shutil.rmtree(out_dir, ignore_errors=True)
    return truth, results


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.2", 0))
        return s.getsockname()[1]


def live_session(tools, work, vehicles, speed, shipped_ini, variant_inis):
    """One `lanesim serve` and one `profilon-lane` for vehicles of one measure type."""
    station = tempfile.mkdtemp(dir=work)
    for d in ["Background", "VMTemp", "Datas/%d" % vehicles[0]["type"]]:
        os.makedirs(os.path.join(station, d), exist_ok=True)
    ini = os.path.join(station, "RAZ4odevIzaruv.ini")
    write_ini(shipped_ini, ini, 0, free_port())
    control = free_port()
    lane = subprocess.Popen([tools.lanesim, "serve", "--ini", ini, "--control", str(control), "--noise", "10",
                             "--dropout", str(DROPOUT)], cwd=station, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    events = queue.Queue()
    threading.Thread(target=lambda: [events.put(json.loads(l)) for l in lane.stdout], daemon=True).start()
    # The station connects once the simulated scanners listen.
    while events.get(timeout=30).get("event") != "listening":
        pass
    engine = subprocess.Popen([tools.lane, "--ini", ini, "--count", str(len(vehicles)), "--measure-type",
                               str(vehicles[0]["type"])], cwd=station, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    results = queue.Queue()
    armed = threading.Event()
    said = []

    def follow_stderr():
        for line in engine.stderr:
            said.append(line.rstrip())
            if line.startswith("armed"):
                armed.set()
    threading.Thread(target=lambda: [results.put(json.loads(l)) for l in engine.stdout], daemon=True).start()
    threading.Thread(target=follow_stderr, daemon=True).start()
    out = []
    try:
        if not armed.wait(60):
            raise RuntimeError("profilon-lane was not armed within a minute:\n" + "\n".join(said[-15:]))
        for vehicle in vehicles:
            with socket.create_connection(("127.0.0.1", control), timeout=5) as c:
                c.sendall(("vehicle %s %d\n" % (vehicle["code"], speed)).encode())
                c.recv(4096)
            truth = None
            while truth is None:
                e = events.get(timeout=60)
                if e.get("event") == "vehicle":
                    truth = e["truth"]
            result = results.get(timeout=180)
            # The other variants evaluate the same recorded passage again.
            variants = [result]
            for variant_ini in variant_inis:
                again = subprocess.run([tools.replay, "--json", "--measure-type", str(vehicle["type"]), "--ini",
                                        variant_ini, os.path.join(station, result["passage"] + "1.rec")],
                                       cwd=station, capture_output=True, text=True)
                variants.append(json.loads(again.stdout.splitlines()[0]))
            out.append((vehicle, truth, variants))
            time.sleep(2)  # the vehicle has left the lane before the next comes
    finally:
        for p in (engine, lane):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(station, ignore_errors=True)
    return out


def fmt(e):
    return "%+d" % round(e)


def write_report(path, plot, replays, lives, quick):
    # replays: list of dicts {vehicle, type, speed, noise, offset, variant (index into VARIANTS), values:[(name, m, t)], status}
    L = []
    L.append("# Measured accuracy against the lane simulator")
    L.append("")
    L.append("Generated by `scripts/accuracy`%s on %s. Errors are measured minus true, in mm; "
             "\"robust\" is `Calibration/RobustOutline=1`, \"outer profiles\" `Calibration/LengthEdgeFit=0` "
             "(the length between the first and the last profile). New vehicles must be within 1 %% or 50 mm "
             "(the larger)." % (" --quick" if quick else "", time.strftime("%Y-%m-%d")))
    L.append("")
    if quick:
        L.append("Runs: K33 and H11 recorded and replayed at 1000 mm/s, 10 mm noise, %.0f %% dropouts."
                 % (DROPOUT * 100))
    else:
        L.append("Runs: replayed recordings at %s mm/s, noise %s mm, %.0f %% dropouts, lateral offsets 0 (and %s "
                 "at 10 mm noise); live passages (`lanesim serve` + `profilon-lane`) at 10 mm noise."
                 % ("/".join(map(str, SPEEDS)), "/".join(map(str, NOISES)), DROPOUT * 100,
                    "/".join("%+d" % o for o in OFFSETS)))
    L.append("")

    def table(title, rows):
        L.append("## " + title)
        L.append("")
        L.append("| vehicle | mm/s | length | width | height | length (outer profiles) | width (robust) "
                 "| height (robust) | other values |")
        L.append("|---|---|---|---|---|---|---|---|---|")
        for r0, r1, r2 in rows:
            v0 = {n: (m - t) for n, m, t in r0["values"]}
            v1 = {n: (m - t) for n, m, t in r1["values"]}
            v2 = {n: (m - t) for n, m, t in r2["values"]}
            other = ", ".join("%s %s" % (n, fmt(e)) for n, e in v0.items() if n not in ("length", "width", "height"))
            status = "" if r0["status"] == "ok" else " (%s)" % r0["status"]
            L.append("| %s%s | %d | %s | %s | %s | %s | %s | %s | %s |" % (
                r0["vehicle"], status, r0["speed"], fmt(v0["length"]), fmt(v0["width"]), fmt(v0["height"]),
                fmt(v2["length"]), fmt(v1["width"]), fmt(v1["height"]), other or "—"))
        L.append("")

    def pairs(runs, **where):
        chosen = [r for r in runs if all(r[k] == v for k, v in where.items())]
        by = {}
        for r in chosen:
            by.setdefault((r["vehicle"], r["speed"]), {})[r["variant"]] = r
        return [(p[0], p[1], p[2]) for k, p in sorted(by.items()) if len(p) == len(VARIANTS)]

    table("Replayed recordings, 10 mm noise, centred", pairs(replays, noise=10, offset=0))
    if lives:
        table("Live passages, 10 mm noise", pairs(lives))
        L.append("## Live against replayed length (10 mm noise, centred)")
        L.append("")
        L.append("| vehicle | mm/s | live | replayed | difference |")
        L.append("|---|---|---|---|---|")
        rep = {(r["vehicle"], r["speed"]): r for r in replays if r["noise"] == 10 and r["offset"] == 0 and r["variant"] == 0}
        for r in sorted((r for r in lives if r["variant"] == 0), key=lambda r: (r["vehicle"], r["speed"])):
            other = rep.get((r["vehicle"], r["speed"]))
            if not other:
                continue
            a = dict((n, m) for n, m, t in r["values"])["length"]
            b = dict((n, m) for n, m, t in other["values"])["length"]
            L.append("| %s | %d | %d | %d | %s |" % (r["vehicle"], r["speed"], a, b, fmt(a - b)))
        L.append("")

    L.append("## Worst case per value")
    L.append("")
    L.append("| value | runs | worst error | where | outside the limit |")
    L.append("|---|---|---|---|---|")
    for variant, (_, _, suffix) in enumerate(VARIANTS):
        worst = {}
        for r in replays + lives:
            if r["variant"] != variant:
                continue
            for n, m, t in r["values"]:
                # The robust extremes change only the width and height, the outer profiles the length.
                if variant == 1 and n not in ("width", "height") or variant == 2 and n != "length":
                    continue
                e = m - t
                w = worst.setdefault(n, {"runs": 0, "error": 0, "where": "", "outside": 0})
                w["runs"] += 1
                if n in ("length", "width", "height") and not within_limit(e, t):
                    w["outside"] += 1
                if abs(e) > abs(w["error"]):
                    w.update(error=e, where="%s %s %d mm/s noise %d offset %+d" % (
                        "live" if r.get("live") else "replay", r["vehicle"], r["speed"], r["noise"], r["offset"]))
        for n, w in worst.items():
            L.append("| %s%s | %d | %s | %s | %s |" % (n, suffix, w["runs"], fmt(w["error"]),
                                                     w["where"], w["outside"] if n in ("length", "width", "height") else "—"))
    L.append("")
    if plot:
        L.append("## Error against speed and noise")
        L.append("")
        L.append("Largest absolute error of length, width and height over all catalogue vehicles, replayed, "
                 "centred, design extremes:")
        L.append("")
        L.append("![accuracy](accuracy.png)")
        L.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(L))


def write_plot(out_dir, replays):
    data = os.path.join(out_dir, "accuracy.dat")
    with open(data, "w") as f:
        for noise in NOISES:
            for speed in SPEEDS:
                worst = {"length": 0, "width": 0, "height": 0}
                for r in replays:
                    if r["noise"] == noise and r["speed"] == speed and r["offset"] == 0 and r["variant"] == 0:
                        for n, m, t in r["values"]:
                            if n in worst:
                                worst[n] = max(worst[n], abs(m - t))
                f.write("%d %d %d %d %d\n" % (noise, speed, worst["length"], worst["width"], worst["height"]))
            f.write("\n\n")
    script = """set terminal pngcairo size 900,500
set output '%s'
set xlabel 'speed (mm/s)'
set ylabel 'largest |error| (mm)'
set key outside right
set grid
plot for [i=0:%d] '%s' index i using 2:3 with linespoints title sprintf('length, noise %%d mm', word('%s', i+1)+0), \\
     for [i=0:%d] '%s' index i using 2:4 with linespoints dashtype 2 title sprintf('width, noise %%d mm', word('%s', i+1)+0), \\
     for [i=0:%d] '%s' index i using 2:5 with linespoints dashtype 3 title sprintf('height, noise %%d mm', word('%s', i+1)+0)
""" % (os.path.join(out_dir, "accuracy.png"), len(NOISES) - 1, data, " ".join(map(str, NOISES)),
       len(NOISES) - 1, data, " ".join(map(str, NOISES)), len(NOISES) - 1, data, " ".join(map(str, NOISES)))
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.remove(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    tools = Tools(os.path.abspath(a.build), root)
    shipped = os.path.join(root, "tools", "lanesim", "data", "RAZ4odevIzaruv.ini")
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="accuracy-")
    inis = [os.path.join(work, "variant%d.ini" % i) for i in range(len(VARIANTS))]
    for i, ini in enumerate(inis):
        write_ini(shipped, ini, i)
    catalogue = tools.catalogue()
    if a.quick:
        catalogue = [v for v in catalogue if v["code"] in ("K33", "H11")]
    plan = []
    for v in catalogue:
        for speed in ([1000] if a.quick else SPEEDS):
            for noise in ([10] if a.quick else NOISES):
                plan.append((v, speed, noise, 0))
            if not a.quick:
                for offset in OFFSETS:
                    plan.append((v, speed, 10, offset))
    replays = []
    for i, (v, speed, noise, offset) in enumerate(plan):
        print("[%d/%d] replay %s %d mm/s noise %d offset %+d" % (i + 1, len(plan), v["code"], speed, noise, offset),
              file=sys.stderr, flush=True)
        truth, results = replay_one(tools, work, v, speed, noise, offset, inis, seed=7 + i)
        for variant, r in enumerate(results):
            replays.append({"vehicle": v["code"], "type": v["type"], "speed": speed, "noise": noise,
                            "offset": offset, "variant": variant, "status": r["status"],
                            "values": values(r, truth, v["type"])})
    lives = []
    if not a.quick:
        groups = {}
        for v in catalogue:
            groups.setdefault(v["type"], []).append(v)
        for speed in SPEEDS:
            for t, vehicles in sorted(groups.items()):
                print("live %s at %d mm/s" % (",".join(v["code"] for v in vehicles), speed), file=sys.stderr, flush=True)
                for v, truth, results in live_session(tools, work, vehicles, speed, shipped, inis[1:]):
                    for variant, r in enumerate(results):
                        lives.append({"vehicle": v["code"], "type": v["type"], "speed": speed, "noise": 10,
                                      "offset": 0, "variant": variant, "status": r["status"], "live": True,
                                      "values": values(r, truth, v["type"])})
    plot = False
    if not a.quick and shutil.which("gnuplot"):
        write_plot(a.out, replays)
        plot = True
    write_report(os.path.join(a.out, "accuracy.md"), plot, replays, lives, a.quick)
    shutil.rmtree(work, ignore_errors=True)
    # The limit on the overall dimensions at up to 1.39 m/s with 10 mm noise, design extremes.
    failures = []
    for r in replays + lives:
        if r["noise"] != 10 or r["variant"] != 0:
            continue
        if r["status"] != "ok":
            failures.append("%s %d mm/s: %s" % (r["vehicle"], r["speed"], r["status"]))
            continue
        for n, m, t in r["values"]:
            if n in ("length", "width", "height") and not within_limit(m - t, t):
                failures.append("%s %d mm/s %s: %s" % (r["vehicle"], r["speed"], n, fmt(m - t)))
    for f in failures:
        print("outside the limit: " + f, file=sys.stderr)
    print("wrote %s" % os.path.join(a.out, "accuracy.md"), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Measures the station against the lane simulator's truth and writes docs/accuracy.md.

Every catalogue vehicle is recorded by the simulator and replayed (at 0.5, 1.0 and 1.39 m/s,
scanner noise 5, 10 and 20 mm, 1 % dropouts, lateral offsets of -300 and +300 mm at 10 mm
noise), and driven through the live lane (`lanesim serve` with `profilon-lane`) at the three
speeds with 10 mm noise. Every combination runs with several seeds: each seed gives the passage
another approach and each scanner another phase and clock rate (the simulator draws them), so
the errors cover the phases a lane meets; the tables give their mean (the bias) and the worst.
Seed k of a vehicle is its own passage seed (passage_seed), so the vehicles of one seed do not
all share one approach and one set of phases. A live passage is the recorded passage of the
same vehicle, speed and seed played through the live lane (the simulator's first vehicle of a
lane arrives as its recording does), so live and replayed lengths are compared passage by
passage. Each passage is evaluated with the station's defaults and with the former ones
(Calibration/RobustOutline 0, LengthEdgeFit 1), so before and after come from the same
passages.

  accuracy.py --build DIR --out DIR [--quick] [--seeds N] [--live-seeds N] [--live-jobs N]
              [--vehicles A,B] [--speeds 500,1000] [--no-live]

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
import zlib
from concurrent.futures import ThreadPoolExecutor

SPEEDS = [500, 1000, 1390]
NOISES = [5, 10, 20]
OFFSETS = [-300, 300]
DROPOUT = 0.01
TRAILERS = {3, 4, 5, 15}
TRUCKS = {0, 8}
# Live lanes run at once by default: each is a simulator and a station of a few threads that
# must keep their 40 ms scans, so a handful leaves the machine room for both.
LIVE_JOBS = 4


def passage_seed(code, seed):
    """The simulator's seed of seed number `seed` (1, 2, ...) of a vehicle: the same number gives
    every vehicle another passage, so that the vehicles of a run do not all meet the scans in the
    same phases, and a vehicle the same passage recorded and live."""
    return (zlib.crc32(code.encode()) % 1000) * 1000 + seed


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


# The evaluation variants: (RobustOutline, LengthEdgeFit, name); None keeps the station's default.
VARIANTS = [(None, None, "defaults"), (0, 1, "former defaults"), (1, None, "RobustOutline 1")]


def write_ini(source, path, variant, ports=None):
    """The shipped lane with a speed limit that lets 1.39 m/s through (accuracy, not speed, is
    measured here), the evaluation variant chosen, and the scanners on ports of their own:
    ports = (side port, front port), 0 letting the simulator pick."""
    robust, edge_fit, _ = VARIANTS[variant]
    lines = []
    with open(source, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("LimitVelocity="):
                line = "LimitVelocity=3000"
            elif line.startswith("RobustOutline=") or line.startswith("LengthEdgeFit="):
                continue
            elif ports is not None and line.startswith("Port="):
                line = "Port=%d" % ports[0]
            elif ports is not None and line.startswith("FrontPort="):
                line = "FrontPort=%d" % ports[1]
            lines.append(line)
            if line.strip() == "[Calibration]":
                if robust is not None:
                    lines.append("RobustOutline=%d" % robust)
                if edge_fit is not None:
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
                          "--seed", str(passage_seed(vehicle["code"], seed)), "--ini", inis[0], "--out", out_dir],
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


def port_of(where):
    return int(where.rsplit(":", 1)[1])


def live_session(tools, work, vehicle, speed, shipped_ini, variant_inis, seed):
    """One vehicle through its own `lanesim serve` and `profilon-lane`: the first vehicle of a
    lane, so the passage is the one `lanesim record` makes with the same seed. The simulator picks
    free ports, which are then written into the station's ini, so lanes run side by side."""
    station = tempfile.mkdtemp(dir=work)
    for d in ["Background", "VMTemp", "Datas/%d" % vehicle["type"]]:
        os.makedirs(os.path.join(station, d), exist_ok=True)
    ini = os.path.join(station, "RAZ4odevIzaruv.ini")
    write_ini(shipped_ini, ini, 0, (0, 0))
    lane = subprocess.Popen([tools.lanesim, "serve", "--ini", ini, "--control", "0", "--noise", "10",
                             "--dropout", str(DROPOUT), "--seed", str(passage_seed(vehicle["code"], seed))],
                            cwd=station, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    engine = None
    try:
        events = queue.Queue()
        threading.Thread(target=lambda: [events.put(json.loads(l)) for l in lane.stdout], daemon=True).start()
        listening = events.get(timeout=30)
        while listening.get("event") != "listening":
            listening = events.get(timeout=30)
        # The station connects once the simulated scanners listen, on the ports they took.
        write_ini(shipped_ini, ini, 0, (port_of(listening["left"]), port_of(listening["front"])))
        engine = subprocess.Popen([tools.lane, "--ini", ini, "--count", "1", "--measure-type", str(vehicle["type"])],
                                  cwd=station, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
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
        if not armed.wait(60):
            raise RuntimeError("profilon-lane was not armed within a minute:\n" + "\n".join(said[-15:]))
        with socket.create_connection(("127.0.0.1", listening["control"]), timeout=5) as c:
            c.sendall(("vehicle %s %d\n" % (vehicle["code"], speed)).encode())
            c.recv(4096)
        truth = None
        while truth is None:
            e = events.get(timeout=60)
            if e.get("event") == "vehicle":
                truth = e["truth"]
        result = None
        deadline = time.monotonic() + 180
        while result is None:
            try:
                result = results.get(timeout=1)
            except queue.Empty:
                gone = [name for name, p in (("profilon-lane", engine), ("lanesim serve", lane)) if p.poll() is not None]
                if gone:
                    # What the station printed before it ended may still be on its way.
                    try:
                        result = results.get(timeout=5)
                        break
                    except queue.Empty:
                        pass
                if gone or time.monotonic() > deadline:
                    keep = station + "-failed"
                    shutil.copytree(station, keep, dirs_exist_ok=True)
                    raise RuntimeError("%s at %d mm/s seed %d: %s (station kept in %s):\n%s" % (
                        vehicle["code"], speed, seed,
                        "%s ended (%s)" % (", ".join(gone), ", ".join(str(p.returncode) for p in (engine, lane)))
                        if gone else "no result from profilon-lane within 3 minutes", keep, "\n".join(said[-15:])))
        # The other variants evaluate the same recorded passage again.
        variants = [result]
        for variant_ini in variant_inis:
            again = subprocess.run([tools.replay, "--json", "--measure-type", str(vehicle["type"]), "--ini",
                                    variant_ini, os.path.join(station, result["passage"] + "1.rec")],
                                   cwd=station, capture_output=True, text=True)
            variants.append(json.loads(again.stdout.splitlines()[0]))
        return truth, variants
    finally:
        for p in (engine, lane):
            if p is None:
                continue
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(station, ignore_errors=True)


def fmt(e):
    return "%+d" % round(e)


def mean(xs):
    return sum(xs) / len(xs) if xs else 0


def worst(xs):
    return max(xs, key=abs) if xs else 0


def errors(runs, name, **where):
    """The errors of value `name` over the runs that match `where`."""
    out = []
    for r in runs:
        if all(r[k] == v for k, v in where.items()):
            out += [m - t for n, m, t in r["values"] if n == name]
    return out


def mw(es):
    return "%s / %s" % (fmt(mean(es)), fmt(worst(es))) if es else "—"


OUTLINE = ("length", "width", "height")


def write_report(path, plot, replays, lives, quick, settings, reruns=()):
    L = []
    L.append("# Measured accuracy against the lane simulator")
    L.append("")
    L.append("Generated by `scripts/accuracy`%s on %s. Errors are measured minus true, in mm, given as "
             "**mean / worst** over the seeds: the mean is the bias, the worst the largest error of any "
             "seed. Each seed drives the passage with another approach (1000 to 3000 mm before the side "
             "plane) and runs each scanner at another phase and clock rate (within ±100 ppm), so the seeds "
             "cover the phases in which a vehicle meets the scans; each vehicle's seeds are passages of its "
             "own (`lanesim --seed` as in the last table), and a live passage is the recorded passage of the "
             "same vehicle, speed and seed, driven through a live lane of its own. \"defaults\" are the station's default "
             "settings (`Calibration/RobustOutline` 2, `LengthEdgeFit` 2); \"former defaults\" are "
             "`RobustOutline` 0 (the design's highest single point) and `LengthEdgeFit` 1 (fitted ends of "
             "the left side), evaluated on the same passages." % (" " + settings if settings else "", time.strftime("%Y-%m-%d")))
    L.append("")
    seeds = sorted({r["seed"] for r in replays})
    live_seeds = sorted({r["seed"] for r in lives})
    L.append("Runs: replayed recordings of %d vehicles at %s mm/s, %d seeds each, noise %s mm, %.0f %% dropouts "
             "(lateral offsets %s at 10 mm noise with %d seeds); live passages (`lanesim serve` + "
             "`profilon-lane`) at 10 mm noise with %d seed(s)."
             % (len({r["vehicle"] for r in replays}), "/".join(map(str, sorted({r["speed"] for r in replays}))),
                len(seeds), "/".join(map(str, sorted({r["noise"] for r in replays}))), DROPOUT * 100,
                "/".join("%+d" % o for o in sorted({r["offset"] for r in replays} - {0})) or "none",
                len({r["seed"] for r in replays if r["offset"] != 0}), len(live_seeds)))
    if reruns:
        L.append("")
        L.append("Live lanes that broke down and were run once more: %s." % "; ".join(reruns))
    L.append("")
    centred = [r for r in replays if r["noise"] == 10 and r["offset"] == 0]
    speeds = sorted({r["speed"] for r in replays})

    L.append("## Summary: length, width and height at 10 mm noise")
    L.append("")
    L.append("Mean / worst error over every vehicle and seed.")
    L.append("")
    L.append("| passages | settings | mm/s | runs | length | width | height |")
    L.append("|---|---|---|---|---|---|---|")
    for label, runs in (("replayed", centred), ("live", lives)):
        for variant, (_, _, vname) in enumerate(VARIANTS):
            for speed in speeds:
                chosen = [r for r in runs if r["variant"] == variant and r["speed"] == speed]
                if not chosen:
                    continue
                # RobustOutline changes only the width and the height.
                L.append("| %s | %s | %d | %d | %s |" % (label, vname, speed, len(chosen),
                         " | ".join("—" if variant == 2 and n == "length" else mw(errors(chosen, n)) for n in OUTLINE)))
    L.append("")

    def table(title, runs, variant):
        L.append("## " + title)
        L.append("")
        L.append("| vehicle | mm/s | length | width | height | other values |")
        L.append("|---|---|---|---|---|---|")
        keys = sorted({(r["vehicle"], r["speed"]) for r in runs})
        for vehicle, speed in keys:
            chosen = [r for r in runs if r["vehicle"] == vehicle and r["speed"] == speed and r["variant"] == variant]
            names = []
            for r in chosen:
                for n, m, t in r["values"]:
                    if n not in OUTLINE and n not in names:
                        names.append(n)
            failed = [r["status"] for r in chosen if r["status"] != "ok"]
            status = " (%d not measured: %s)" % (len(failed), ", ".join(sorted(set(failed)))) if failed else ""
            other = ", ".join("%s %s" % (n, mw(errors(chosen, n))) for n in names)
            L.append("| %s%s | %d | %s | %s |" % (vehicle, status, speed,
                     " | ".join(mw(errors(chosen, n)) for n in OUTLINE), other or "—"))
        L.append("")

    table("Replayed recordings, 10 mm noise, centred, defaults", centred, 0)
    table("Replayed recordings, 10 mm noise, centred, former defaults", centred, 1)
    if lives:
        table("Live passages, 10 mm noise, defaults", lives, 0)
        table("Live passages, 10 mm noise, former defaults", lives, 1)
        L.append("## Live against replayed length (10 mm noise, centred, defaults)")
        L.append("")
        L.append("Each live passage is the recorded passage of the same vehicle, speed and seed, played through the "
                 "live lane. Mean measured length of the live passages and of the replayed recordings of the same "
                 "seeds, the mean of their differences passage by passage, and the largest difference of a pair.")
        L.append("")
        L.append("| vehicle | mm/s | pairs | live | replayed | difference | largest |")
        L.append("|---|---|---|---|---|---|---|")
        for vehicle, speed in sorted({(r["vehicle"], r["speed"]) for r in lives}):
            def lengths(runs):
                return {r["seed"]: m for r in runs if r["vehicle"] == vehicle and r["speed"] == speed
                        and r["variant"] == 0 and r["status"] == "ok" for n, m, t in r["values"] if n == "length"}
            live, replayed = lengths(lives), lengths(centred)
            pairs = sorted(set(live) & set(replayed))
            if pairs:
                a = [live[k] for k in pairs]
                b = [replayed[k] for k in pairs]
                d = [live[k] - replayed[k] for k in pairs]
                L.append("| %s | %d | %d | %.0f | %.0f | %s | %s |" % (vehicle, speed, len(pairs), mean(a), mean(b),
                         fmt(mean(d)), fmt(worst(d))))
        L.append("")

    L.append("## Every value, all runs")
    L.append("")
    L.append("Mean / worst error of each value over all runs of its kind (replayed at every noise level and "
             "offset, and live), and where the worst one happened.")
    L.append("")
    L.append("| value | settings | runs | mean (10 mm noise) | worst | where |")
    L.append("|---|---|---|---|---|---|")
    names = []
    for r in replays + lives:
        for n, m, t in r["values"]:
            if n not in names:
                names.append(n)
    for n in names:
        for variant, (_, _, vname) in enumerate(VARIANTS):
            runs = [r for r in replays + lives if r["variant"] == variant]
            if variant != 0 and n not in OUTLINE or variant == 2 and n == "length":
                continue
            es = []
            where = ""
            w = 0
            for r in runs:
                for name, m, t in r["values"]:
                    if name != n:
                        continue
                    es.append(m - t)
                    if abs(m - t) >= abs(w):
                        w = m - t
                        where = "%s %s %d mm/s noise %d offset %+d seed %d (lanesim --seed %d)" % (
                            "live" if r.get("live") else "replay", r["vehicle"], r["speed"], r["noise"], r["offset"],
                            r["seed"], passage_seed(r["vehicle"], r["seed"]))
            ten = [e for r in runs if r["noise"] == 10 for e in errors([r], n)]
            L.append("| %s | %s | %d | %s | %s | %s |" % (n, vname, len(es), fmt(mean(ten)), fmt(w), where))
    L.append("")
    if plot:
        L.append("## Error against speed and noise")
        L.append("")
        L.append("Largest absolute error of length, width and height over all catalogue vehicles and seeds, "
                 "replayed, centred, defaults:")
        L.append("")
        L.append("![accuracy](accuracy.png)")
        L.append("")
    notes = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notes.md")
    if os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            L.append(f.read().rstrip())
            L.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(L))


def write_plot(out_dir, replays):
    data = os.path.join(out_dir, "accuracy.dat")
    noises = sorted({r["noise"] for r in replays})
    speeds = sorted({r["speed"] for r in replays})
    with open(data, "w") as f:
        for noise in noises:
            for speed in speeds:
                worst_of = {n: 0 for n in OUTLINE}
                for r in replays:
                    if r["noise"] == noise and r["speed"] == speed and r["offset"] == 0 and r["variant"] == 0:
                        for n, m, t in r["values"]:
                            if n in worst_of:
                                worst_of[n] = max(worst_of[n], abs(m - t))
                f.write("%d %d %d %d %d\n" % (noise, speed, worst_of["length"], worst_of["width"], worst_of["height"]))
            f.write("\n\n")
    words = " ".join(map(str, noises))
    n = len(noises) - 1
    script = """set terminal pngcairo size 900,500
set output '%s'
set xlabel 'speed (mm/s)'
set ylabel 'largest |error| (mm)'
set key outside right
set grid
plot for [i=0:%d] '%s' index i using 2:3 with linespoints title sprintf('length, noise %%d mm', word('%s', i+1)+0), \\
     for [i=0:%d] '%s' index i using 2:4 with linespoints dashtype 2 title sprintf('width, noise %%d mm', word('%s', i+1)+0), \\
     for [i=0:%d] '%s' index i using 2:5 with linespoints dashtype 3 title sprintf('height, noise %%d mm', word('%s', i+1)+0)
""" % (os.path.join(out_dir, "accuracy.png"), n, data, words, n, data, words, n, data, words)
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.remove(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--seeds", type=int, default=8, help="seeds per vehicle, speed and noise")
    ap.add_argument("--offset-seeds", type=int, default=2, help="seeds per vehicle and speed off centre")
    ap.add_argument("--live-seeds", type=int, default=8, help="live runs per vehicle and speed")
    ap.add_argument("--live-jobs", type=int, default=LIVE_JOBS, help="live lanes run at once")
    ap.add_argument("--vehicles", help="catalogue codes, comma-separated (default: all)")
    ap.add_argument("--speeds", help="mm/s, comma-separated (default: %s)" % ",".join(map(str, SPEEDS)))
    ap.add_argument("--noises", help="mm, comma-separated (default: %s)" % ",".join(map(str, NOISES)))
    ap.add_argument("--no-live", action="store_true")
    ap.add_argument("--save", help="keep every run's values in this JSON file")
    ap.add_argument("--from", dest="source", help="write the report from a file of --save instead of running")
    a = ap.parse_args()
    if a.source:
        with open(a.source, encoding="utf-8") as f:
            saved = json.load(f)
        for r in saved["replays"] + saved["lives"]:
            r["values"] = [tuple(v) for v in r["values"]]
        plot = bool(shutil.which("gnuplot"))
        if plot:
            write_plot(a.out, saved["replays"])
        write_report(os.path.join(a.out, "accuracy.md"), plot, saved["replays"], saved["lives"], False,
                     saved["settings"], saved.get("reruns", []))
        print("wrote %s from %s" % (os.path.join(a.out, "accuracy.md"), a.source), file=sys.stderr)
        return 0
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    tools = Tools(os.path.abspath(a.build), root)
    shipped = os.path.join(root, "tools", "lanesim", "data", "RAZ4odevIzaruv.ini")
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="accuracy-")
    inis = [os.path.join(work, "variant%d.ini" % i) for i in range(len(VARIANTS))]
    for i, ini in enumerate(inis):
        write_ini(shipped, ini, i)
    catalogue = tools.catalogue()
    speeds = [int(x) for x in a.speeds.split(",")] if a.speeds else SPEEDS
    noises = [int(x) for x in a.noises.split(",")] if a.noises else NOISES
    offsets = OFFSETS
    seeds, offset_seeds, live_seeds = a.seeds, a.offset_seeds, a.live_seeds
    if a.quick:
        catalogue = [v for v in catalogue if v["code"] in ("K33", "H11")]
        speeds, noises, offsets, seeds, live_seeds = [1000], [10], [], 2, 0
    if a.vehicles:
        catalogue = [v for v in catalogue if v["code"] in a.vehicles.split(",")]
    if a.no_live:
        live_seeds = 0
    plan = []
    for v in catalogue:
        for speed in speeds:
            for noise in noises:
                for seed in range(1, seeds + 1):
                    plan.append((v, speed, noise, 0, seed))
            if 10 in noises:
                for offset in offsets:
                    for seed in range(1, offset_seeds + 1):
                        plan.append((v, speed, 10, offset, seed))
    replays = []
    for i, (v, speed, noise, offset, seed) in enumerate(plan):
        print("[%d/%d] replay %s %d mm/s noise %d offset %+d seed %d" % (i + 1, len(plan), v["code"], speed, noise,
              offset, seed), file=sys.stderr, flush=True)
        truth, results = replay_one(tools, work, v, speed, noise, offset, inis, seed)
        for variant, r in enumerate(results):
            replays.append({"vehicle": v["code"], "type": v["type"], "speed": speed, "noise": noise,
                            "offset": offset, "seed": seed, "variant": variant, "status": r["status"],
                            "values": values(r, truth, v["type"])})
    lives = []
    sessions = [(v, speed, seed) for seed in range(1, live_seeds + 1) for speed in speeds for v in catalogue]

    reruns = []

    def drive(session):
        v, speed, seed = session
        print("live %s at %d mm/s seed %d" % (v["code"], speed, seed), file=sys.stderr, flush=True)
        try:
            return session, live_session(tools, work, v, speed, shipped, inis[1:], seed)
        except (RuntimeError, queue.Empty, OSError, ValueError) as e:
            # A lane that broke down (its processes gone, no result) is run once more, and the
            # report says so; a second failure ends the run.
            why = str(e).splitlines()[0] if str(e) else type(e).__name__
            print("live %s at %d mm/s seed %d failed, run again: %s" % (v["code"], speed, seed, e),
                  file=sys.stderr, flush=True)
            reruns.append("%s at %d mm/s seed %d (%s)" % (v["code"], speed, seed, why))
            return session, live_session(tools, work, v, speed, shipped, inis[1:], seed)
    with ThreadPoolExecutor(max(1, a.live_jobs)) as pool:
        for (v, speed, seed), (truth, results) in pool.map(drive, sessions):
            for variant, r in enumerate(results):
                lives.append({"vehicle": v["code"], "type": v["type"], "speed": speed, "noise": 10,
                              "offset": 0, "seed": seed, "variant": variant, "status": r["status"],
                              "live": True, "values": values(r, truth, v["type"])})
    plot = False
    if not a.quick and shutil.which("gnuplot"):
        write_plot(a.out, replays)
        plot = True
    hidden = {"--build", a.build, "--out", a.out, "--save", a.save}
    settings = " ".join(x for x in sys.argv[1:] if x not in hidden)
    if a.save:
        with open(a.save, "w", encoding="utf-8") as f:
            json.dump({"replays": replays, "lives": lives, "plot": plot, "settings": settings, "reruns": reruns}, f)
    write_report(os.path.join(a.out, "accuracy.md"), plot, replays, lives, a.quick, settings, reruns)
    shutil.rmtree(work, ignore_errors=True)
    # The limit on the overall dimensions at up to 1.39 m/s with 10 mm noise, the station's defaults.
    failures = []
    for r in replays + lives:
        if r["noise"] != 10 or r["variant"] != 0:
            continue
        if r["status"] != "ok":
            failures.append("%s %d mm/s seed %d: %s" % (r["vehicle"], r["speed"], r["seed"], r["status"]))
            continue
        for n, m, t in r["values"]:
            if n in OUTLINE and not within_limit(m - t, t):
                failures.append("%s %d mm/s seed %d %s: %s" % (r["vehicle"], r["speed"], r["seed"], n, fmt(m - t)))
    for f in failures:
        print("outside the limit: " + f, file=sys.stderr)
    print("wrote %s" % os.path.join(a.out, "accuracy.md"), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

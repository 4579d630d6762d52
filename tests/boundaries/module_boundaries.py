#!/usr/bin/env python3
"""The direction of every #include between the station's modules.

    module_boundaries.py SOURCE_DIR     check the tree; exit 1 naming every include that points
                                        the wrong way
    module_boundaries.py --self-test    check the checker on a small tree of its own

The modules are layered: each may include itself and the modules before it in LAYERS, never one
after it. The tools may include every layer up to the station core (and one another), never a
window library or the program; tests, benchmarks and fuzz targets may include anything, and only
they may include tests/.
"""

import os
import re
import sys
import tempfile

# Bottom first. A folder inside a module that is a library of its own comes before the modules
# that use it.
LAYERS = [
    "platform",
    "settings",
    "engine",
    "engine/pictures",  # the off-screen model pictures
    "devices",
    "records",
    "records/report",  # the report on A4 and as PDF
    "network",
    "station/remote",  # the controlling host's datagrams
    "station",
    "view3d",
    "app",  # app_core: start-up, the local database
    "ui/widgets",
    "ui/settings",
    "ui/login",
    "ui/records",
    "ui/remote",
    "ui/workflow",
    "ui/mainwindow",
    "program",
]
# What the tools may use besides each other.
TOOLS_MAY_USE = set(LAYERS[: LAYERS.index("app") + 1]) - {"view3d"}
# Where anything goes.
ANYTHING = ("tests", "bench", "fuzz")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def module_of(path):
    """The module a path in the tree belongs to, or None for files outside every module."""
    parts = path.replace("\\", "/").split("/")
    for depth in (2, 1):
        candidate = "/".join(parts[:depth])
        if len(parts) > depth and candidate in LAYERS:
            return candidate
    if parts[0] == "tools" and len(parts) > 2:
        return "tools/" + parts[1]
    if parts[0] in ANYTHING:
        return parts[0]
    return None


def allowed(source, target):
    if source == target or source in ANYTHING:
        return True
    if target in ANYTHING:
        return False  # nothing outside the tests builds on them
    if source.startswith("tools/"):
        return target.startswith("tools/") or target in TOOLS_MAY_USE
    if target.startswith("tools/"):
        return False
    return LAYERS.index(target) < LAYERS.index(source)


def violations(root):
    found = []
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = [d for d in subdirs if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            source = module_of(relative)
            if source is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    # A header beside the file (or reached from it) is named by where it lies.
                    beside = os.path.normpath(os.path.join(os.path.dirname(relative), included))
                    target = module_of(beside) if os.path.exists(os.path.join(root, beside)) else None
                    if target is None:
                        target = module_of(included)
                    if target is None:
                        continue  # Qt, the generated SOAP binding, the C library...
                    if not allowed(source, target):
                        found.append("%s:%d: %s includes %s (%s)" % (relative, number, source, target, included))
    return found


def self_test():
    """A module may include one below it, not one above it, nor the tests; a tool not the window."""
    cases = [
        ("engine/Dimensions.cpp", '#include "platform/Logging.h"', True),
        ("engine/Dimensions.cpp", '#include "ui/mainwindow/NoFramMain.h"', False),
        ("devices/link/Port.cpp", '#include "station/Station.h"', False),
        ("records/Store.cpp", '#include "tests/support/Fixture.h"', False),
        ("tools/lane/main.cpp", '#include "station/Station.h"', True),
        ("tools/lane/main.cpp", '#include "ui/remote/RemoteLink.h"', False),
        ("ui/workflow/Flow.cpp", '#include "ui/settings/SettingsStore.h"', True),
        ("ui/settings/Store.cpp", '#include "ui/workflow/Flow.h"', False),
        ("tests/ui/WindowTest.cpp", '#include "ui/mainwindow/NoFramMain.h"', True),
        ("station/Station.cpp", '#include "Station.h"', True),
    ]
    failures = 0
    for path, line, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(line + "\n")
            found = violations(root)
            if (not found) != expected:
                failures += 1
                print("self-test: %s with %s: expected %s, found %s"
                      % (path, line, "no report" if expected else "a report", found or "nothing"))
    print("self-test: %d of %d cases as expected" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(argv[1])
    for f in found:
        print(f)
    if found:
        print("module boundaries: %d include(s) point the wrong way (tests/boundaries/module_boundaries.py "
              "names the layers)" % len(found))
        return 1
    print("module boundaries: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

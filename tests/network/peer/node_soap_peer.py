#!/usr/bin/env python3
"""The station's binding against a SOAP implementation none of us wrote: node-soap serves the
generated service description for profilon-net, and calls inspection-service as a client.
The values that come back are compared, not only the status: a client that misreads a result
element returns empty strings with success.

usage: node_soap_peer.py BUILD_DIR     (exit 77: skipped, with the reason)"""
import json, os, shutil, socket, subprocess, sys, tempfile, time, urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(77)


def node_soap_cache():
    """Where scripts/setup-deps installs the soap package (keep the two in step)."""
    if os.environ.get("PROFILON_NODE_SOAP_CACHE"):
        return os.environ["PROFILON_NODE_SOAP_CACHE"]
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "profilon", "node-soap")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_line(process, text, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        line = process.stdout.readline()
        if text in line:
            return True
        if not line and process.poll() is not None:
            return False
    return False


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def main():
    build = os.path.abspath(sys.argv[1])
    node, npm = shutil.which("node"), shutil.which("npm")
    if not node or not npm:
        skip("Node.js and npm are needed for the node-soap peer (Debian: apt install nodejs npm)")
    work = tempfile.mkdtemp(prefix="node-soap-peer-")
    processes = []
    failures = []

    def check(condition, what):
        print(("ok   " if condition else "FAIL ") + what)
        if not condition:
            failures.append(what)

    try:
        # scripts/setup-deps puts the package in a cache beforehand: the tests run without a
        # network. Only a machine set up otherwise asks the registry here.
        cached = os.path.join(node_soap_cache(), "node_modules")
        if os.path.isfile(os.path.join(cached, "soap", "package.json")):
            os.symlink(cached, os.path.join(work, "node_modules"))
        else:
            install = subprocess.run([npm, "install", "--no-audit", "--no-fund", "--silent", "soap@1"], cwd=work,
                                     capture_output=True, text=True, timeout=300)
            if install.returncode != 0:
                skip("the soap package is neither in %s (scripts/setup-deps puts it there) nor could npm install it: %s"
                     % (cached, install.stderr.strip()[-300:]))
        shutil.copy(os.path.join(HERE, "soap-peer.js"), work)
        wsdl = os.path.join(build, "soap", "jcjkServiceSoapBinding.wsdl")
        profilon_net = os.path.join(build, "bin", "profilon-net")
        service = os.path.join(build, "bin", "inspection-service")

        # node-soap serves the generated description; the station's calls go to it.
        port = free_port()
        peer = subprocess.Popen([node, "soap-peer.js", "serve", wsdl, str(port)], cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        processes.append(peer)
        check(wait_for_line(peer, "listening"), "node-soap serves the generated description")
        endpoint = "http://127.0.0.1:%d/jcjklw/services/jcjkService" % port
        base = [profilon_net, "--endpoint", endpoint, "--settings", os.path.join(work, "none.ini")]
        code, out, err = run(base + ["time"])
        check(code == 0 and out.strip() == "2026-12-13 08:00:00", "profilon-net time reads node-soap's clock: %r %r" % (out, err))
        code, out, err = run(base + ["vehicle", "--plate", "京B 54321", "--plate-type", "02"])
        record = json.loads(out) if code == 0 else {}
        check(record.get("syr") == "节点" and record.get("cwkc") == "4600",
              "profilon-net vehicle reads node-soap's record: %r %r" % (out, err))
        received = json.loads(urllib.request.urlopen("http://127.0.0.1:%d/received" % port).read())
        check([r["jkid"] for r in received] == ["18C50", "18R03"], "node-soap received 18C50, 18R03")
        check(all(r.get("xtlb") == "18" for r in received), "category 18 in every call")
        check("<hphm>%E4%BA%ACB%2054321</hphm>" in received[1]["doc"] if len(received) > 1 else False,
              "the plate arrives percent-encoded, the document intact")

        # node-soap calls the stand-in service from its published description.
        port = free_port()
        stand_in = subprocess.Popen([service, "--listen", "127.0.0.1:%d" % port, "--vehicles",
                                     os.path.join(HERE, "..", "..", "..", "tools", "inspection-service", "vehicles.json")],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        processes.append(stand_in)
        check(wait_for_line(stand_in, "listening"), "inspection-service listens")
        code, out, err = run([node, os.path.join(work, "soap-peer.js"), "call",
                              "http://127.0.0.1:%d/jcjklw/services/jcjkService?wsdl" % port])
        answers = json.loads(out) if code == 0 else {}
        check(len(answers.get("time", "")) == 19, "node-soap reads the service time: %r %r" % (out, err))
        check("<syr>张三</syr>" in answers.get("vehicle", "") and "<code>1</code>" in answers.get("vehicle", ""),
              "node-soap reads the vehicle record")
        check("<code>1</code>" in answers.get("written", ""), "node-soap's write is accepted")
    finally:
        for p in processes:
            p.kill()
            p.wait()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()

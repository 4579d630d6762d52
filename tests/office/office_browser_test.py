#!/usr/bin/env python3
"""The office's pages in a real browser (Debian's chromium, headless, driven by Selenium).

A station saves a record a moment before (records_save_worker, through the record store);
profilon-office serves the station's tree on a free loopback port. The day page lists the
record, a search narrows the list, the record page shows its four pictures, the PDF link gives
a one-page A4 PDF; a "../" path and, on a non-loopback address, a request without a login are
refused. Exits 77 (skipped) with the reason when the browser or Selenium is missing.
"""
import argparse
import http.client
import os
import re
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def png(width, height, rgb):
    """A small valid PNG of one colour (the stored pictures' stand-ins)."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(host, port, path):
    c = http.client.HTTPConnection(host, port, timeout=30)
    c.request("GET", path)
    r = c.getresponse()
    return r.status, dict(r.getheaders()), r.read()


def start_office(office, cwd, settings, listen):
    p = subprocess.Popen([office, "--settings", settings, "--listen", listen], cwd=cwd,
                         stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline()
    if not line.startswith("profilon-office: http"):
        p.kill()
        raise SystemExit("profilon-office did not start: " + line + p.stdout.read())
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--office", required=True)
    ap.add_argument("--worker", required=True)
    args = ap.parse_args()
    args.office, args.worker = os.path.abspath(args.office), os.path.abspath(args.worker)

    chromium = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        skip("Debian's chromium and chromium-driver are not installed (scripts/setup-deps)")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.common.exceptions import StaleElementReferenceException
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        # Debian's python3-selenium belongs to Debian's interpreter; another python3 first on
        # the PATH (pyenv, a virtualenv) does not see it.
        if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
        skip("python3-selenium is not installed (scripts/setup-deps)")

    with tempfile.TemporaryDirectory() as root:
        program = os.path.join(root, "program")
        for d in ("database", "program/DataImages", "program/VMTemp", "html"):
            os.makedirs(os.path.join(root, d), exist_ok=True)
        settings = os.path.join(root, "station.ini")
        open(settings, "w").close()
        database = os.path.join(root, "database", "database.db")

        # The station saves one record of lane 05 and one of lane 06.
        for line in ("05", "06"):
            subprocess.run([args.worker, settings, database, line, "1"], check=True,
                           stdout=subprocess.DEVNULL)
        serial = "0520261214" + "0001"
        colours = [(200, 30, 30), (30, 200, 30), (30, 30, 200), (200, 200, 30)]
        names = ["DataImages/s_1.jpg", "DataImages/s_2.jpg", "DataImages/s_111.jpg", "DataImages/s_222.jpg"]
        for name, colour in zip(names, colours):
            with open(os.path.join(program, name), "wb") as f:
                f.write(png(64, 48, colour))
        with sqlite3.connect(database) as db:
            db.execute("update MEASURE set CapImg1 = ?, CapImg2 = ?, CapImg3 = ?, CapImg4 = ? where id = ?",
                       names + [serial])
        shutil.copy(os.path.join(os.environ["PROFILON_SOURCE_DIR"], "html", "printMeasureQB.htm"),
                    os.path.join(root, "html"))

        port = free_port()
        office = start_office(args.office, program, settings, "127.0.0.1:%d" % port)
        try:
            options = webdriver.ChromeOptions()
            options.binary_location = chromium
            for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
                options.add_argument(a)
            browser = webdriver.Chrome(service=Service(driver), options=options)
            try:
                # The page replaces its table when an answer arrives: a row read just then is
                # gone, and the wait looks again.
                wait = WebDriverWait(browser, 20, ignored_exceptions=(StaleElementReferenceException,))
                base = "http://127.0.0.1:%d" % port
                browser.get(base + "/")
                rows = lambda: [r.text for r in browser.find_elements(By.CSS_SELECTOR, "#records tbody tr")]
                wait.until(lambda b: any(serial in r for r in rows()))
                assert any(r.startswith("0620261214") for r in rows()), rows()

                browser.find_element(By.ID, "lane").send_keys("05")
                browser.find_element(By.ID, "go").click()
                wait.until(lambda b: len(rows()) == 1 and serial in rows()[0])

                browser.find_element(By.LINK_TEXT, serial).click()
                wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, "#pictures img")) == 4)
                wait.until(lambda b: all(b.execute_script("return arguments[0].complete && arguments[0].naturalWidth", i) == 64
                                         for i in b.find_elements(By.CSS_SELECTOR, "#pictures img")))
                report = browser.find_element(By.ID, "report").get_attribute("href")
                assert report.endswith("/report/%s.pdf" % serial), report
            finally:
                browser.quit()

            status, headers, body = get("127.0.0.1", port, "/report/%s.pdf" % serial)
            assert status == 200 and body.startswith(b"%PDF-"), (status, body[:20])
            pages = len(re.findall(rb"/Type\s*/Page\b", body))
            assert pages == 1, pages
            boxes = re.findall(rb"/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\]", body)
            assert boxes and all(abs(float(w) - 595.3) < 1.5 and abs(float(h) - 841.9) < 1.5 for w, h in boxes), boxes

            for path in ("/static/../database/database.db", "/pictures/..%2F..%2Fdatabase/1"):
                status, _, body = get("127.0.0.1", port, path)
                assert status in (400, 404), (path, status)
                assert b"SQLite" not in body
        finally:
            office.terminate()
            office.wait(10)

        # A non-loopback address wants a login. Only inside the tests' loopback-only network
        # namespace, where "any address" reaches nothing but this machine.
        if os.environ.get("PROFILON_NETWORK_NAMESPACE") == "loopback-only":
            port = free_port()
            office = start_office(args.office, program, settings, "0.0.0.0:%d" % port)
            try:
                status, _, _ = get("127.0.0.1", port, "/api/records")
                assert status == 401, status
                status, headers, _ = get("127.0.0.1", port, "/record/" + serial)
                assert status == 303 and headers.get("Location") == "/login", (status, headers)
                status, _, _ = get("127.0.0.1", port, "/pictures/%s/1" % serial)
                assert status == 303, status
            finally:
                office.terminate()
                office.wait(10)
        else:
            print("the non-loopback login check runs only in the loopback-only namespace (scripts/test)")
    print("office pages in chromium: passed")


if __name__ == "__main__":
    main()

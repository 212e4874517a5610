#!/usr/bin/env python3
"""Signs in on the statistics dashboard in headless Chromium, checks that the
page drew its charts, and saves a screenshot.

    dashboard_shot.py <dashboard URL> <operator> <password file> <server certificate PEM> <out.png>

Chromium trusts exactly the key of the given certificate (no general
certificate bypass). Prints what each chart holds; exit code 1 when the
sign-in page did not come first, the sign-in failed, a chart is missing or
the page reported an error.
"""
import base64
import json
import subprocess
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Chromium  # noqa: E402

CHARTS = ("outcome", "mirrors", "failrate", "speeds", "speedtrend", "versions", "funnel")


def spki_hash(cert):
    key = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key, check=True,
                         capture_output=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True, capture_output=True).stdout
    return base64.b64encode(digest).decode()


def shoot(url, operator, password, cert, out, details=()):
    """Returns (chart totals by id, problems); with details (chart ids), also
    {chart id: {"labels": [...], "datasets": {label: [values]}}} of those."""
    browser = Chromium([f"--ignore-certificate-errors-spki-list={spki_hash(cert)}"])
    problems = []
    try:
        page = browser.open_page()
        browser.navigate(page, url)
        if browser.evaluate(page, "location.pathname") != "/operator/login":
            problems.append("without a session the dashboard did not send the browser to the sign-in page")
        browser.evaluate(page, "document.getElementById('name').value = %s;"
                               "document.getElementById('password').value = %s;"
                               "document.querySelector('form').submit(); true" % (json.dumps(operator), json.dumps(password)))
        browser.wait_event("Page.loadEventFired")
        if not browser.wait_for(page, "!!document.body.dataset.drawn", timeout=30):
            problems.append("the dashboard did not draw (still at %s)" % browser.evaluate(page, "location.href"))
        totals = browser.evaluate(page, """JSON.stringify(Object.fromEntries(
            Array.from(document.querySelectorAll('canvas')).map((c) => {
              const chart = window.Chart && Chart.getChart(c);
              return [c.id, chart ? chart.data.datasets.reduce((n, d) => n + d.data.reduce((a, b) => a + (+b || 0), 0), 0) : -1];
            })))""")
        totals = json.loads(totals or "{}")
        for name in CHARTS:
            if totals.get(name, -1) < 0:
                problems.append(f"chart {name} is missing")
        shown = {}
        for name in details:
            shown[name] = json.loads(browser.evaluate(page, """(() => {
              const chart = window.Chart && Chart.getChart(document.getElementById(%s));
              return JSON.stringify(chart ? {labels: chart.data.labels,
                datasets: Object.fromEntries(chart.data.datasets.map((d) => [d.label, d.data]))} : null);
            })()""" % json.dumps(name)) or "null")
        browser.screenshot(page, out)
        problems += browser.problems()
    finally:
        browser.close()
    if details:
        return totals, problems, shown
    return totals, problems


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    url, operator, password_file, cert, out = sys.argv[1:]
    with open(password_file, encoding="utf-8") as f:
        password = f.read().strip()
    totals, problems = shoot(url, operator, password, cert, out)
    print("dashboard charts: " + ", ".join(f"{k} {v:g}" for k, v in totals.items()))
    for p in problems:
        print("dashboard problem: " + p)
    print(f"dashboard screenshot: {out}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

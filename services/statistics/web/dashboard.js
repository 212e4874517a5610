// Draws the dashboard from /operator/api/summary with the charting library.
(function () {
  "use strict";
  const red = ["#d64541", "#e67e22", "#b03a2e", "#f1948a", "#922b21", "#dc7633", "#7b241c"];
  const charts = {};

  function draw(id, config) {
    if (charts[id]) charts[id].destroy();
    config.options = Object.assign({ responsive: true, maintainAspectRatio: false, animation: false }, config.options || {});
    charts[id] = new Chart(document.getElementById(id), config);
  }

  function hourLabel(seconds) {
    const d = new Date(seconds * 1000);
    return (d.getUTCMonth() + 1) + "-" + d.getUTCDate() + " " + String(d.getUTCHours()).padStart(2, "0") + ":00";
  }

  function render(s) {
    document.getElementById("scope").textContent = "since " + new Date(s.since * 1000).toISOString().slice(0, 16).replace("T", " ") +
      " UTC · " + s.database;
    const totals = document.getElementById("totals");
    totals.textContent = "";
    [["launcher_events", "launcher events"], ["action_reports", "action reports"], ["transfer_records", "transfer records"]]
      .forEach(([key, label]) => {
        const box = document.createElement("div");
        box.className = "total";
        const n = document.createElement("b");
        n.textContent = (s.totals[key] || 0).toLocaleString("en");
        box.append(n, label);
        totals.append(box);
      });

    let failed = 0;
    draw("outcome", {
      type: "bar",
      data: {
        labels: s.hours.map(hourLabel),
        datasets: (s.outcome || []).map((sr) => ({
          label: sr.label, data: sr.counts, stack: "t",
          backgroundColor: sr.label === "finished" ? "#2e9e5b" : red[failed++ % red.length],
        })),
      },
      options: { scales: { x: { stacked: true, ticks: { maxTicksLimit: 16, maxRotation: 0 } }, y: { stacked: true, beginAtZero: true } } },
    });

    const mirrors = s.mirrors || [];
    draw("mirrors", {
      type: "bar",
      data: {
        labels: mirrors.map((m) => m.host || "(no host)"),
        datasets: [
          { label: "finished", data: mirrors.map((m) => m.transfers - m.failed), backgroundColor: "#2e9e5b", stack: "m" },
          { label: "failed", data: mirrors.map((m) => m.failed), backgroundColor: "#d64541", stack: "m" },
        ],
      },
      options: { indexAxis: "y", scales: { x: { stacked: true, beginAtZero: true }, y: { stacked: true } } },
    });
    draw("failrate", {
      type: "bar",
      data: {
        labels: mirrors.map((m) => m.host || "(no host)"),
        datasets: [{ label: "failed transfers, %", backgroundColor: "#e67e22",
          data: mirrors.map((m) => m.transfers ? Math.round(1000 * m.failed / m.transfers) / 10 : 0) }],
      },
      options: { indexAxis: "y", scales: { x: { beginAtZero: true, suggestedMax: 10 } } },
    });

    // Download speed (MiB/s) per mirror host: the percentiles over the
    // window, and the median per hour or day.
    const mibps = (v) => (v >= 10 ? v.toFixed(1) : v.toFixed(2)) + " MiB/s";
    const speeds = s.speeds || [];
    draw("speeds", {
      type: "bar",
      data: {
        labels: speeds.map((m) => (m.host || "(no host)") + " (" + m.transfers.toLocaleString("en") + ")"),
        datasets: [["p50", "p50", "#1f4fa8"], ["p90", "p90", "#4f86e8"], ["p99", "p99", "#a9c4f5"]].map(([key, label, colour]) => ({
          label: label, data: speeds.map((m) => m[key]), backgroundColor: colour,
        })),
      },
      options: {
        indexAxis: "y",
        scales: { x: { beginAtZero: true, title: { display: true, text: "MiB/s" } } },
        plugins: { tooltip: { callbacks: { label: (c) => c.dataset.label + ": " + mibps(c.parsed.x) } } },
      },
    });
    const period = s.speedPeriod || 3600;
    const periods = [];
    for (let p = Math.floor(s.since / period) * period; p <= s.hours[s.hours.length - 1]; p += period) periods.push(p);
    const trendHosts = [];
    (s.speedTrend || []).forEach((m) => { if (!trendHosts.includes(m.host)) trendHosts.push(m.host); });
    const palette = ["#2f6fdf", "#2e9e5b", "#e67e22", "#7d5fd3", "#d64541", "#17a2b8", "#8d6e63", "#c2185b", "#607d8b", "#9e9d24"];
    document.getElementById("speedtrend-scope").textContent =
      "p50 per " + (period === 3600 ? "hour" : "day (UTC)") + ", transfers of 64 KiB or more.";
    draw("speedtrend", {
      type: "line",
      data: {
        labels: periods.map((p) => (period === 3600 ? hourLabel(p) : hourLabel(p).split(" ")[0])),
        datasets: trendHosts.map((host, i) => ({
          label: host || "(no host)", borderColor: palette[i % palette.length], backgroundColor: palette[i % palette.length],
          pointRadius: 3, spanGaps: true,
          data: periods.map((p) => {
            const m = (s.speedTrend || []).find((t) => t.host === host && t.start === p);
            return m ? m.p50 : null;
          }),
        })),
      },
      options: {
        scales: { x: { offset: true, ticks: { maxTicksLimit: 12, maxRotation: 0 } }, y: { beginAtZero: true, title: { display: true, text: "MiB/s" } } },
        plugins: { tooltip: { callbacks: { label: (c) => c.dataset.label + ": " + mibps(c.parsed.y) } } },
      },
    });

    const versions = s.versions || [];
    draw("versions", {
      type: "bar",
      data: {
        labels: versions.map((v) => v.version),
        datasets: [{ label: "reports", data: versions.map((v) => v.reports), backgroundColor: "#2f6fdf" }],
      },
      options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true } } },
    });

    const funnel = s.funnel || [];
    draw("funnel", {
      type: "bar",
      data: {
        labels: funnel.map((f, i) => i === 0 || !funnel[0].sessions ? f.step
          : f.step + " (" + Math.round(100 * f.sessions / funnel[0].sessions) + "%)"),
        datasets: [{ label: "sessions", data: funnel.map((f) => f.sessions), backgroundColor: "#7d5fd3" }],
      },
      options: { indexAxis: "y", plugins: { legend: { display: false } }, scales: { x: { beginAtZero: true } } },
    });
    document.body.dataset.drawn = String(Date.now());
  }

  function load() {
    const hours = document.getElementById("hours").value;
    fetch("/operator/api/summary?hours=" + encodeURIComponent(hours), { credentials: "same-origin" })
      .then((r) => {
        if (r.status === 401) { location.href = "/operator/login"; throw new Error("signed out"); }
        if (!r.ok) throw new Error("the summary answered " + r.status);
        return r.json();
      })
      .then(render)
      .catch((e) => { document.getElementById("status").textContent = String(e.message || e); });
  }

  document.getElementById("hours").addEventListener("change", load);
  load();
  setInterval(load, 60000);
})();

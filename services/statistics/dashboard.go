package main

// The operator's dashboard: the page, its script and the charting library,
// and the summary API the charts draw from. Every path here except the
// sign-in page and the style sheet sits behind a session.

import (
	"context"
	"embed"
	"encoding/json"
	"fmt"
	"net/http"
	"strconv"
)

//go:embed web
var webFiles embed.FS

func servePage(w http.ResponseWriter, name string) {
	data, err := webFiles.ReadFile("web/" + name)
	if err != nil {
		http.Error(w, "missing page", http.StatusInternalServerError)
		return
	}
	types := map[string]string{".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
		".css": "text/css; charset=utf-8"}
	for ext, t := range types {
		if len(name) > len(ext) && name[len(name)-len(ext):] == ext {
			w.Header().Set("Content-Type", t)
		}
	}
	w.Write(data) //nolint:errcheck
}

// securityHeaders: no inline script, no framing, no caching of what an
// operator sees.
func securityHeaders(next http.Handler) http.Handler {
	return http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		h := w.Header()
		h.Set("Content-Security-Policy", "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'self'")
		h.Set("X-Content-Type-Options", "nosniff")
		h.Set("Referrer-Policy", "no-referrer")
		h.Set("Cache-Control", "no-store")
		h.Set("Strict-Transport-Security", "max-age=31536000")
		next.ServeHTTP(w, r)
	})
}

// protectedPaths are every path that shows records or the dashboard; each
// is served only with a session (the access test walks this list).
var protectedPaths = []string{
	operatorPrefix,
	operatorPrefix + "dashboard.js",
	operatorPrefix + "chart.umd.js",
	operatorPrefix + "api/summary",
}

// operatorHandler serves the operator's side of the service.
func operatorHandler(ops *operators, chartJS string) http.Handler {
	inner := http.NewServeMux()
	inner.HandleFunc(operatorPrefix, func(w http.ResponseWriter, r *http.Request) {
		if r.URL.Path != operatorPrefix {
			http.NotFound(w, r)
			return
		}
		servePage(w, "dashboard.html")
	})
	inner.HandleFunc(operatorPrefix+"dashboard.js", func(w http.ResponseWriter, r *http.Request) { servePage(w, "dashboard.js") })
	inner.HandleFunc(operatorPrefix+"chart.umd.js", func(w http.ResponseWriter, r *http.Request) {
		w.Header().Set("Content-Type", "text/javascript; charset=utf-8")
		http.ServeFile(w, r, chartJS)
	})
	inner.HandleFunc(operatorPrefix+"api/summary", func(w http.ResponseWriter, r *http.Request) {
		hours, err := strconv.Atoi(r.URL.Query().Get("hours"))
		if err != nil || hours < 1 || hours > 24*62 {
			hours = 48
		}
		s, err := summarize(r.Context(), ops.store, hours)
		if err != nil {
			http.Error(w, "the records are not readable now", http.StatusServiceUnavailable)
			return
		}
		w.Header().Set("Content-Type", "application/json")
		json.NewEncoder(w).Encode(s) //nolint:errcheck
	})

	outer := http.NewServeMux()
	outer.HandleFunc(loginPath, ops.handleLogin)
	outer.HandleFunc(logoutPath, ops.handleLogout)
	outer.HandleFunc(operatorPrefix+"style.css", func(w http.ResponseWriter, r *http.Request) { servePage(w, "style.css") })
	outer.Handle(operatorPrefix, ops.guard(inner))
	outer.Handle("/", http.RedirectHandler(operatorPrefix, http.StatusSeeOther))
	return securityHeaders(sameOriginPosts(outer))
}

type series struct {
	Label  string  `json:"label"`
	Counts []int64 `json:"counts"`
}

type summary struct {
	Database string           `json:"database"`
	Since    int64            `json:"since"`
	Totals   map[string]int64 `json:"totals"`
	Hours    []int64          `json:"hours"`
	Outcome  []series         `json:"outcome"`
	Mirrors  []mirrorCount    `json:"mirrors"`
	// Download speed per mirror host over the window, and per period
	// (SpeedPeriod seconds: hours for windows up to two days, else days).
	Speeds      []mirrorSpeed  `json:"speeds"`
	SpeedTrend  []mirrorSpeed  `json:"speedTrend"`
	SpeedPeriod int64          `json:"speedPeriod"`
	Versions    []versionCount `json:"versions"`
	Funnel      []funnelStep   `json:"funnel"`
}

type mirrorCount struct {
	Host      string `json:"host"`
	Transfers int64  `json:"transfers"`
	Failed    int64  `json:"failed"`
}

type versionCount struct {
	Version string `json:"version"`
	Reports int64  `json:"reports"`
}

type funnelStep struct {
	Step     string `json:"step"`
	Sessions int64  `json:"sessions"`
}

// The action report the launcher sends when its version file matched.
const versionMatchAction = 56008

// The launcher's event funnel: the sessions that reached each step.
var funnelSteps = []struct{ label, comp, code string }{
	{"viewed the window", "-", "view"},
	{"clicked start", "StartGame", "click"},
	{"signed in (request sent)", "StartGame", "request"},
	{"game started", "StartGame", "success"},
}

func summarize(ctx context.Context, s *store, hours int) (*summary, error) {
	now := nowSeconds()
	since := (now/3600 - int64(hours) + 1) * 3600
	out := &summary{Database: s.d.name(), Since: since, Totals: map[string]int64{}}
	for h := since; h <= now; h += 3600 {
		out.Hours = append(out.Hours, h)
	}
	for _, k := range allKinds {
		var n int64
		if err := s.queryRow(ctx, "SELECT count(*) FROM "+k.table+" WHERE received_at >= ?", since).Scan(&n); err != nil {
			return nil, err
		}
		out.Totals[k.table] = n
	}

	rows, err := s.query(ctx, `SELECT (received_at / 3600) * 3600, iparam_1, iparam_3, count(*) FROM transfer_records
WHERE received_at >= ? GROUP BY 1, 2, 3 ORDER BY 1`, since)
	if err != nil {
		return nil, err
	}
	bySeries := map[string]*series{}
	var order []string
	for rows.Next() {
		var hour, result, status, n int64
		if err := rows.Scan(&hour, &result, &status, &n); err != nil {
			rows.Close()
			return nil, err
		}
		label := "finished"
		if result != 1 {
			label = fmt.Sprintf("failed, HTTP %d", status)
			if status == 0 {
				label = "failed, no answer"
			}
		}
		sr := bySeries[label]
		if sr == nil {
			sr = &series{Label: label, Counts: make([]int64, len(out.Hours))}
			bySeries[label] = sr
			order = append(order, label)
		}
		if i := (hour - since) / 3600; i >= 0 && int(i) < len(sr.Counts) {
			sr.Counts[i] += n
		}
	}
	rows.Close()
	if err := rows.Err(); err != nil {
		return nil, err
	}
	for _, label := range order {
		out.Outcome = append(out.Outcome, *bySeries[label])
	}

	rows, err = s.query(ctx, `SELECT mirror_host, count(*), sum(CASE WHEN iparam_1 <> 1 THEN 1 ELSE 0 END)
FROM transfer_records WHERE received_at >= ? GROUP BY mirror_host ORDER BY 2 DESC LIMIT 20`, since)
	if err != nil {
		return nil, err
	}
	for rows.Next() {
		var m mirrorCount
		if err := rows.Scan(&m.Host, &m.Transfers, &m.Failed); err != nil {
			rows.Close()
			return nil, err
		}
		out.Mirrors = append(out.Mirrors, m)
	}
	rows.Close()

	if out.Speeds, err = speedPercentiles(ctx, s, since, 0); err != nil {
		return nil, err
	}
	out.SpeedPeriod = 3600
	if hours > 48 {
		out.SpeedPeriod = 86400
	}
	if out.SpeedTrend, err = speedPercentiles(ctx, s, since, out.SpeedPeriod); err != nil {
		return nil, err
	}

	// Only the launcher's version-match reports: the other action reports
	// (button clicks, sign-ins) carry the version too.
	rows, err = s.query(ctx, fmt.Sprintf(`SELECT iversion, count(*) FROM action_reports
WHERE received_at >= ? AND iactionid = %d AND iversion <> '' GROUP BY iversion ORDER BY 2 DESC LIMIT 20`, versionMatchAction), since)
	if err != nil {
		return nil, err
	}
	for rows.Next() {
		var v versionCount
		if err := rows.Scan(&v.Version, &v.Reports); err != nil {
			rows.Close()
			return nil, err
		}
		out.Versions = append(out.Versions, v)
	}
	rows.Close()

	q := "SELECT "
	var args []any
	for i, st := range funnelSteps {
		if i > 0 {
			q += ", "
		}
		q += "count(DISTINCT CASE WHEN comp_id = ? AND event_code = ? THEN session_id END)"
		args = append(args, st.comp, st.code)
	}
	q += " FROM launcher_events WHERE received_at >= ?"
	args = append(args, since)
	counts := make([]int64, len(funnelSteps))
	targets := make([]any, len(counts))
	for i := range counts {
		targets[i] = &counts[i]
	}
	if err := s.queryRow(ctx, q, args...).Scan(targets...); err != nil {
		return nil, err
	}
	for i, st := range funnelSteps {
		out.Funnel = append(out.Funnel, funnelStep{Step: st.label, Sessions: counts[i]})
	}
	return out, nil
}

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
	"sort"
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
		// Browsers send "Origin: null" with the forms of a page whose
		// policy is no-referrer: same-origin keeps the form check working
		// and tells other sites nothing.
		h.Set("Referrer-Policy", "same-origin")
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

// summarize reads the window of the last hours from the roll-ups of the
// hours that have passed and from the records of the hours still open.
func summarize(ctx context.Context, s *store, hours int) (*summary, error) {
	now := nowSeconds()
	since := (now/3600 - int64(hours) + 1) * 3600
	out := &summary{Database: s.d.name(), Since: since, Totals: map[string]int64{}}
	for h := since; h <= now; h += 3600 {
		out.Hours = append(out.Hours, h)
	}
	cut := closedBefore(now)
	if cut < since {
		cut = since
	}
	if err := rollUp(ctx, s, since, cut); err != nil {
		return nil, err
	}
	for _, k := range allKinds {
		var closed, open int64
		if err := s.queryRow(ctx, "SELECT coalesce(sum(n), 0) FROM rollup_totals WHERE tbl = ? AND hour >= ? AND hour < ?", k.table, since, cut).Scan(&closed); err != nil {
			return nil, err
		}
		if err := s.queryRow(ctx, "SELECT count(*) FROM "+k.table+" WHERE received_at >= ?", cut).Scan(&open); err != nil {
			return nil, err
		}
		out.Totals[k.table] = closed + open
	}
	if err := summarizeTransfers(ctx, s, out, since, cut); err != nil {
		return nil, err
	}
	var err error
	if out.Speeds, err = windowSpeeds(ctx, s, since, cut, 0); err != nil {
		return nil, err
	}
	out.SpeedPeriod = 3600
	if hours > 48 {
		out.SpeedPeriod = 86400
	}
	if out.SpeedTrend, err = windowSpeeds(ctx, s, since, cut, out.SpeedPeriod); err != nil {
		return nil, err
	}
	if out.Versions, err = summarizeVersions(ctx, s, since, cut); err != nil {
		return nil, err
	}

	// The funnel: sessions per step, counted per hour.
	counts := make([]int64, len(funnelSteps))
	rows, err := s.query(ctx, "SELECT step, sum(n) FROM rollup_funnel WHERE hour >= ? AND hour < ? GROUP BY step", since, cut)
	if err != nil {
		return nil, err
	}
	for rows.Next() {
		var step, n int64
		if err := rows.Scan(&step, &n); err != nil {
			rows.Close()
			return nil, err
		}
		if step >= 0 && int(step) < len(counts) {
			counts[step] += n
		}
	}
	rows.Close()
	if err := rows.Err(); err != nil {
		return nil, err
	}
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
	args = append(args, cut)
	open := make([]int64, len(funnelSteps))
	targets := make([]any, len(open))
	for i := range open {
		targets[i] = &open[i]
	}
	if err := s.queryRow(ctx, q, args...).Scan(targets...); err != nil {
		return nil, err
	}
	for i, st := range funnelSteps {
		out.Funnel = append(out.Funnel, funnelStep{Step: st.label, Sessions: counts[i] + open[i]})
	}
	return out, nil
}

// summarizeTransfers fills the outcome per hour and the transfers per mirror.
func summarizeTransfers(ctx context.Context, s *store, out *summary, since, cut int64) error {
	rows, err := s.query(ctx, `SELECT hour, host, finished, status, n FROM rollup_transfers WHERE hour >= ? AND hour < ?
UNION ALL
SELECT (received_at / 3600) * 3600, mirror_host, CASE WHEN iparam_1 = 1 THEN 1 ELSE 0 END, iparam_3, count(*)
FROM transfer_records WHERE received_at >= ? GROUP BY 1, 2, 3, 4`, since, cut, cut)
	if err != nil {
		return err
	}
	defer rows.Close()
	bySeries := map[string]*series{}
	var order []string
	mirrors := map[string]*mirrorCount{}
	for rows.Next() {
		var hour, finished, status, n int64
		var host string
		if err := rows.Scan(&hour, &host, &finished, &status, &n); err != nil {
			return err
		}
		label := "finished"
		if finished != 1 {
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
		if i := (hour - out.Since) / 3600; i >= 0 && int(i) < len(sr.Counts) {
			sr.Counts[i] += n
		}
		m := mirrors[host]
		if m == nil {
			m = &mirrorCount{Host: host}
			mirrors[host] = m
		}
		m.Transfers += n
		if finished != 1 {
			m.Failed += n
		}
	}
	if err := rows.Err(); err != nil {
		return err
	}
	sort.Slice(order, func(i, j int) bool { return seriesRank(order[i]) < seriesRank(order[j]) })
	for _, label := range order {
		out.Outcome = append(out.Outcome, *bySeries[label])
	}
	for _, m := range mirrors {
		out.Mirrors = append(out.Mirrors, *m)
	}
	sort.Slice(out.Mirrors, func(i, j int) bool {
		a, b := out.Mirrors[i], out.Mirrors[j]
		return a.Transfers > b.Transfers || a.Transfers == b.Transfers && a.Host < b.Host
	})
	if len(out.Mirrors) > 20 {
		out.Mirrors = out.Mirrors[:20]
	}
	return nil
}

// seriesRank orders the outcome series: finished first, then by label.
func seriesRank(label string) string {
	if label == "finished" {
		return ""
	}
	return label
}

// summarizeVersions counts the version-match reports per version.
func summarizeVersions(ctx context.Context, s *store, since, cut int64) ([]versionCount, error) {
	rows, err := s.query(ctx, fmt.Sprintf(`SELECT version, n FROM rollup_versions WHERE hour >= ? AND hour < ?
UNION ALL
SELECT iversion, count(*) FROM action_reports
WHERE received_at >= ? AND iactionid = %d AND iversion IS NOT NULL AND iversion <> '' GROUP BY iversion`, versionMatchAction), since, cut, cut)
	if err != nil {
		return nil, err
	}
	defer rows.Close()
	byVersion := map[string]int64{}
	for rows.Next() {
		var v string
		var n int64
		if err := rows.Scan(&v, &n); err != nil {
			return nil, err
		}
		byVersion[v] += n
	}
	if err := rows.Err(); err != nil {
		return nil, err
	}
	var out []versionCount
	for v, n := range byVersion {
		out = append(out, versionCount{Version: v, Reports: n})
	}
	sort.Slice(out, func(i, j int) bool {
		return out[i].Reports > out[j].Reports || out[i].Reports == out[j].Reports && out[i].Version < out[j].Version
	})
	if len(out) > 20 {
		out = out[:20]
	}
	return out, nil
}

// windowSpeeds is the speed percentiles per mirror host over the window
// (period 0) or per period: the passed hours' histograms and the open
// hours' exact speeds together.
func windowSpeeds(ctx context.Context, s *store, since, cut, period int64) ([]mirrorSpeed, error) {
	type key struct {
		host  string
		start int64
	}
	values := map[key][]weighted{}
	// Whole UTC days inside the window from the days' histograms (unless
	// the view is per hour), the hours around them from the hours'.
	firstDay, endDay := (since+86399)/86400*86400, cut/86400*86400
	if period == 3600 || endDay < firstDay {
		firstDay, endDay = cut, cut
	}
	wholeDays := map[int64]bool{}
	rows, err := s.query(ctx, "SELECT day FROM rollup_days WHERE day >= ? AND day < ?", firstDay, endDay)
	if err != nil {
		return nil, err
	}
	for rows.Next() {
		var day int64
		if err := rows.Scan(&day); err != nil {
			rows.Close()
			return nil, err
		}
		wholeDays[day] = true
	}
	rows.Close()
	if err := rows.Err(); err != nil {
		return nil, err
	}
	startOf := func(column string) string {
		if period > 0 {
			return fmt.Sprintf("(%s / %d) * %d", column, period, period)
		}
		return fmt.Sprint(since)
	}
	type histogram struct {
		query string
		args  []any
	}
	histograms := []histogram{{fmt.Sprintf(`SELECT host, %s, bucket, sum(n) FROM rollup_speed_days
WHERE day >= ? AND day < ? GROUP BY 1, 2, 3`, startOf("day")), []any{firstDay, endDay}}}
	// The runs of passed hours outside the whole days.
	for h := since; h < cut; {
		if wholeDays[h] {
			h += 86400
			continue
		}
		from := h
		for h < cut && !wholeDays[h] {
			h += 3600
		}
		histograms = append(histograms, histogram{fmt.Sprintf(`SELECT host, %s, bucket, sum(n) FROM rollup_speeds
WHERE hour >= ? AND hour < ? GROUP BY 1, 2, 3`, startOf("hour")), []any{from, h}})
	}
	for _, h := range histograms {
		rows, err := s.query(ctx, h.query, h.args...)
		if err != nil {
			return nil, err
		}
		for rows.Next() {
			var k key
			var bucket, n int64
			if err := rows.Scan(&k.host, &k.start, &bucket, &n); err != nil {
				rows.Close()
				return nil, err
			}
			values[k] = append(values[k], weighted{bucketSpeed(bucket), n})
		}
		rows.Close()
		if err := rows.Err(); err != nil {
			return nil, err
		}
	}
	start := fmt.Sprint(since)
	if period > 0 {
		start = fmt.Sprintf("(received_at / %d) * %d", period, period)
	}
	rows, err = s.query(ctx, fmt.Sprintf(`SELECT mirror_host, %s, %s FROM transfer_records WHERE received_at >= ? AND %s`,
		start, speedExpr, speedWhere), cut)
	if err != nil {
		return nil, err
	}
	for rows.Next() {
		var k key
		var v float64
		if err := rows.Scan(&k.host, &k.start, &v); err != nil {
			rows.Close()
			return nil, err
		}
		values[k] = append(values[k], weighted{v, 1})
	}
	rows.Close()
	if err := rows.Err(); err != nil {
		return nil, err
	}
	out := make([]mirrorSpeed, 0, len(values))
	for k, v := range values {
		m := mirrorSpeed{Host: k.host, Start: k.start}
		for _, w := range v {
			m.Transfers += w.n
		}
		m.P50 = weightedPercentile(v, 0.5) / bytesPerMiB
		m.P90 = weightedPercentile(v, 0.9) / bytesPerMiB
		m.P99 = weightedPercentile(v, 0.99) / bytesPerMiB
		out = append(out, m)
	}
	return topHosts(out), nil
}

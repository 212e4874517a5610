package main

import (
	"bytes"
	"io"
	"log"
	"net/http"
	"net/http/httptest"
	"os"
	"strings"
	"testing"
	"time"

	"./sample"
)

// /healthz says whether the service can take posts; /metrics counts posts
// by answer, records, refusals by reason, batch commits and the queue.
func TestHealthAndMetrics(t *testing.T) {
	s := openTestSQLite(t)
	in := newIngester(s, newAddressLimiter(0.001, 6, nil))
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	c := srv.Client()
	get := func(h http.Handler, path string) (int, string) {
		rec := httptest.NewRecorder()
		h.ServeHTTP(rec, httptest.NewRequest("GET", path, nil))
		body, _ := io.ReadAll(rec.Body)
		return rec.Code, string(body)
	}
	if code, body := get(in, healthPath); code != 200 || body != "ok\n" {
		t.Fatalf("healthz on the ingest listener: %d %q", code, body)
	}
	many := make([]sample.Object, 201)
	for i := range many {
		many[i] = sample.Action(56001, "1", 1)
	}
	url := srv.URL + ingestPath
	for _, p := range []struct {
		body string
		want int
	}{
		{sample.ReportBody(sample.Action(56008, "1.0.0.3", 1)), 200},
		{sample.ReportBody(sample.Transfer("https://m.example/a", true, 200, 1), sample.Transfer("https://m.example/b", true, 200, 1)), 200},
		{"json=[1]", 400},
		{sample.ReportBody(many...), 413},
		{"json=[" + strings.Repeat(" ", 200<<10) + "]", 413},
		{"json=[2]", 400},
		{sample.ReportBody(sample.Action(56008, "1.0.0.3", 1)), 429}, // the seventh post of the address
	} {
		if got := post(t, c, "POST", url, p.body); got != p.want {
			t.Fatalf("post %.30q answered %d, want %d", p.body, got, p.want)
		}
	}
	code, text := get(monitoringHandler(in), "/metrics")
	if code != 200 {
		t.Fatalf("/metrics answered %d", code)
	}
	for _, want := range []string{
		`tessaria_stats_posts_total{code="200"} 2`,
		`tessaria_stats_posts_total{code="400"} 2`,
		`tessaria_stats_posts_total{code="413"} 2`,
		`tessaria_stats_posts_total{code="429"} 1`,
		`tessaria_stats_records_total 3`,
		`tessaria_stats_refusals_total{reason="malformed"} 2`,
		`tessaria_stats_refusals_total{reason="too_large"} 1`,
		`tessaria_stats_refusals_total{reason="too_many_records"} 1`,
		`tessaria_stats_refusals_total{reason="rate_limited"} 1`,
		`tessaria_stats_batch_commit_seconds_count 2`,
		`tessaria_stats_batch_commit_seconds_bucket{le="+Inf"} 2`,
		`tessaria_stats_queue_depth 0`,
		`tessaria_stats_queue_capacity 4096`,
		"# TYPE tessaria_stats_batch_commit_seconds histogram",
	} {
		if !strings.Contains(text, want+"\n") {
			t.Errorf("/metrics lacks %q", want)
		}
	}
	if code, body := get(monitoringHandler(in), healthPath); code != 200 || body != "ok\n" {
		t.Errorf("healthz on the metrics listener: %d %q", code, body)
	}
	s.db.Close() // the database is gone
	if code, body := get(in, healthPath); code != 503 || !strings.Contains(body, "database") {
		t.Errorf("healthz without the database: %d %q", code, body)
	}
}

// During an outage every post fails: the log gets one line per kind per
// interval, and the next line says how many were left out.
func TestOutageLogIsRateLimited(t *testing.T) {
	var out bytes.Buffer
	log.SetOutput(&out)
	defer log.SetOutput(os.Stderr)
	s := openTestSQLite(t)
	in := newIngester(s, nil)
	now := time.Unix(1_800_000_000, 0)
	in.logs.now = func() time.Time { return now }
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	if _, err := s.db.Exec("DROP TABLE action_reports"); err != nil {
		t.Fatal(err)
	}
	body := sample.ReportBody(sample.Action(56008, "1.0.0.3", 1))
	for i := 0; i < 40; i++ {
		if got := post(t, srv.Client(), "POST", srv.URL+ingestPath, body); got != 503 {
			t.Fatalf("post during the outage answered %d", got)
		}
	}
	now = now.Add(logInterval + time.Second)
	post(t, srv.Client(), "POST", srv.URL+ingestPath, body)
	lines := strings.Split(strings.TrimSpace(out.String()), "\n")
	if len(lines) != 2 || !strings.Contains(lines[1], "and 39 more like it") {
		t.Errorf("%d log lines for 41 failed posts:\n%s", len(lines), out.String())
	}
}

// The HTTP servers' own error lines (one per broken connection) go out at
// the same rate.
func TestServerErrorLinesAreRateLimited(t *testing.T) {
	var out bytes.Buffer
	log.SetOutput(&out)
	defer log.SetOutput(os.Stderr)
	errorLog := log.New(serverLog{newRateLog(), "ingest"}, "ingest: ", 0)
	for i := 0; i < 50; i++ {
		errorLog.Printf("http: TLS handshake error from 198.51.100.7:%d: EOF", 40000+i)
	}
	if lines := strings.Count(out.String(), "\n"); lines != 1 || !strings.Contains(out.String(), "ingest: http: TLS handshake error") {
		t.Errorf("%d lines for 50 handshake errors:\n%s", lines, out.String())
	}
}

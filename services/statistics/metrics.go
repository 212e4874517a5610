package main

// What a load balancer and a monitoring system read from the service:
// /healthz (200 "ok" when the database answers and the queue has room, else
// 503 with the reason) and /metrics in the Prometheus text format: posts by
// answer, records stored, refusals by reason, the batch commit time, the
// queue's depth and the sign-in attempts by outcome.

import (
	"context"
	"fmt"
	"io"
	"net/http"
	"sort"
	"sync"
	"sync/atomic"
	"time"
)

// Upper bounds (seconds) of the commit time histogram's buckets.
var commitBuckets = []float64{0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10}

type metrics struct {
	mu       sync.Mutex
	posts    map[int]int64    // by answer code
	refusals map[string]int64 // by reason
	signIns  map[string]int64 // by outcome
	records  atomic.Int64

	commitCounts  []int64 // per bucket of commitBuckets, then +Inf
	commitSum     float64
	commitFailed  int64
	queueDepth    func() int
	queueCapacity int
}

func newMetrics() *metrics {
	return &metrics{posts: map[int]int64{}, refusals: map[string]int64{}, signIns: map[string]int64{},
		commitCounts: make([]int64, len(commitBuckets)+1)}
}

func (m *metrics) post(code int, reason string) {
	m.mu.Lock()
	defer m.mu.Unlock()
	m.posts[code]++
	if reason != "" {
		m.refusals[reason]++
	}
}

func (m *metrics) signIn(outcome string) {
	m.mu.Lock()
	defer m.mu.Unlock()
	m.signIns[outcome]++
}

func (m *metrics) commit(d time.Duration, err error) {
	m.mu.Lock()
	defer m.mu.Unlock()
	if err != nil {
		m.commitFailed++
		return
	}
	s := d.Seconds()
	i := sort.SearchFloat64s(commitBuckets, s)
	m.commitCounts[i]++
	m.commitSum += s
}

func (m *metrics) write(w io.Writer) {
	m.mu.Lock()
	defer m.mu.Unlock()
	p := func(format string, args ...any) { fmt.Fprintf(w, format+"\n", args...) }
	head := func(name, kind, help string) { p("# HELP %s %s\n# TYPE %s %s", name, help, name, kind) }
	head("tessaria_stats_posts_total", "counter", "Posts to the ingest path, by answer.")
	for _, code := range sortedKeys(m.posts) {
		p(`tessaria_stats_posts_total{code="%d"} %d`, code, m.posts[code])
	}
	head("tessaria_stats_records_total", "counter", "Records stored.")
	p("tessaria_stats_records_total %d", m.records.Load())
	head("tessaria_stats_refusals_total", "counter", "Posts not stored, by reason.")
	for _, reason := range sortedKeys(m.refusals) {
		p(`tessaria_stats_refusals_total{reason="%s"} %d`, reason, m.refusals[reason])
	}
	head("tessaria_stats_batch_commit_seconds", "histogram", "Time to write and commit one batch.")
	var cumulative int64
	for i, le := range commitBuckets {
		cumulative += m.commitCounts[i]
		p(`tessaria_stats_batch_commit_seconds_bucket{le="%g"} %d`, le, cumulative)
	}
	cumulative += m.commitCounts[len(commitBuckets)]
	p(`tessaria_stats_batch_commit_seconds_bucket{le="+Inf"} %d`, cumulative)
	p("tessaria_stats_batch_commit_seconds_sum %g", m.commitSum)
	p("tessaria_stats_batch_commit_seconds_count %d", cumulative)
	head("tessaria_stats_batch_failures_total", "counter", "Batches the database did not take.")
	p("tessaria_stats_batch_failures_total %d", m.commitFailed)
	head("tessaria_stats_queue_depth", "gauge", "Posts waiting for a writer.")
	depth := 0
	if m.queueDepth != nil {
		depth = m.queueDepth()
	}
	p("tessaria_stats_queue_depth %d", depth)
	head("tessaria_stats_queue_capacity", "gauge", "Posts the queue holds at most.")
	p("tessaria_stats_queue_capacity %d", m.queueCapacity)
	head("tessaria_stats_sign_ins_total", "counter", "Operator sign-in attempts, by outcome.")
	for _, outcome := range sortedKeys(m.signIns) {
		p(`tessaria_stats_sign_ins_total{outcome="%s"} %d`, outcome, m.signIns[outcome])
	}
}

func sortedKeys[K int | string](m map[K]int64) []K {
	keys := make([]K, 0, len(m))
	for k := range m {
		keys = append(keys, k)
	}
	sort.Slice(keys, func(i, j int) bool { return keys[i] < keys[j] })
	return keys
}

// healthy says why the service cannot take posts now, "" when it can.
func (in *ingester) healthy(ctx context.Context) string {
	if len(in.queue) >= cap(in.queue)*9/10 {
		return "the queue is full"
	}
	ctx, cancel := context.WithTimeout(ctx, 2*time.Second)
	defer cancel()
	if err := in.store.db.PingContext(ctx); err != nil {
		return "the database does not answer"
	}
	return ""
}

func (in *ingester) serveHealth(w http.ResponseWriter, r *http.Request) {
	if why := in.healthy(r.Context()); why != "" {
		answer(w, http.StatusServiceUnavailable, why)
		return
	}
	answer(w, http.StatusOK, "ok")
}

// monitoringHandler serves /healthz and /metrics (the --metrics listener).
func monitoringHandler(in *ingester) http.Handler {
	mux := http.NewServeMux()
	mux.HandleFunc(healthPath, in.serveHealth)
	mux.HandleFunc("/metrics", func(w http.ResponseWriter, r *http.Request) {
		w.Header().Set("Content-Type", "text/plain; version=0.0.4; charset=utf-8")
		in.metrics.write(w)
	})
	return mux
}

const healthPath = "/healthz"

package main

// The ingest path: POST /tessaria with one of the bodies the programs send.
// A checked body joins the writers' queue; a writer stores whatever has
// queued up meanwhile in one transaction (so batches grow with the load) and
// the post is answered 200 only after that transaction has committed. A
// refused body is answered 4xx and writes nothing; when the database fails
// or the queue is full the answer is 503 and the records count as not
// received.

import (
	"context"
	"errors"
	"io"
	"net/http"
	"sync"
	"sync/atomic"
	"time"
)

const (
	ingestPath   = "/tessaria"
	queueLength  = 4096 // posts waiting for the writer
	batchRecords = 5000 // records in one transaction at most
	writeTimeout = 10 * time.Second
)

type pendingPost struct {
	item batchItem
	done chan error
}

type ingester struct {
	store   *store
	queue   chan *pendingPost
	limiter *addressLimiter // nil: no limit per address
	stopped chan struct{}
	metrics *metrics
	logs    *rateLog

	accepted, refused, failed atomic.Int64 // records, bodies, posts
}

// writers is how many batches are written at once: while one transaction
// waits for its commit to reach the disk, the next one is being filled.
const writers = 2

func newIngester(s *store, limiter *addressLimiter) *ingester {
	in := &ingester{store: s, queue: make(chan *pendingPost, queueLength), limiter: limiter, stopped: make(chan struct{}),
		metrics: newMetrics(), logs: newRateLog()}
	in.metrics.queueDepth = func() int { return len(in.queue) }
	in.metrics.queueCapacity = queueLength
	var wg sync.WaitGroup
	for i := 0; i < writers; i++ {
		wg.Add(1)
		go func() { defer wg.Done(); in.writeLoop() }()
	}
	go func() { wg.Wait(); close(in.stopped) }()
	return in
}

// stop lets the writers finish what is queued; no post may arrive afterwards.
func (in *ingester) stop() {
	close(in.queue)
	<-in.stopped
}

func (in *ingester) writeLoop() {
	for first := range in.queue {
		batch := []*pendingPost{first}
		n := len(first.item.records)
	gather:
		for n < batchRecords {
			select {
			case p, ok := <-in.queue:
				if !ok {
					break gather
				}
				batch = append(batch, p)
				n += len(p.item.records)
			default:
				break gather
			}
		}
		in.writeBatch(batch, n)
	}
}

// writeBatch stores the posts in one transaction and answers each. When the
// database refuses the batch's content and the batch holds several posts,
// each post is tried alone, so that a post the database refuses costs only
// its own records. Any other failure (a timeout, a lost connection, an
// error reported for a COMMIT) may have stored the batch all the same:
// those posts are answered as not stored and never written a second time.
func (in *ingester) writeBatch(batch []*pendingPost, records int) {
	items := make([]batchItem, len(batch))
	for i, p := range batch {
		items[i] = p.item
	}
	err := in.writeItems(items)
	if err == nil || len(batch) == 1 || !refusedContent(err) {
		if err != nil {
			in.logs.printf("batch", "writing %d records failed: %v", records, err)
		}
		for _, p := range batch {
			p.done <- err
		}
		return
	}
	in.logs.printf("batch", "writing a batch of %d posts failed (%v): writing them one by one", len(batch), err)
	for _, p := range batch {
		err := in.writeItems([]batchItem{p.item})
		if err != nil {
			in.logs.printf("post", "writing a post of %d records failed: %v", len(p.item.records), err)
		}
		p.done <- err
	}
}

func (in *ingester) writeItems(items []batchItem) error {
	ctx, cancel := context.WithTimeout(context.Background(), writeTimeout)
	defer cancel()
	started := time.Now()
	err := in.store.write(ctx, items)
	if in.metrics != nil {
		in.metrics.commit(time.Since(started), err)
	}
	return err
}

func answer(w http.ResponseWriter, code int, text string) {
	w.Header().Set("Content-Type", "text/plain; charset=utf-8")
	w.WriteHeader(code)
	io.WriteString(w, text+"\n") //nolint:errcheck // the programs never read answers
}

// ServeHTTP answers a post, counted in the metrics by answer and by the
// reason of a refusal.
func (in *ingester) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	if r.URL.Path == healthPath && (r.Method == http.MethodGet || r.Method == http.MethodHead) {
		in.serveHealth(w, r)
		return
	}
	rec := &statusRecorder{ResponseWriter: w}
	in.serve(rec, r)
	if in.metrics != nil {
		in.metrics.post(rec.status, rec.reason)
	}
}

type statusRecorder struct {
	http.ResponseWriter
	status int
	reason string
}

func (r *statusRecorder) WriteHeader(code int) {
	r.status = code
	r.ResponseWriter.WriteHeader(code)
}

// refuse answers a post that is not stored, with the reason the metrics count.
func refusePost(w http.ResponseWriter, code int, reason, text string) {
	if rec, ok := w.(*statusRecorder); ok {
		rec.reason = reason
	}
	answer(w, code, text)
}

func (in *ingester) serve(w http.ResponseWriter, r *http.Request) {
	if r.URL.Path != ingestPath {
		answer(w, http.StatusNotFound, "not here")
		return
	}
	if r.Method != http.MethodPost {
		w.Header().Set("Allow", http.MethodPost)
		answer(w, http.StatusMethodNotAllowed, "only POST")
		return
	}
	if in.limiter != nil && !in.limiter.allow(in.limiter.clientOf(r), time.Now()) {
		refusePost(w, http.StatusTooManyRequests, "rate_limited", "too many posts from this address")
		return
	}
	if r.ContentLength > maxBodyBytes {
		in.refused.Add(1)
		refusePost(w, http.StatusRequestEntityTooLarge, "too_large", "the body is larger than the limit")
		return
	}
	body, err := io.ReadAll(http.MaxBytesReader(w, r.Body, maxBodyBytes))
	if err != nil {
		var tooLarge *http.MaxBytesError
		if errors.As(err, &tooLarge) {
			in.refused.Add(1)
			refusePost(w, http.StatusRequestEntityTooLarge, "too_large", "the body is larger than the limit")
			return
		}
		refusePost(w, http.StatusBadRequest, "unreadable", "the body could not be read")
		return
	}
	records, err := parseBody(body)
	if err != nil {
		in.refused.Add(1)
		reason := "malformed"
		if errors.As(err, &tooManyRecords{}) {
			reason = "too_many_records"
		}
		refusePost(w, bodyErrorStatus(err), reason, err.Error())
		return
	}
	p := &pendingPost{item: batchItem{records: records, receivedAt: nowSeconds()}, done: make(chan error, 1)}
	select {
	case in.queue <- p:
	default:
		in.failed.Add(1)
		refusePost(w, http.StatusServiceUnavailable, "queue_full", "busy: not stored")
		return
	}
	if err := <-p.done; err != nil {
		in.failed.Add(1)
		refusePost(w, http.StatusServiceUnavailable, "database", "not stored")
		return
	}
	in.accepted.Add(int64(len(records)))
	if in.metrics != nil {
		in.metrics.records.Add(int64(len(records)))
	}
	answer(w, http.StatusOK, "ok")
}

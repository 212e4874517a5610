package main

// Log lines of a kind that can repeat for every post (a database outage
// fails every batch) are written at most once per interval; the next line
// of that kind says how many were left out meanwhile.

import (
	"fmt"
	"log"
	"strings"
	"sync"
	"time"
)

const logInterval = 10 * time.Second

type rateLog struct {
	mu   sync.Mutex
	last map[string]time.Time
	left map[string]int
	now  func() time.Time
}

func newRateLog() *rateLog {
	return &rateLog{last: map[string]time.Time{}, left: map[string]int{}, now: time.Now}
}

// printf logs the line unless a line of the same kind went out within the interval.
func (l *rateLog) printf(kind, format string, args ...any) {
	if l == nil {
		log.Printf(format, args...)
		return
	}
	l.mu.Lock()
	now := l.now()
	if last, ok := l.last[kind]; ok && now.Sub(last) < logInterval {
		l.left[kind]++
		l.mu.Unlock()
		return
	}
	left := l.left[kind]
	l.last[kind] = now
	delete(l.left, kind)
	l.mu.Unlock()
	line := fmt.Sprintf(format, args...)
	if left > 0 {
		line += fmt.Sprintf(" (and %d more like it in the last %v)", left, logInterval)
	}
	log.Print(line)
}

// serverLog takes an HTTP server's own error lines (a failed TLS handshake,
// a broken connection: one per connection when something goes wrong at
// scale) at the same rate.
type serverLog struct {
	logs *rateLog
	kind string
}

func (w serverLog) Write(p []byte) (int, error) {
	w.logs.printf(w.kind, "%s", strings.TrimRight(string(p), "\n"))
	return len(p), nil
}

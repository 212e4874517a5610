package main

// Per-address limit of ingest posts: a token bucket per client address, so
// that one client flooding the service is refused (429) while every other
// address keeps its own allowance. The table of addresses is bounded: when
// it is full, buckets that have filled up again are forgotten first, and an
// address that finds no room is refused rather than let through unlimited.

import (
	"net/http"
	"sync"
	"time"
)

const maxTrackedAddresses = 100000

type bucket struct {
	tokens float64
	last   time.Time
}

type addressLimiter struct {
	rate    float64 // posts per second per address
	burst   float64
	mu      sync.Mutex
	seen    map[string]*bucket
	clients clientResolver
}

func newAddressLimiter(rate, burst float64, trusted []string) *addressLimiter {
	return &addressLimiter{rate: rate, burst: burst, seen: map[string]*bucket{}, clients: newClientResolver(trusted)}
}

func (l *addressLimiter) allow(addr string, now time.Time) bool {
	l.mu.Lock()
	defer l.mu.Unlock()
	b := l.seen[addr]
	if b == nil {
		if len(l.seen) >= maxTrackedAddresses {
			l.forgetFull(now)
			if len(l.seen) >= maxTrackedAddresses {
				return false
			}
		}
		b = &bucket{tokens: l.burst, last: now}
		l.seen[addr] = b
	}
	b.tokens += now.Sub(b.last).Seconds() * l.rate
	if b.tokens > l.burst {
		b.tokens = l.burst
	}
	b.last = now
	if b.tokens < 1 {
		return false
	}
	b.tokens--
	return true
}

// forgetFull drops the buckets that would be full by now: forgetting them
// changes nothing for their addresses.
func (l *addressLimiter) forgetFull(now time.Time) {
	for addr, b := range l.seen {
		if b.tokens+now.Sub(b.last).Seconds()*l.rate >= l.burst {
			delete(l.seen, addr)
		}
	}
}

// clientOf is the key the request's client is limited by (client.go).
func (l *addressLimiter) clientOf(r *http.Request) string { return l.clients.key(r) }

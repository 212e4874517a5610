package main

// Per-address limit of ingest posts: a token bucket per client address, so
// that one client flooding the service is refused (429) while every other
// address keeps its own allowance. The table of addresses is bounded: when
// it is full, buckets that have filled up again are forgotten first, and an
// address that finds no room is refused rather than let through unlimited.

import (
	"net"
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
	rate  float64 // posts per second per address
	burst float64
	mu    sync.Mutex
	seen  map[string]*bucket
	// trusted proxies whose X-Real-IP header names the client (nginx in front)
	trusted map[string]bool
}

func newAddressLimiter(rate, burst float64, trusted []string) *addressLimiter {
	l := &addressLimiter{rate: rate, burst: burst, seen: map[string]*bucket{}, trusted: map[string]bool{}}
	for _, t := range trusted {
		l.trusted[t] = true
	}
	return l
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

// clientAddress is the address a post comes from: the peer, or the address
// a trusted proxy in front names in X-Real-IP.
func clientAddress(r *http.Request) string {
	host, _, err := net.SplitHostPort(r.RemoteAddr)
	if err != nil {
		host = r.RemoteAddr
	}
	return host
}

func (l *addressLimiter) clientOf(r *http.Request) string {
	host := clientAddress(r)
	if l.trusted[host] {
		if real := r.Header.Get("X-Real-IP"); net.ParseIP(real) != nil {
			return real
		}
	}
	return host
}

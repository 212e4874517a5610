package main

// Guards of the sign-in form against guessing and against a flood that
// would keep the real operator waiting:
//
//   - Back-off per operator name and per client address: after a few
//     failed sign-ins every further failure doubles the wait before the
//     next attempt is even checked (answered 429 meanwhile). An address
//     backs off up to 15 minutes; a name only up to a minute, so that
//     strangers guessing at an operator's name cannot lock the operator out
//     for long, while still allowing no more than one guess a minute at it.
//   - One attempt at a time per address: a second one while the first is
//     being checked is answered 429 at once, so one address cannot fill
//     the queue of password checks (of which at most two run at once).
//
// A successful sign-in clears the name's and the address's count. The
// tables are bounded; when one is full, entries that no longer hold a wait
// are dropped first.

import (
	"sync"
	"time"
)

const (
	nameFreeFailures    = 5
	addressFreeFailures = 10
	nameMaxWait         = time.Minute
	addressMaxWait      = 15 * time.Minute
	// failures older than this are forgotten
	failureMemory     = 24 * time.Hour
	maxGuardedEntries = 20000
)

type failureCount struct {
	count int
	until time.Time // no attempt is checked before this
	last  time.Time
}

type failureTable struct {
	entries map[string]*failureCount
	free    int
	maxWait time.Duration
}

func (t *failureTable) waitUntil(key string, now time.Time) time.Time {
	if f := t.entries[key]; f != nil && now.Before(f.until) {
		return f.until
	}
	return time.Time{}
}

func (t *failureTable) fail(key string, now time.Time) {
	f := t.entries[key]
	if f == nil || now.Sub(f.last) > failureMemory {
		if len(t.entries) >= maxGuardedEntries {
			t.prune(now)
			if len(t.entries) >= maxGuardedEntries {
				return
			}
		}
		f = &failureCount{}
		t.entries[key] = f
	}
	f.count++
	f.last = now
	if over := f.count - t.free; over > 0 {
		wait := t.maxWait
		if over < 20 && time.Second<<(over-1) < wait {
			wait = time.Second << (over - 1)
		}
		f.until = now.Add(wait)
	}
}

func (t *failureTable) prune(now time.Time) {
	for key, f := range t.entries {
		if !now.Before(f.until) {
			delete(t.entries, key)
		}
	}
}

type signInGuard struct {
	mu        sync.Mutex
	names     failureTable
	addresses failureTable
	busy      map[string]bool // addresses with an attempt being checked
	now       func() time.Time
}

func newSignInGuard() *signInGuard {
	return &signInGuard{
		names:     failureTable{entries: map[string]*failureCount{}, free: nameFreeFailures, maxWait: nameMaxWait},
		addresses: failureTable{entries: map[string]*failureCount{}, free: addressFreeFailures, maxWait: addressMaxWait},
		busy:      map[string]bool{},
		now:       time.Now,
	}
}

// begin admits an attempt for name from address, or says how long to wait
// (busy: another attempt of the address is being checked). An admitted
// attempt must be ended with end.
func (g *signInGuard) begin(name, address string) (ok bool, wait time.Duration) {
	g.mu.Lock()
	defer g.mu.Unlock()
	now := g.now()
	if g.busy[address] {
		return false, time.Second
	}
	until := g.names.waitUntil(name, now)
	if a := g.addresses.waitUntil(address, now); a.After(until) {
		until = a
	}
	if !until.IsZero() {
		return false, until.Sub(now)
	}
	g.busy[address] = true
	return true, 0
}

// abandon ends an attempt that could not be checked (the database was
// away): it counts as neither outcome.
func (g *signInGuard) abandon(address string) {
	g.mu.Lock()
	defer g.mu.Unlock()
	delete(g.busy, address)
}

// end records the attempt's outcome.
func (g *signInGuard) end(name, address string, succeeded bool) {
	g.mu.Lock()
	defer g.mu.Unlock()
	delete(g.busy, address)
	if succeeded {
		delete(g.names.entries, name)
		delete(g.addresses.entries, address)
		return
	}
	now := g.now()
	g.names.fail(name, now)
	g.addresses.fail(address, now)
}

package main

import (
	"context"
	"net"
	"net/http"
	"net/http/httptest"
	"strconv"
	"strings"
	"sync"
	"testing"
	"time"

	"./sample"
)

// clientFrom posts from a given loopback source address.
func clientFrom(source string) *http.Client {
	dialer := &net.Dialer{LocalAddr: &net.TCPAddr{IP: net.ParseIP(source)}, Timeout: 5 * time.Second}
	return &http.Client{Timeout: 10 * time.Second, Transport: &http.Transport{DialContext: dialer.DialContext}}
}

// One address floods the ingest path from eight connections; three other
// addresses posting at an ordinary pace all get through, and the flood is
// held to its allowance.
func TestFloodFromOneAddressLeavesOthersThrough(t *testing.T) {
	s := openTestSQLite(t)
	const rate, burst = 20, 20
	in := newIngester(s, newAddressLimiter(rate, burst, nil))
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	body := sample.ReportBody(sample.Action(56008, "1.0.0.3", 1))
	url := srv.URL + ingestPath

	ctx, cancel := context.WithTimeout(context.Background(), 2*time.Second)
	defer cancel()
	var mu sync.Mutex
	answers := map[string]map[int]int{}
	count := func(source string, code int) {
		mu.Lock()
		defer mu.Unlock()
		if answers[source] == nil {
			answers[source] = map[int]int{}
		}
		answers[source][code]++
	}
	send := func(c *http.Client, source string) {
		resp, err := c.Post(url, "application/json", strings.NewReader(body))
		if err != nil {
			count(source, -1)
			return
		}
		resp.Body.Close()
		count(source, resp.StatusCode)
	}
	var wg sync.WaitGroup
	for i := 0; i < 8; i++ {
		wg.Add(1)
		go func() {
			defer wg.Done()
			c := clientFrom("127.0.0.2")
			for n := 0; n < 100000 && ctx.Err() == nil; n++ {
				send(c, "127.0.0.2")
			}
		}()
	}
	for _, source := range []string{"127.0.0.3", "127.0.0.4", "127.0.0.5"} {
		wg.Add(1)
		go func(source string) {
			defer wg.Done()
			c := clientFrom(source)
			for n := 0; n < 100 && ctx.Err() == nil; n++ {
				send(c, source)
				time.Sleep(100 * time.Millisecond)
			}
		}(source)
	}
	wg.Wait()
	flood := answers["127.0.0.2"]
	if flood[429] < 20 || flood[200] > burst+rate*3 {
		t.Errorf("the flood got %d posts through and %d refused", flood[200], flood[429])
	}
	for _, source := range []string{"127.0.0.3", "127.0.0.4", "127.0.0.5"} {
		got := answers[source]
		if got[200] < 3 || len(got) != 1 { // every post through, none refused
			t.Errorf("%s while the flood ran: %v", source, got)
		}
	}
	t.Logf("answers by address: %v", answers)
}

// The limiter keeps a bounded table and forgets addresses that are back to
// a full allowance; a proxy's X-Real-IP counts only from a trusted proxy.
func TestLimiterTableAndProxy(t *testing.T) {
	l := newAddressLimiter(1, 2, []string{"127.0.0.1"})
	now := time.Unix(1000, 0)
	if !l.allow("a", now) || !l.allow("a", now) || l.allow("a", now) {
		t.Fatal("burst of 2 not kept")
	}
	if !l.allow("a", now.Add(1100*time.Millisecond)) {
		t.Fatal("the allowance did not refill")
	}
	for i := 0; i < maxTrackedAddresses; i++ {
		l.seen[strconv.Itoa(i)] = &bucket{tokens: 2, last: now}
	}
	if !l.allow("new", now.Add(time.Hour)) || len(l.seen) > 2 {
		t.Fatalf("full table: %d addresses kept", len(l.seen))
	}
	r := httptest.NewRequest("POST", "/tessaria", nil)
	r.RemoteAddr = "127.0.0.1:5555"
	r.Header.Set("X-Real-IP", "203.0.113.9")
	if l.clientOf(r) != "203.0.113.9" {
		t.Error("X-Real-IP of the trusted proxy ignored")
	}
	r.RemoteAddr = "198.51.100.7:5555"
	if l.clientOf(r) != "198.51.100.7" {
		t.Error("X-Real-IP of an untrusted peer believed")
	}
}

// An IPv6 client counts by its /64: every address of a /64 shares one allowance.
func TestLimiterKeysIPv6ByPrefix(t *testing.T) {
	l := newAddressLimiter(1, 2, []string{"127.0.0.1"})
	now := time.Unix(1000, 0)
	key := func(addr string) string {
		r := httptest.NewRequest("POST", "/tessaria", nil)
		r.RemoteAddr = net.JoinHostPort(addr, "5555")
		return l.clientOf(r)
	}
	for i, addr := range []string{"2001:db8:1:2::1", "2001:db8:1:2:aaaa::9"} {
		if !l.allow(key(addr), now) {
			t.Fatalf("post %d of the /64 refused", i+1)
		}
	}
	if l.allow(key("2001:db8:1:2:ffff:ffff:ffff:ffff"), now) {
		t.Error("a third address of the same /64 got an allowance of its own")
	}
	if !l.allow(key("2001:db8:1:3::1"), now) || !l.allow(key("198.51.100.7"), now) || !l.allow(key("::ffff:198.51.100.8"), now) {
		t.Error("another /64 or an IPv4 address shares the allowance")
	}
	if key("::ffff:198.51.100.8") != "198.51.100.8" || key("2001:db8:1:2::1") != "2001:db8:1:2::/64" {
		t.Errorf("keys %q %q", key("::ffff:198.51.100.8"), key("2001:db8:1:2::1"))
	}
}

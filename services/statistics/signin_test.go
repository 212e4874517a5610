package main

import (
	"context"
	"crypto/tls"
	"net"
	"net/http"
	"net/url"
	"path/filepath"
	"sort"
	"strings"
	"sync"
	"testing"
	"time"
)

// An unknown name costs the same password check as a known one, so the
// answer time does not tell which operator names exist.
func TestSignInTimeSameForUnknownNames(t *testing.T) {
	site := newOperatorSite(t)
	site.ops.cost = 10 // a quicker test; the service uses 12
	ctx := context.Background()
	if err := site.ops.add(ctx, "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	median := func(name string) time.Duration {
		var times []time.Duration
		for i := 0; i < 5; i++ {
			start := time.Now()
			if ok, err := site.ops.check(ctx, name, "a wrong password"); ok || err != nil {
				t.Fatalf("check %s: %v %v", name, ok, err)
			}
			times = append(times, time.Since(start))
		}
		sort.Slice(times, func(i, j int) bool { return times[i] < times[j] })
		return times[2]
	}
	known, unknown := median("alice"), median("nobody")
	if unknown < known/2 {
		t.Errorf("a wrong password for a known name takes %v, for an unknown name %v", known, unknown)
	}
	t.Logf("known %v, unknown %v", known, unknown)
}

// fromAddress is a client of the test site posting from a loopback source address.
func (site *operatorSite) fromAddress(source string) *http.Client {
	tr := site.srv.Client().Transport.(*http.Transport).Clone()
	dialer := &net.Dialer{LocalAddr: &net.TCPAddr{IP: net.ParseIP(source)}, Timeout: 5 * time.Second}
	tr.DialContext = dialer.DialContext
	tr.MaxIdleConnsPerHost = 32                                // no new handshake per attempt
	tr.TLSClientConfig = &tls.Config{InsecureSkipVerify: true} //nolint:gosec // the test's own server
	return &http.Client{Timeout: 30 * time.Second, Transport: tr,
		CheckRedirect: func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }}
}

func signInFrom(t *testing.T, c *http.Client, site *operatorSite, name, password string) (int, string) {
	resp, err := c.PostForm(site.srv.URL+loginPath, url.Values{"name": {name}, "password": {password}})
	if err != nil {
		t.Error(err)
		return 0, ""
	}
	resp.Body.Close()
	return resp.StatusCode, resp.Header.Get("Location")
}

// Wrong guesses at a name make it wait, doubling, even for the right
// password; the wait ends, and a success clears the count.
func TestSignInGuessingBacksOff(t *testing.T) {
	site := newOperatorSite(t)
	site.ops.cost = 4
	now := time.Unix(1_800_000_000, 0)
	site.ops.signIns.now = func() time.Time { return now }
	if err := site.ops.add(context.Background(), "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	for i := 0; i < nameFreeFailures; i++ {
		if status, loc := signInFrom(t, site.client, site, "alice", "guess"); status != http.StatusSeeOther || loc != loginPath+"?failed=1" {
			t.Fatalf("guess %d: %d %s", i+1, status, loc)
		}
	}
	// The next failure sets a wait of 1 s, the one after 2 s.
	signInFrom(t, site.client, site, "alice", "guess")
	status, _, header := site.postLogin(t, "alice", "correct horse battery")
	if status != http.StatusTooManyRequests || header.Get("Retry-After") == "" {
		t.Fatalf("the right password during the wait: %d", status)
	}
	now = now.Add(1100 * time.Millisecond)
	signInFrom(t, site.client, site, "alice", "guess")
	now = now.Add(1100 * time.Millisecond)
	if status, _, _ := site.postLogin(t, "alice", "correct horse battery"); status != http.StatusTooManyRequests {
		t.Fatalf("the second wait is not longer than the first: %d", status)
	}
	now = now.Add(time.Second)
	if status, loc := signInFrom(t, site.client, site, "alice", "correct horse battery"); status != http.StatusSeeOther || loc != operatorPrefix {
		t.Fatalf("after the wait: %d %s", status, loc)
	}
	if status, _ := signInFrom(t, site.client, site, "alice", "guess"); status != http.StatusSeeOther {
		t.Fatalf("the success did not clear the count: %d", status)
	}

	// One address guessing at many names waits too; another address does not.
	g := newSignInGuard()
	g.now = func() time.Time { return now }
	for i := 0; i < addressFreeFailures+1; i++ {
		name := "name" + string(rune('a'+i))
		if ok, _ := g.begin(name, "198.51.100.7"); !ok {
			t.Fatalf("attempt %d refused", i+1)
		}
		g.end(name, "198.51.100.7", false)
	}
	if ok, _ := g.begin("othername", "198.51.100.7"); ok {
		t.Error("the guessing address was not held back")
	}
	if ok, _ := g.begin("othername", "198.51.100.8"); !ok {
		t.Error("another address was held back")
	}
	// A name's wait stays within a minute whatever the count.
	for i := 0; i < 40; i++ {
		g.names.fail("alice", now)
	}
	if wait := g.names.waitUntil("alice", now).Sub(now); wait > nameMaxWait {
		t.Errorf("a name waits %v", wait)
	}
}

func (site *operatorSite) postLogin(t *testing.T, name, password string) (int, string, http.Header) {
	t.Helper()
	resp, err := site.client.PostForm(site.srv.URL+loginPath, url.Values{"name": {name}, "password": {password}})
	if err != nil {
		t.Fatal(err)
	}
	defer resp.Body.Close()
	var b strings.Builder
	buf := make([]byte, 4096)
	n, _ := resp.Body.Read(buf)
	b.Write(buf[:n])
	return resp.StatusCode, b.String(), resp.Header
}

// Twenty sign-ins at once from one address do not keep the operator
// waiting: that address gets one password check at a time, so the
// operator's attempt finds a free check at once (measured as the wait for
// a check, which does not depend on how busy the machine is).
func TestSignInFloodFromOneAddressDoesNotStarveTheOperator(t *testing.T) {
	site := newOperatorSite(t)
	site.ops.cost = passwordCost // the checks the flood holds take their real time
	if err := site.ops.add(context.Background(), "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	var mu sync.Mutex
	waits := map[string]time.Duration{}
	site.ops.waited = func(name string, wait time.Duration) {
		mu.Lock()
		defer mu.Unlock()
		if wait > waits[name] {
			waits[name] = wait
		}
	}
	statuses := map[int]int{}
	stop := make(chan struct{})
	var wg sync.WaitGroup
	attacker := site.fromAddress("127.0.0.2")
	for i := 0; i < 20; i++ {
		wg.Add(1)
		go func() {
			defer wg.Done()
			for n := 0; n < 200; n++ {
				select {
				case <-stop:
					return
				default:
				}
				status, _ := signInFrom(t, attacker, site, "mallory", "guess")
				mu.Lock()
				statuses[status]++
				mu.Unlock()
				if status == http.StatusTooManyRequests {
					time.Sleep(50 * time.Millisecond)
				}
			}
		}()
	}
	time.Sleep(300 * time.Millisecond)
	status, loc := signInFrom(t, site.fromAddress("127.0.0.3"), site, "alice", "correct horse battery")
	close(stop)
	wg.Wait()
	if loc != operatorPrefix {
		t.Fatalf("sign-in during the flood: %d %s", status, loc)
	}
	mu.Lock()
	defer mu.Unlock()
	// Before, the flood's twenty checks queued ahead of the operator's.
	if waits["alice"] > 100*time.Millisecond {
		t.Errorf("the operator waited %v for a password check", waits["alice"])
	}
	t.Logf("the operator waited %v for a check; the flood's answers %v", waits["alice"], statuses)
}

// A password change, a removed operator and end-sessions end the sessions
// already given out.
func TestSessionsEndWithPasswordChangeAndRemoval(t *testing.T) {
	site := newOperatorSite(t)
	site.ops.cost = 4
	ctx := context.Background()
	signedIn := func(when string) {
		t.Helper()
		site.client.Jar, _ = newJar()
		if status, loc := signInFrom(t, site.client, site, "alice", "correct horse battery"); loc != operatorPrefix {
			t.Fatalf("%s: sign-in %d %s", when, status, loc)
		}
		if status, _, _ := site.get(t, "GET", operatorPrefix); status != http.StatusOK {
			t.Fatalf("%s: signed in, the dashboard answered %d", when, status)
		}
	}
	site.client.CheckRedirect = func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }
	if err := site.ops.add(ctx, "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	signedIn("first")
	// The password is changed (the old one may have leaked).
	if err := site.ops.add(ctx, "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	site.refusedEverywhere(t, "after a password change")

	signedIn("second")
	if err := endSessions([]string{"--sqlite", site.path, "alice"}); err != nil {
		t.Fatal(err)
	}
	site.refusedEverywhere(t, "after end-sessions")

	signedIn("third")
	if err := endSessions([]string{"--sqlite", site.path, "--all"}); err != nil {
		t.Fatal(err)
	}
	site.refusedEverywhere(t, "after end-sessions --all")

	signedIn("fourth")
	if err := removeOperator([]string{"--sqlite", site.path, "alice"}); err != nil {
		t.Fatal(err)
	}
	site.refusedEverywhere(t, "after remove-operator")
	if err := removeOperator([]string{"--sqlite", site.path, "alice"}); err == nil || !strings.Contains(err.Error(), "no operator") {
		t.Errorf("removing an operator that does not exist: %v", err)
	}

	// A session whose operator is gone by any way (a row deleted by hand) ends too.
	if err := site.ops.add(ctx, "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	signedIn("fifth")
	if _, err := site.store.db.Exec("DELETE FROM operators"); err != nil {
		t.Fatal(err)
	}
	site.refusedEverywhere(t, "after the operator's row was deleted")
}

// A sign-in form posted from another site's page gets no session.
func TestSignInFromAnotherSiteRefused(t *testing.T) {
	site := newOperatorSite(t)
	site.ops.cost = 4
	if err := site.ops.add(context.Background(), "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	own := site.srv.URL
	cases := []struct {
		name    string
		headers map[string]string
		ok      bool
	}{
		{"another site's page", map[string]string{"Origin": "https://evil.example"}, false},
		{"a sandboxed or private page", map[string]string{"Origin": "null"}, false},
		{"the same host over http", map[string]string{"Origin": strings.Replace(own, "https:", "http:", 1)}, false},
		{"marked cross-site, no origin", map[string]string{"Sec-Fetch-Site": "cross-site"}, false},
		{"a referring page elsewhere", map[string]string{"Referer": "https://evil.example/form.html"}, false},
		{"the service's own page", map[string]string{"Origin": own, "Sec-Fetch-Site": "same-origin"}, true},
		{"a sibling site", map[string]string{"Origin": "https://other.127.0.0.1.example", "Sec-Fetch-Site": "same-site"}, false},
		{"own page under a no-referrer policy", map[string]string{"Origin": "null", "Sec-Fetch-Site": "same-origin"}, true},
		{"own page, referer only", map[string]string{"Referer": own + loginPath}, true},
		{"not a browser", map[string]string{}, true},
	}
	for _, c := range cases {
		req, _ := http.NewRequest("POST", own+loginPath, strings.NewReader("name=alice&password=correct+horse+battery"))
		req.Header.Set("Content-Type", "application/x-www-form-urlencoded")
		for k, v := range c.headers {
			req.Header.Set(k, v)
		}
		client := site.srv.Client()
		client.CheckRedirect = func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }
		resp, err := client.Do(req)
		if err != nil {
			t.Fatal(err)
		}
		resp.Body.Close()
		got := len(resp.Cookies()) == 1 && resp.StatusCode == http.StatusSeeOther
		if got != c.ok || !c.ok && resp.StatusCode != http.StatusForbidden {
			t.Errorf("%s: answered %d with %d cookies", c.name, resp.StatusCode, len(resp.Cookies()))
		}
	}
}

// --ingest-tls without a certificate is refused at start, not at every connection.
func TestIngestTLSNeedsACertificate(t *testing.T) {
	done := make(chan error, 1)
	go func() {
		done <- serve([]string{"--sqlite", filepath.Join(t.TempDir(), "x.sqlite"), "--ingest", "127.0.0.1:0", "--ingest-tls"})
	}()
	select {
	case err := <-done:
		if err == nil || !strings.Contains(err.Error(), "--tls-cert") {
			t.Errorf("start with --ingest-tls and no certificate: %v", err)
		}
	case <-time.After(10 * time.Second):
		t.Fatal("the service started with --ingest-tls and no certificate")
	}
}

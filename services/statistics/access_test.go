package main

import (
	"context"
	"io"
	"net/http"
	"net/http/cookiejar"
	"net/http/httptest"
	"net/url"
	"os"
	"path/filepath"
	"strings"
	"testing"
	"time"

	"golang.org/x/crypto/bcrypt"

	"./sample"
)

type operatorSite struct {
	srv    *httptest.Server
	store  *store
	path   string // the SQLite file
	ops    *operators
	client *http.Client
}

func newOperatorSite(t *testing.T) *operatorSite {
	path := filepath.Join(t.TempDir(), "stats.sqlite")
	s, err := openSQLite(path)
	s = readyStore(t, s, err)
	chart := filepath.Join(t.TempDir(), "chart.umd.js")
	os.WriteFile(chart, []byte("/* chart */"), 0o600) //nolint:errcheck
	ops := newOperators(s, time.Hour)
	srv := httptest.NewTLSServer(operatorHandler(ops, chart))
	t.Cleanup(srv.Close)
	jar, _ := cookiejar.New(nil)
	client := srv.Client()
	client.Jar = jar
	client.CheckRedirect = func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }
	return &operatorSite{srv: srv, store: s, path: path, ops: ops, client: client}
}

func (site *operatorSite) get(t *testing.T, method, path string) (int, string, http.Header) {
	t.Helper()
	req, _ := http.NewRequest(method, site.srv.URL+path, nil)
	resp, err := site.client.Do(req)
	if err != nil {
		t.Fatal(err)
	}
	defer resp.Body.Close()
	body, _ := io.ReadAll(resp.Body)
	return resp.StatusCode, string(body), resp.Header
}

func (site *operatorSite) signIn(t *testing.T, name, password string) *http.Response {
	t.Helper()
	resp, err := site.client.PostForm(site.srv.URL+loginPath, url.Values{"name": {name}, "password": {password}})
	if err != nil {
		t.Fatal(err)
	}
	resp.Body.Close()
	return resp
}

// refusedEverywhere checks that no protected path answers with content.
func (site *operatorSite) refusedEverywhere(t *testing.T, when string) {
	t.Helper()
	for _, path := range append(protectedPaths, "/operator/api/summary?hours=1", "/operator") {
		for _, method := range []string{"GET", "POST", "HEAD"} {
			status, body, header := site.get(t, method, path)
			redirectsToLogin := status == http.StatusSeeOther && header.Get("Location") == loginPath
			if status != http.StatusUnauthorized && !redirectsToLogin && !(path == "/operator" && status == http.StatusMovedPermanently) {
				t.Errorf("%s: %s %s answered %d", when, method, path, status)
			}
			if strings.Contains(body, "mirror.example") || strings.Contains(body, "chart") {
				t.Errorf("%s: %s %s showed content: %.80q", when, method, path, body)
			}
		}
	}
}

// Every read path is refused without a session, with a forged or expired
// one and after signing out; a signed-in operator sees the records.
func TestAccessNeedsASession(t *testing.T) {
	site := newOperatorSite(t)
	ctx := context.Background()
	records, _ := parseBody([]byte(sample.ReportBody(sample.Transfer("https://mirror.example/a.zip", false, 503, 1))))
	if err := site.store.write(ctx, []batchItem{{records, nowSeconds()}}); err != nil {
		t.Fatal(err)
	}
	if err := site.ops.add(ctx, "alice", "correct horse battery"); err != nil {
		t.Fatal(err)
	}
	var hash string
	site.store.db.QueryRow("SELECT password_hash FROM operators").Scan(&hash) //nolint:errcheck
	if cost, err := bcrypt.Cost([]byte(hash)); err != nil || cost < 12 || strings.Contains(hash, "correct") {
		t.Fatalf("stored password hash %q (cost %d, %v)", hash, cost, err)
	}

	site.refusedEverywhere(t, "no session")
	site.client.Jar.SetCookies(mustURL(site.srv.URL+"/operator/"), []*http.Cookie{{Name: sessionCookie, Value: strings.Repeat("ab", 32)}})
	site.refusedEverywhere(t, "forged session")

	for _, wrong := range [][2]string{{"alice", "wrong password!"}, {"bob", "correct horse battery"}, {"alice", ""}} {
		resp := site.signIn(t, wrong[0], wrong[1])
		if resp.Header.Get("Location") != loginPath+"?failed=1" || len(resp.Cookies()) != 0 {
			t.Errorf("sign-in %v: location %q, cookies %v", wrong, resp.Header.Get("Location"), resp.Cookies())
		}
	}
	site.refusedEverywhere(t, "after failed sign-ins")
	if _, page, _ := site.get(t, "GET", loginPath+"?failed=1"); !strings.Contains(page, `id="failed">Wrong`) {
		t.Error("the sign-in page does not say that the sign-in failed")
	}

	resp := site.signIn(t, "alice", "correct horse battery")
	cookies := resp.Cookies()
	if len(cookies) != 1 || !cookies[0].Secure || !cookies[0].HttpOnly || cookies[0].SameSite != http.SameSiteStrictMode {
		t.Fatalf("session cookie %+v", cookies)
	}
	var stored string
	site.store.db.QueryRow("SELECT token_hash FROM sessions").Scan(&stored) //nolint:errcheck
	if stored == cookies[0].Value || stored != tokenHash(cookies[0].Value) {
		t.Error("the session token is stored as it is, not hashed")
	}
	for _, path := range protectedPaths {
		if status, _, _ := site.get(t, "GET", path); status != http.StatusOK {
			t.Errorf("signed in: %s answered %d", path, status)
		}
	}
	if _, body, _ := site.get(t, "GET", "/operator/api/summary"); !strings.Contains(body, "mirror.example") {
		t.Errorf("the summary does not show the stored record: %.200s", body)
	}

	site.store.db.Exec("UPDATE sessions SET expires_at = ?", nowSeconds()-1) //nolint:errcheck
	site.refusedEverywhere(t, "expired session")

	site.signIn(t, "alice", "correct horse battery")
	if status, _, _ := site.get(t, "GET", operatorPrefix); status != http.StatusOK {
		t.Fatal("a second sign-in did not work")
	}
	signedIn := site.client.Jar.Cookies(mustURL(site.srv.URL + "/operator/"))
	if status, _, _ := site.get(t, "POST", logoutPath); status != http.StatusSeeOther {
		t.Fatal("sign-out failed")
	}
	site.refusedEverywhere(t, "after signing out")
	// The browser drops the cookie at sign-out; a copy of the token taken
	// before must not work either.
	site.client.Jar.SetCookies(mustURL(site.srv.URL+"/operator/"), signedIn)
	site.refusedEverywhere(t, "the token of a signed-out session replayed")
}

func mustURL(s string) *url.URL {
	u, err := url.Parse(s)
	if err != nil {
		panic(err)
	}
	return u
}

// The ingest listener serves no operator path, and the dashboard is never
// served without TLS.
func TestOperatorSideOnlyOverHTTPS(t *testing.T) {
	in := newIngester(openTestSQLite(t), nil)
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	for _, path := range protectedPaths {
		if got := post(t, srv.Client(), "GET", srv.URL+path, ""); got != http.StatusNotFound {
			t.Errorf("ingest listener: GET %s answered %d", path, got)
		}
	}
	err := serve([]string{"--sqlite", filepath.Join(t.TempDir(), "x.sqlite"), "--ingest", "127.0.0.1:0", "--operator", "127.0.0.1:0"})
	if err == nil || !strings.Contains(err.Error(), "HTTPS only") {
		t.Errorf("serving the dashboard without a certificate: %v", err)
	}
	short := newOperators(openTestSQLite(t), time.Hour)
	if err := short.add(context.Background(), "bob", "short"); err == nil {
		t.Error("a 5-character password was accepted")
	}
}

func newJar() (http.CookieJar, error) { return cookiejar.New(nil) }

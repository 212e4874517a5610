package main

// Operator access: accounts with bcrypt password hashes, sessions that
// expire, and the guard in front of every page and API that shows records.
// Only the sign-in page and its style sheet are open; everything else under
// /operator/ needs a session. The session token travels in a Secure,
// HttpOnly, SameSite=Strict cookie and only its SHA-256 is stored, so a
// copy of the database lets nobody sign in.

import (
	"bytes"
	"context"
	"crypto/rand"
	"crypto/sha256"
	"database/sql"
	"encoding/hex"
	"errors"
	"fmt"
	"net/http"
	"strconv"
	"strings"
	"sync"
	"time"

	"golang.org/x/crypto/bcrypt"
)

const (
	sessionCookie  = "tessaria_operator"
	operatorPrefix = "/operator/"
	loginPath      = "/operator/login"
	logoutPath     = "/operator/logout"
	passwordCost   = 12 // about a quarter of a second per check on this machine
	minPasswordLen = 12
	maxPasswordLen = 72 // bcrypt reads no further
)

// signInQueueWait is how long an attempt waits for a free password check
// before it is answered 503.
const signInQueueWait = 10 * time.Second

type operators struct {
	store      *store
	sessionTTL time.Duration
	cost       int
	// at most this many password checks at once: a flood of sign-in
	// attempts cannot take every core.
	checks  chan struct{}
	signIns *signInGuard
	clients clientResolver

	dummyOnce sync.Once
	dummy     []byte
	// waited, when set, learns how long each attempt waited for a free
	// password check (the metrics).
	waited  func(name string, wait time.Duration)
	metrics *metrics // nil: not counted
}

func (o *operators) count(outcome string) {
	if o.metrics != nil {
		o.metrics.signIn(outcome)
	}
}

func newOperators(s *store, ttl time.Duration) *operators {
	return &operators{store: s, sessionTTL: ttl, cost: passwordCost, checks: make(chan struct{}, 2), signIns: newSignInGuard()}
}

// dummyHash is the hash an unknown name's password is checked against: a
// check every sign-in attempt pays at the cost of a real one, so the answer
// time does not tell which names exist.
func (o *operators) dummyHash() []byte {
	o.dummyOnce.Do(func() {
		o.dummy, _ = bcrypt.GenerateFromPassword([]byte("no such operator, no such password"), o.cost)
	})
	return o.dummy
}

func validOperatorName(name string) bool {
	if name == "" || len(name) > 64 {
		return false
	}
	for _, c := range name {
		if !(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || strings.ContainsRune("._-@", c)) {
			return false
		}
	}
	return true
}

// add makes an operator account, or sets a new password for an existing one
// (which ends every session of that operator).
func (o *operators) add(ctx context.Context, name, password string) error {
	if !validOperatorName(name) {
		return errors.New("an operator name is 1 to 64 letters, digits and . _ - @")
	}
	if len(password) < minPasswordLen || len(password) > maxPasswordLen {
		return fmt.Errorf("a password has %d to %d bytes", minPasswordLen, maxPasswordLen)
	}
	hash, err := bcrypt.GenerateFromPassword([]byte(password), o.cost)
	if err != nil {
		return err
	}
	return o.store.inTx(ctx, func(tx sqlTx) error {
		for _, stmt := range []struct {
			q    string
			args []any
		}{
			{"DELETE FROM sessions WHERE operator = ?", []any{name}},
			{"DELETE FROM operators WHERE name = ?", []any{name}},
			{"INSERT INTO operators (name, password_hash, created_at) VALUES (?, ?, ?)", []any{name, string(hash), nowSeconds()}},
		} {
			if _, err := tx.ExecContext(ctx, o.store.d.rebind(stmt.q), stmt.args...); err != nil {
				return err
			}
		}
		return nil
	})
}

// remove deletes an operator account and ends its sessions.
func (o *operators) remove(ctx context.Context, name string) error {
	return o.store.inTx(ctx, func(tx sqlTx) error {
		if _, err := tx.ExecContext(ctx, o.store.d.rebind("DELETE FROM sessions WHERE operator = ?"), name); err != nil {
			return err
		}
		res, err := tx.ExecContext(ctx, o.store.d.rebind("DELETE FROM operators WHERE name = ?"), name)
		if err != nil {
			return err
		}
		if n, err := res.RowsAffected(); err == nil && n == 0 {
			return fmt.Errorf("there is no operator %q", name)
		}
		return nil
	})
}

// endSessions ends the sessions of one operator, or of every operator when
// name is empty, and says how many ended.
func (o *operators) endSessions(ctx context.Context, name string) (int64, error) {
	q, args := "DELETE FROM sessions", []any{}
	if name != "" {
		q, args = "DELETE FROM sessions WHERE operator = ?", []any{name}
	}
	res, err := o.store.db.ExecContext(ctx, o.store.d.rebind(q), args...)
	if err != nil {
		return 0, err
	}
	return res.RowsAffected()
}

// check tells whether name and password belong to an operator.
func (o *operators) check(ctx context.Context, name, password string) (bool, error) {
	wait := time.NewTimer(signInQueueWait)
	defer wait.Stop()
	queued := time.Now()
	select {
	case o.checks <- struct{}{}:
		defer func() { <-o.checks }()
		if o.waited != nil {
			o.waited(name, time.Since(queued))
		}
	case <-ctx.Done():
		return false, ctx.Err()
	case <-wait.C:
		return false, errors.New("every password check is busy")
	}
	var hash string
	err := o.store.queryRow(ctx, "SELECT password_hash FROM operators WHERE name = ?", name).Scan(&hash)
	if errors.Is(err, sql.ErrNoRows) {
		bcrypt.CompareHashAndPassword(o.dummyHash(), []byte(password)) //nolint:errcheck // only for the time it takes
		return false, nil
	}
	if err != nil {
		return false, err
	}
	return bcrypt.CompareHashAndPassword([]byte(hash), []byte(password)) == nil, nil
}

func tokenHash(token string) string {
	sum := sha256.Sum256([]byte(token))
	return hex.EncodeToString(sum[:])
}

// startSession stores a new session and returns its token (the cookie value).
func (o *operators) startSession(ctx context.Context, name string) (string, time.Time, error) {
	raw := make([]byte, 32)
	if _, err := rand.Read(raw); err != nil {
		return "", time.Time{}, err
	}
	token := hex.EncodeToString(raw)
	expires := time.Now().Add(o.sessionTTL)
	if err := o.store.exec(ctx, "DELETE FROM sessions WHERE expires_at <= ?", nowSeconds()); err != nil {
		return "", time.Time{}, err
	}
	err := o.store.exec(ctx, "INSERT INTO sessions (token_hash, operator, expires_at) VALUES (?, ?, ?)",
		tokenHash(token), name, expires.Unix())
	return token, expires, err
}

// sessionOperator is the operator of the request's session, "" when it has
// none. A session counts only while its operator exists.
func (o *operators) sessionOperator(r *http.Request) (string, error) {
	c, err := r.Cookie(sessionCookie)
	if err != nil || len(c.Value) != 64 {
		return "", nil
	}
	var name string
	err = o.store.queryRow(r.Context(),
		`SELECT s.operator FROM sessions s JOIN operators o ON o.name = s.operator
WHERE s.token_hash = ? AND s.expires_at > ?`,
		tokenHash(c.Value), nowSeconds()).Scan(&name)
	if errors.Is(err, sql.ErrNoRows) {
		return "", nil
	}
	return name, err
}

func setSessionCookie(w http.ResponseWriter, value string, expires time.Time) {
	c := &http.Cookie{Name: sessionCookie, Value: value, Path: "/operator", Secure: true, HttpOnly: true,
		SameSite: http.SameSiteStrictMode}
	if value == "" {
		c.MaxAge = -1
	} else {
		c.Expires = expires
	}
	http.SetCookie(w, c)
}

// guard lets a request through only with a valid session: pages without one
// are sent to the sign-in page, everything else is answered 401.
func (o *operators) guard(next http.Handler) http.Handler {
	return http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		name, err := o.sessionOperator(r)
		if err != nil {
			http.Error(w, "the session store is not available", http.StatusServiceUnavailable)
			return
		}
		if name == "" {
			if r.Method == http.MethodGet && (r.URL.Path == operatorPrefix || r.URL.Path == "/operator") {
				http.Redirect(w, r, loginPath, http.StatusSeeOther)
				return
			}
			http.Error(w, "sign in first", http.StatusUnauthorized)
			return
		}
		next.ServeHTTP(w, r)
	})
}

func (o *operators) handleLogin(w http.ResponseWriter, r *http.Request) {
	switch r.Method {
	case http.MethodGet:
		if r.URL.Query().Get("failed") == "" {
			servePage(w, "login.html")
			return
		}
		page, _ := webFiles.ReadFile("web/login.html")
		w.Header().Set("Content-Type", "text/html; charset=utf-8")
		w.Write(bytes.Replace(page, []byte(` id="failed" hidden`), []byte(` id="failed"`), 1)) //nolint:errcheck
	case http.MethodPost:
		r.Body = http.MaxBytesReader(w, r.Body, 4096)
		if err := r.ParseForm(); err != nil {
			http.Error(w, "bad form", http.StatusBadRequest)
			return
		}
		name, password := r.PostForm.Get("name"), r.PostForm.Get("password")
		address := o.clients.key(r)
		// Names no operator can have count together (and keep the
		// back-off's table small).
		guarded := name
		if !validOperatorName(name) {
			guarded = ""
		}
		if admitted, wait := o.signIns.begin(guarded, address); !admitted {
			o.count("held_back")
			w.Header().Set("Retry-After", strconv.Itoa(int(wait.Seconds()+1)))
			page, _ := webFiles.ReadFile("web/login.html")
			w.Header().Set("Content-Type", "text/html; charset=utf-8")
			w.WriteHeader(http.StatusTooManyRequests)
			w.Write(bytes.Replace(page, []byte(` id="wait" hidden`), []byte(` id="wait"`), 1)) //nolint:errcheck
			return
		}
		ok, err := o.check(r.Context(), name, password)
		if err != nil {
			o.signIns.abandon(address)
			o.count("unavailable")
			http.Error(w, "sign-in is not available", http.StatusServiceUnavailable)
			return
		}
		o.signIns.end(guarded, address, ok)
		if !ok {
			o.count("failed")
			http.Redirect(w, r, loginPath+"?failed=1", http.StatusSeeOther)
			return
		}
		token, expires, err := o.startSession(r.Context(), name)
		if err != nil {
			http.Error(w, "sign-in is not available", http.StatusServiceUnavailable)
			return
		}
		o.count("signed_in")
		setSessionCookie(w, token, expires)
		http.Redirect(w, r, operatorPrefix, http.StatusSeeOther)
	default:
		w.Header().Set("Allow", "GET, POST")
		http.Error(w, "only GET and POST", http.StatusMethodNotAllowed)
	}
}

func (o *operators) handleLogout(w http.ResponseWriter, r *http.Request) {
	if r.Method != http.MethodPost {
		w.Header().Set("Allow", "POST")
		http.Error(w, "only POST", http.StatusMethodNotAllowed)
		return
	}
	if c, err := r.Cookie(sessionCookie); err == nil {
		o.store.exec(r.Context(), "DELETE FROM sessions WHERE token_hash = ?", tokenHash(c.Value)) //nolint:errcheck
	}
	setSessionCookie(w, "", time.Time{})
	http.Redirect(w, r, loginPath, http.StatusSeeOther)
}

package main

// Forms of the operator's side (sign-in, sign-out) are taken only from the
// service's own pages: a page of another site could otherwise post the
// sign-in form with the attacker's account (the operator then works, and
// types, in the attacker's session) or sign the operator out. Browsers name
// the page a form comes from in Sec-Fetch-Site and in Origin; a post that a
// browser marks as from another site, or whose Origin is another site's or
// "null", is refused with 403. A post without either header comes from
// no browser form and is let through: the form checks still apply to it.

import (
	"net/http"
	"net/url"
)

func sameOriginPosts(next http.Handler) http.Handler {
	return http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		if r.Method != http.MethodGet && r.Method != http.MethodHead && !fromOwnPage(r) {
			http.Error(w, "forms are taken only from this site's own pages", http.StatusForbidden)
			return
		}
		next.ServeHTTP(w, r)
	})
}

func fromOwnPage(r *http.Request) bool {
	// Sec-Fetch-Site is set by the browser alone (no page can change it).
	switch r.Header.Get("Sec-Fetch-Site") {
	case "same-origin":
		return true
	case "", "none":
	default:
		return false
	}
	origin := r.Header.Get("Origin")
	if origin == "" {
		// Older browsers leave Origin out of same-origin posts but send
		// the page in Referer (unless a policy strips it).
		origin = r.Header.Get("Referer")
		if origin == "" {
			return true
		}
	}
	u, err := url.Parse(origin)
	return err == nil && u.Scheme == "https" && u.Host != "" && u.Host == r.Host
}

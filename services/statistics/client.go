package main

// The client a request comes from, as the per-address limits count it: the
// peer's address, or the address a trusted proxy in front names in
// X-Real-IP. An IPv6 client counts by its /64: one subscriber usually holds
// a whole /64 and can post from any of its 2^64 addresses, so keying by the
// full address would give one machine countless allowances.

import (
	"net"
	"net/http"
)

type clientResolver struct {
	// trusted proxies whose X-Real-IP header names the client (nginx in front)
	trusted map[string]bool
}

func newClientResolver(trusted []string) clientResolver {
	r := clientResolver{trusted: map[string]bool{}}
	for _, t := range trusted {
		r.trusted[t] = true
	}
	return r
}

// peerAddress is the address of the connection's other end.
func peerAddress(r *http.Request) string {
	host, _, err := net.SplitHostPort(r.RemoteAddr)
	if err != nil {
		host = r.RemoteAddr
	}
	return host
}

// address is the client's address: the peer, or what a trusted proxy names.
func (c clientResolver) address(r *http.Request) string {
	host := peerAddress(r)
	if c.trusted[host] {
		if real := r.Header.Get("X-Real-IP"); net.ParseIP(real) != nil {
			return real
		}
	}
	return host
}

// key is what the limits count a client by: an IPv4 address whole, an IPv6
// address by its first 64 bits ("2001:db8:1:2::/64").
func (c clientResolver) key(r *http.Request) string { return addressKey(c.address(r)) }

func addressKey(addr string) string {
	ip := net.ParseIP(addr)
	if ip == nil {
		return addr
	}
	if v4 := ip.To4(); v4 != nil {
		return v4.String()
	}
	return (&net.IPNet{IP: ip.Mask(net.CIDRMask(64, 128)), Mask: net.CIDRMask(64, 128)}).String()
}

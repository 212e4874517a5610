package main

import (
	"crypto/ecdsa"
	"crypto/elliptic"
	"crypto/rand"
	"crypto/tls"
	"crypto/x509"
	"crypto/x509/pkix"
	"encoding/pem"
	"fmt"
	"math/big"
	"net"
	"net/http"
	"net/http/httptest"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"testing"
	"time"
)

// selfSignedPair writes a certificate for localhost and 127.0.0.1 and its key.
func selfSignedPair(t *testing.T, dir string) (certFile, keyFile string, pair tls.Certificate) {
	t.Helper()
	key, err := ecdsa.GenerateKey(elliptic.P256(), rand.Reader)
	if err != nil {
		t.Fatal(err)
	}
	tmpl := &x509.Certificate{SerialNumber: big.NewInt(1), Subject: pkix.Name{CommonName: "localhost"},
		NotBefore: time.Now().Add(-time.Hour), NotAfter: time.Now().Add(time.Hour), DNSNames: []string{"localhost"},
		IPAddresses: []net.IP{net.IPv4(127, 0, 0, 1)}, IsCA: true, BasicConstraintsValid: true,
		KeyUsage: x509.KeyUsageDigitalSignature | x509.KeyUsageCertSign, ExtKeyUsage: []x509.ExtKeyUsage{x509.ExtKeyUsageServerAuth}}
	der, err := x509.CreateCertificate(rand.Reader, tmpl, tmpl, &key.PublicKey, key)
	if err != nil {
		t.Fatal(err)
	}
	keyDER, _ := x509.MarshalECPrivateKey(key)
	certPEM := pem.EncodeToMemory(&pem.Block{Type: "CERTIFICATE", Bytes: der})
	keyPEM := pem.EncodeToMemory(&pem.Block{Type: "EC PRIVATE KEY", Bytes: keyDER})
	certFile, keyFile = filepath.Join(dir, "cert.pem"), filepath.Join(dir, "key.pem")
	if err := os.WriteFile(certFile, certPEM, 0o600); err != nil {
		t.Fatal(err)
	}
	if err := os.WriteFile(keyFile, keyPEM, 0o600); err != nil {
		t.Fatal(err)
	}
	pair, err = tls.X509KeyPair(certPEM, keyPEM)
	if err != nil {
		t.Fatal(err)
	}
	return certFile, keyFile, pair
}

// The nginx front listens where it is told, counts an IPv6 client by its
// /64 and limits sign-in posts per client. Players are named by a balancer in front
// (X-Forwarded-For from 127.0.0.1), so that any address can be tried.
func TestFrontLimitsByClientAndSignIn(t *testing.T) {
	if _, err := exec.LookPath("nginx"); err != nil {
		if os.Getenv("TESSARIA_STATS_REQUIRE") == "1" {
			t.Fatal("nginx is not installed")
		}
		t.Skip("nginx is not installed")
	}
	dir := t.TempDir()
	certFile, keyFile, pair := selfSignedPair(t, dir)
	ingest := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) { w.WriteHeader(200) }))
	defer ingest.Close()
	operator := httptest.NewUnstartedServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		http.Redirect(w, r, loginPath+"?failed=1", http.StatusSeeOther)
	}))
	operator.TLS = &tls.Config{Certificates: []tls.Certificate{pair}}
	operator.StartTLS()
	defer operator.Close()
	port := freePort(t)
	env := []string{"TESSARIA_STATS_LISTEN=127.0.0.1 [::1]", "TESSARIA_STATS_RATE=1", "TESSARIA_STATS_BURST=1", "TESSARIA_STATS_REAL_IP_FROM=127.0.0.1",
		"TESSARIA_STATS_TLS_CERT=" + certFile, "TESSARIA_STATS_TLS_KEY=" + keyFile,
		"TESSARIA_STATS_OPERATOR=" + strings.TrimPrefix(operator.URL, "https://127.0.0.1:"), "TESSARIA_STATS_OPERATOR_CA=" + certFile}
	startProc(t, port, filepath.Join(dir, "nginx.log"), env, "bash", filepath.Join(sourceDir(), "nginx-front.sh"),
		fmt.Sprint(port), filepath.Join(dir, "front"), strings.TrimPrefix(ingest.URL, "http://127.0.0.1:"))
	client := &http.Client{Timeout: 10 * time.Second, Transport: &http.Transport{TLSClientConfig: &tls.Config{InsecureSkipVerify: true}}, //nolint:gosec // the test's own front
		CheckRedirect: func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }}
	base := fmt.Sprintf("https://127.0.0.1:%d", port)
	send := func(method, path, from string) int {
		req, _ := http.NewRequest(method, base+path, strings.NewReader("name=a&password=b"))
		req.Header.Set("Content-Type", "application/x-www-form-urlencoded")
		req.Header.Set("X-Forwarded-For", from)
		resp, err := client.Do(req)
		if err != nil {
			t.Fatal(err)
		}
		resp.Body.Close()
		return resp.StatusCode
	}
	// Rate 1/s, burst 1 (nginx lets the burst through beyond the first post):
	// the third post of a client within the second is refused.
	steps := []struct {
		from string
		want int
	}{
		{"2001:db8:1:2::a", 200}, {"2001:db8:1:2:ffff:1:2:3", 200}, {"2001:db8:1:2::b", 429}, // one /64
		{"2001:db8:1:3::a", 200},                                               // the next /64
		{"2001:db8::1", 200}, {"2001:db8:0:0:1::2", 200}, {"2001:db8::3", 429}, // "::" inside the prefix
		{"198.51.100.7", 200}, {"198.51.100.8", 200}, {"198.51.100.7", 200}, {"198.51.100.7", 429},
	}
	for _, s := range steps {
		if got := send("POST", ingestPath, s.from); got != s.want {
			t.Errorf("a post from %s answered %d, want %d", s.from, got, s.want)
		}
	}
	// Every address it was told to listen on (IPv6 loopback here).
	resp, err := client.Post(fmt.Sprintf("https://[::1]:%d%s", port, ingestPath), "application/json", strings.NewReader("json=[]"))
	if err != nil {
		t.Errorf("the front on [::1]: %v", err)
	} else if resp.Body.Close(); resp.StatusCode != 200 {
		t.Errorf("a post to the front on [::1] answered %d", resp.StatusCode)
	}
	// Sign-in posts: a burst of 5, then 429; the page itself is not limited.
	refused := 0
	for i := 0; i < 8; i++ {
		switch got := send("POST", loginPath, "203.0.113.5"); got {
		case http.StatusTooManyRequests:
			refused++
		case http.StatusSeeOther:
		default:
			t.Errorf("sign-in post answered %d", got)
		}
	}
	if refused < 2 {
		t.Errorf("%d of 8 quick sign-in posts refused", refused)
	}
	if got := send("GET", loginPath, "203.0.113.5"); got != http.StatusSeeOther {
		t.Errorf("the sign-in page after the refusals answered %d", got)
	}
	if got := send("POST", loginPath, "203.0.113.6"); got != http.StatusSeeOther {
		t.Errorf("a sign-in post of another client answered %d", got)
	}
}

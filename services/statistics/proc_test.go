package main

// Helpers for the tests that run the service and PostgreSQL as real
// processes. The test command gives TESSARIA_STATS_BIN (the built program),
// TESSARIA_STATS_PG_PORT_FILE and TESSARIA_STATS_PG_FOLDER (the private
// cluster of the CTest fixture); without them (go test by hand) these tests
// are skipped, unless TESSARIA_STATS_REQUIRE=1 says they must run.

import (
	"crypto/rand"
	"encoding/hex"
	"fmt"
	"net"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strings"
	"sync"
	"syscall"
	"testing"
	"time"

	"./sample"
)

func needEnv(t *testing.T, name string) string {
	t.Helper()
	v := os.Getenv(name)
	if v == "" {
		if os.Getenv("TESSARIA_STATS_REQUIRE") == "1" {
			t.Fatalf("%s is not set", name)
		}
		t.Skipf("%s is not set (the test command sets it)", name)
	}
	return v
}

func freePort(t *testing.T) int {
	t.Helper()
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer l.Close()
	return l.Addr().(*net.TCPAddr).Port
}

func waitForPort(t *testing.T, port int, cmd *exec.Cmd, exited <-chan struct{}) {
	t.Helper()
	for i := 0; i < 300; i++ {
		c, err := net.DialTimeout("tcp", fmt.Sprintf("127.0.0.1:%d", port), 200*time.Millisecond)
		if err == nil {
			c.Close()
			return
		}
		select {
		case <-exited:
			t.Fatalf("%s ended at start-up", cmd.Path)
		case <-time.After(100 * time.Millisecond):
		}
	}
	t.Fatalf("nothing answers on port %d", port)
}

// proc is a process the test started; stopped by its pid.
type proc struct {
	cmd    *exec.Cmd
	exited chan struct{}
}

func startProc(t *testing.T, port int, log string, env []string, name string, args ...string) *proc {
	t.Helper()
	out, err := os.OpenFile(log, os.O_CREATE|os.O_WRONLY|os.O_APPEND, 0o600)
	if err != nil {
		t.Fatal(err)
	}
	cmd := exec.Command(name, args...)
	cmd.Env = append(os.Environ(), env...)
	cmd.Stdout, cmd.Stderr = out, out
	cmd.SysProcAttr = &syscall.SysProcAttr{Setpgid: true}
	if err := cmd.Start(); err != nil {
		t.Fatal(err)
	}
	p := &proc{cmd: cmd, exited: make(chan struct{})}
	go func() { cmd.Wait(); out.Close(); close(p.exited) }() //nolint:errcheck
	t.Cleanup(func() { p.stop(syscall.SIGKILL) })
	waitForPort(t, port, cmd, p.exited)
	return p
}

// stop sends sig to the process group and waits (at most 20 s) for the end.
func (p *proc) stop(sig syscall.Signal) bool {
	syscall.Kill(-p.cmd.Process.Pid, sig) //nolint:errcheck
	select {
	case <-p.exited:
		return true
	case <-time.After(20 * time.Second):
		syscall.Kill(-p.cmd.Process.Pid, syscall.SIGKILL) //nolint:errcheck
		<-p.exited
		return false
	}
}

func sourceDir() string {
	_, file, _, _ := runtime.Caller(0)
	return filepath.Dir(file)
}

// pgCluster is a PostgreSQL server for a test: the fixture's, or one of the test's own.
type pgCluster struct {
	dsn, password string
	port          int
	folder        string
}

func fixtureCluster(t *testing.T) pgCluster {
	portFile := needEnv(t, "TESSARIA_STATS_PG_PORT_FILE")
	folder := needEnv(t, "TESSARIA_STATS_PG_FOLDER")
	var port int
	raw, err := os.ReadFile(portFile)
	if err == nil {
		_, err = fmt.Sscanf(string(raw), "%d", &port)
	}
	if err != nil {
		t.Fatalf("the PostgreSQL fixture's port: %v", err)
	}
	return clusterAt(t, folder, port)
}

func clusterAt(t *testing.T, folder string, port int) pgCluster {
	password, err := os.ReadFile(filepath.Join(folder, "password"))
	if err != nil {
		t.Fatal(err)
	}
	dsn, err := exec.Command("bash", filepath.Join(sourceDir(), "postgres.sh"), "dsn", folder, fmt.Sprint(port)).Output()
	if err != nil {
		t.Fatal(err)
	}
	return pgCluster{dsn: strings.TrimSpace(string(dsn)), password: strings.TrimSpace(string(password)), port: port, folder: folder}
}

// startCluster runs a private cluster of the test's own in a temporary folder.
func startCluster(t *testing.T, folder string, port int) *proc {
	return startProc(t, port, filepath.Join(folder, "server.log"), nil, "bash",
		filepath.Join(sourceDir(), "postgres.sh"), "start", folder, fmt.Sprint(port))
}

// schemaDSN makes a schema of the test's own and returns a connection
// string that works in it.
func (c pgCluster) schemaDSN(t *testing.T) string {
	raw := make([]byte, 6)
	rand.Read(raw) //nolint:errcheck
	schema := "t_" + hex.EncodeToString(raw)
	os.Setenv("PGPASSWORD", c.password)
	s, err := openPostgres(c.dsn)
	if err != nil {
		t.Fatal(err)
	}
	defer s.close()
	if _, err := s.db.Exec("CREATE SCHEMA " + schema); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() {
		if s, err := openPostgres(c.dsn); err == nil {
			s.db.Exec("DROP SCHEMA " + schema + " CASCADE") //nolint:errcheck // the cluster is the build's own
			s.close()
		}
	})
	return c.dsn + " search_path=" + schema
}

func openTestPostgres(t *testing.T, dsn string) *store {
	s, err := openPostgres(dsn)
	return readyStore(t, s, err)
}

// loader posts engine batches with unique URLs from several connections and
// remembers every URL whose post was answered 200.
type loader struct {
	url       string
	mu        sync.Mutex
	acked     map[string]bool
	ackedAt   []time.Time
	failures  int
	stop      chan struct{}
	wg        sync.WaitGroup
	perPost   int
	connected int
}

func startLoader(url string, connections, perPost int) *loader {
	l := &loader{url: url, acked: map[string]bool{}, stop: make(chan struct{}), perPost: perPost}
	client := &http.Client{Timeout: 15 * time.Second, Transport: &http.Transport{MaxIdleConnsPerHost: connections}}
	for w := 0; w < connections; w++ {
		l.wg.Add(1)
		go func(w int) {
			defer l.wg.Done()
			for n := 0; n < 1000000; n++ {
				select {
				case <-l.stop:
					return
				default:
				}
				records := make([]sample.Object, perPost)
				urls := make([]string, perPost)
				for i := range records {
					urls[i] = fmt.Sprintf("https://mirror%d.example/%d/%d", w%3, n, i) + fmt.Sprintf("?w=%d", w)
					records[i] = sample.Transfer(urls[i], n%7 != 0, 200, time.Now().Unix())
				}
				resp, err := client.Post(l.url, "application/x-www-form-urlencoded", strings.NewReader(sample.ReportBody(records...)))
				ok := err == nil && resp.StatusCode == 200
				if err == nil {
					resp.Body.Close()
				}
				l.mu.Lock()
				if ok {
					for _, u := range urls {
						l.acked[u] = true
					}
					l.ackedAt = append(l.ackedAt, time.Now())
				} else {
					l.failures++
				}
				l.mu.Unlock()
				if !ok {
					time.Sleep(20 * time.Millisecond)
				}
			}
		}(w)
	}
	return l
}

func (l *loader) finish() {
	close(l.stop)
	l.wg.Wait()
}

func (l *loader) ackedSince(at time.Time) int {
	l.mu.Lock()
	defer l.mu.Unlock()
	n := 0
	for _, t := range l.ackedAt {
		if t.After(at) {
			n++
		}
	}
	return n
}

// check fails the test when an acknowledged URL is missing from the
// database or any URL is stored more than once (each post's URLs are unique).
func (l *loader) check(t *testing.T, s *store) {
	t.Helper()
	missing, doubled := l.missing(t, s)
	if len(missing) > 0 {
		t.Errorf("%d acknowledged records are missing, e.g. %s", len(missing), missing[0])
	}
	if len(doubled) > 0 {
		t.Errorf("%d records are stored more than once, e.g. %s", len(doubled), doubled[0])
	}
}

// missing are the acknowledged URLs the database does not hold; doubled
// the URLs it holds more than once.
func (l *loader) missing(t *testing.T, s *store) (missing, doubled []string) {
	rows, err := s.db.Query("SELECT vparam_1 FROM transfer_records")
	if err != nil {
		t.Fatal(err)
	}
	defer rows.Close()
	stored := map[string]int{}
	for rows.Next() {
		var u string
		if err := rows.Scan(&u); err != nil {
			t.Fatal(err)
		}
		stored[u]++
		if stored[u] == 2 {
			doubled = append(doubled, u)
		}
	}
	for u := range l.acked {
		if stored[u] == 0 {
			missing = append(missing, u)
		}
	}
	return missing, doubled
}

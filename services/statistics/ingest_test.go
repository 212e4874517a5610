package main

import (
	"context"
	"database/sql"
	"database/sql/driver"
	"io"
	"net/http"
	"net/http/httptest"
	"path/filepath"
	"strings"
	"testing"

	"./sample"
)

// readyStore makes the schema of a store just opened and closes it after the test.
func readyStore(t *testing.T, s *store, err error) *store {
	t.Helper()
	if err != nil {
		t.Fatal(err)
	}
	if err := s.init(context.Background()); err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { s.close() })
	return s
}

func openTestSQLite(t *testing.T) *store {
	s, err := openSQLite(filepath.Join(t.TempDir(), "stats.sqlite"))
	return readyStore(t, s, err)
}

func countRows(t *testing.T, s *store) map[string]int64 {
	t.Helper()
	counts := map[string]int64{}
	for _, k := range allKinds {
		var n int64
		if err := s.db.QueryRow("SELECT count(*) FROM " + k.table).Scan(&n); err != nil {
			t.Fatal(err)
		}
		counts[k.table] = n
	}
	return counts
}

func post(t *testing.T, client *http.Client, method, url, body string) int {
	t.Helper()
	req, err := http.NewRequest(method, url, strings.NewReader(body))
	if err != nil {
		t.Fatal(err)
	}
	resp, err := client.Do(req)
	if err != nil {
		t.Fatal(err)
	}
	io.Copy(io.Discard, resp.Body) //nolint:errcheck
	resp.Body.Close()
	return resp.StatusCode
}

// Over HTTP: stored bodies are answered 200 after they are in the database;
// every refused post is answered 4xx and writes nothing.
func TestIngestAnswersAndWrites(t *testing.T) {
	s := openTestSQLite(t)
	in := newIngester(s, nil)
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	url := srv.URL + ingestPath
	c := srv.Client()

	transfer := sample.Transfer("https://m.example/a.zip", true, 200, 1765000000)
	big := make([]sample.Object, 200)
	for i := range big {
		big[i] = sample.Transfer("https://m.example/"+strings.Repeat("p", 700), false, 503, 1765000000)
	}
	many := make([]sample.Object, 201)
	for i := range many {
		many[i] = sample.Action(56001, "1", 1)
	}
	refused := []struct {
		method, path, body string
		status             int
	}{
		{"GET", ingestPath, "", 405},
		{"PUT", ingestPath, sample.ReportBody(transfer), 405},
		{"POST", "/other", sample.ReportBody(transfer), 404},
		{"POST", ingestPath, "json=[{\"iactionid\": 10003", 400},
		{"POST", ingestPath, sample.ReportBody(transfer, sample.Object{"iactionid": 10003}), 400}, // one bad record
		{"POST", ingestPath, sample.ReportBody(big...), 413},                                      // over 128 KiB
		{"POST", ingestPath, sample.ReportBody(many...), 413},                                     // over 200 records
		{"POST", ingestPath, "json=[" + strings.Repeat(" ", 1<<20) + "]", 413},
	}
	for _, r := range refused {
		if got := post(t, c, r.method, srv.URL+r.path, r.body); got != r.status {
			t.Errorf("%s %s %.40q: answered %d, want %d", r.method, r.path, r.body, got, r.status)
		}
	}
	for table, n := range countRows(t, s) {
		if n != 0 {
			t.Fatalf("refused posts wrote %d rows into %s", n, table)
		}
	}

	if got := post(t, c, "POST", url, sample.EventBody(goodEvent())); got != 200 {
		t.Fatalf("event answered %d", got)
	}
	if got := post(t, c, "POST", url, sample.ReportBody(sample.Action(56001, "1.0.0.3", 1))); got != 200 {
		t.Fatalf("action report answered %d", got)
	}
	if got := post(t, c, "POST", url, sample.ReportBody(transfer, transfer)); got != 200 {
		t.Fatalf("engine batch answered %d", got)
	}
	want := map[string]int64{"launcher_events": 1, "action_reports": 1, "transfer_records": 2}
	got := countRows(t, s)
	for table, n := range want {
		if got[table] != n {
			t.Errorf("%s holds %d rows, want %d", table, got[table], n)
		}
	}
	records, err := readRecords(context.Background(), s)
	if err != nil || len(records) != 4 {
		t.Fatalf("read back %d records: %v", len(records), err)
	}
}

// A post is refused when the database cannot take it, and is not counted as stored.
func TestIngestAnswers503WhenTheDatabaseFails(t *testing.T) {
	s := openTestSQLite(t)
	in := newIngester(s, nil)
	srv := httptest.NewServer(in)
	defer func() { srv.Close(); in.stop() }()
	if _, err := s.db.Exec("DROP TABLE action_reports"); err != nil {
		t.Fatal(err)
	}
	if got := post(t, srv.Client(), "POST", srv.URL+ingestPath, sample.ReportBody(sample.Action(56001, "1", 1))); got != 503 {
		t.Fatalf("answered %d, want 503", got)
	}
}

// versionPosts are posts of one version-match report each, queued for a writer.
func versionPosts(t *testing.T, versions ...string) []*pendingPost {
	t.Helper()
	var batch []*pendingPost
	for _, version := range versions {
		records, err := parseBody([]byte(sample.ReportBody(sample.Action(56008, version, 1))))
		if err != nil {
			t.Fatal(err)
		}
		batch = append(batch, &pendingPost{item: batchItem{records: records, receivedAt: 1}, done: make(chan error, 1)})
	}
	return batch
}

// A post the database refuses inside a batch costs only its own records:
// the others of the batch are stored and answered as stored.
func TestOneRefusedPostCostsOnlyItsOwnRecords(t *testing.T) {
	s := openTestSQLite(t)
	if _, err := s.db.Exec(`CREATE TRIGGER poison BEFORE INSERT ON action_reports WHEN NEW.iversion = 'poison'
BEGIN SELECT RAISE(ABORT, 'refused by the database'); END`); err != nil {
		t.Fatal(err)
	}
	in := &ingester{store: s}
	batch := versionPosts(t, "1.0.0.1", "poison", "1.0.0.3")
	in.writeBatch(batch, 3)
	for i, want := range []bool{true, false, true} {
		if err := <-batch[i].done; (err == nil) != want {
			t.Errorf("post %d: %v", i, err)
		}
	}
	if got := countRows(t, s)["action_reports"]; got != 2 {
		t.Errorf("%d action reports stored, want 2", got)
	}
}

// committedButFailed stores a batch and then reports an error, as a COMMIT
// that reached the disk but whose answer was lost (a timeout, a dropped
// connection) looks to the service.
type committedButFailed struct{ dialect }

func (d committedButFailed) write(ctx context.Context, db *sql.DB, items []batchItem) error {
	if err := d.dialect.write(ctx, db, items); err != nil {
		return err
	}
	return driver.ErrBadConn
}

// A batch whose commit may have succeeded is not written again post by
// post: its records are stored once (and answered as not stored).
func TestUncertainCommitIsNotWrittenTwice(t *testing.T) {
	s := openTestSQLite(t)
	in := &ingester{store: &store{db: s.db, reader: s.reader, d: committedButFailed{s.d}}}
	batch := versionPosts(t, "1.0.0.1", "1.0.0.2", "1.0.0.3")
	in.writeBatch(batch, 3)
	for i := range batch {
		if err := <-batch[i].done; err == nil {
			t.Errorf("post %d answered as stored", i)
		}
	}
	if got := countRows(t, s)["action_reports"]; got != 3 {
		t.Errorf("%d action reports stored, want each of the 3 once", got)
	}
}

package main

import (
	"context"
	"encoding/json"
	"os"
	"path/filepath"
	"syscall"
	"testing"
	"time"

	"./sample"
)

// The SQLite file (operators' and sessions' hashes in it) and its WAL
// files are readable by their owner only, also when an older version made
// the file readable by others.
func TestSQLiteFileReadableByOwnerOnly(t *testing.T) {
	dir := t.TempDir()
	check := func(path string) {
		t.Helper()
		s, err := openSQLite(path)
		s = readyStore(t, s, err)
		if err := newOperators(s, 0).add(context.Background(), "alice", "correct horse battery"); err != nil {
			t.Fatal(err)
		}
		for _, name := range []string{path, path + "-wal", path + "-shm"} {
			info, err := os.Stat(name)
			if err != nil {
				t.Fatal(err)
			}
			if info.Mode().Perm() != 0o600 {
				t.Errorf("%s has mode %o", filepath.Base(name), info.Mode().Perm())
			}
		}
	}
	old := syscall.Umask(0o022)
	defer syscall.Umask(old)
	check(filepath.Join(dir, "new.sqlite"))
	older := filepath.Join(dir, "older.sqlite")
	if err := os.WriteFile(older, nil, 0o644); err != nil {
		t.Fatal(err)
	}
	check(older)
}

// On SQLite a dashboard query in progress does not hold up the ingest's
// writes: the reads have connections of their own.
func TestSQLiteReadsDoNotHoldUpWrites(t *testing.T) {
	s := openTestSQLite(t)
	ctx := context.Background()
	records, err := parseBody([]byte(sample.ReportBody(sample.Action(56008, "1.0.0.3", 1))))
	if err != nil {
		t.Fatal(err)
	}
	for i := 0; i < 3; i++ {
		if err := s.write(ctx, []batchItem{{records, nowSeconds()}}); err != nil {
			t.Fatal(err)
		}
	}
	// A summary's query, read one row at a time and not finished.
	rows, err := s.query(ctx, "SELECT iversion FROM action_reports WHERE received_at >= ?", 0)
	if err != nil {
		t.Fatal(err)
	}
	defer rows.Close()
	if !rows.Next() {
		t.Fatal("no row")
	}
	short, cancel := context.WithTimeout(ctx, 3*time.Second)
	defer cancel()
	if err := s.write(short, []batchItem{{records, nowSeconds()}}); err != nil {
		t.Fatalf("a write during a read: %v", err)
	}
}

// The records command only reads: on an older database it adds no column
// and makes no table, and a file that does not exist is not made.
func TestRecordsCommandOnlyReads(t *testing.T) {
	dir := t.TempDir()
	path := filepath.Join(dir, "old.sqlite")
	s, err := openSQLite(path)
	if err != nil {
		t.Fatal(err)
	}
	makeOldTables(t, s)
	s.db.Exec("DROP TABLE migrations") //nolint:errcheck // an older service had none
	if _, err := s.db.Exec(`INSERT INTO transfer_records (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host)
VALUES (5, 10003, 1, 1, 206, 'https://h/a', 'h')`); err != nil {
		t.Fatal(err)
	}
	s.close()
	out, err := os.CreateTemp(dir, "out")
	if err != nil {
		t.Fatal(err)
	}
	stdout := os.Stdout
	os.Stdout = out
	err = dumpRecords([]string{"--sqlite", path})
	os.Stdout = stdout
	if err != nil {
		t.Fatal(err)
	}
	text, _ := os.ReadFile(out.Name())
	var records []exported
	if err := json.Unmarshal(text, &records); err != nil || len(records) != 1 || records[0].Record["vparam_1"] != "https://h/a" {
		t.Errorf("records printed %s (%v)", text, err)
	}
	s, err = openSQLite(path)
	if err != nil {
		t.Fatal(err)
	}
	defer s.close()
	have, err := s.columnsOf(context.Background(), "transfer_records")
	if err != nil || have["ibytesReceived"] {
		t.Errorf("the records command migrated the table: %v %v", have, err)
	}
	var tables int
	s.db.QueryRow("SELECT count(*) FROM sqlite_master WHERE name = 'migrations'").Scan(&tables) //nolint:errcheck
	if tables != 0 {
		t.Error("the records command made a table")
	}
	missing := filepath.Join(dir, "none.sqlite")
	if err := dumpRecords([]string{"--sqlite", missing}); err == nil {
		t.Error("records of a file that does not exist")
	}
	if _, err := os.Stat(missing); err == nil {
		t.Error("the records command made a database file")
	}
}

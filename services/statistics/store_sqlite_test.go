package main

import (
	"context"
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

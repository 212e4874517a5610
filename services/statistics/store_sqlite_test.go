package main

import (
	"context"
	"os"
	"path/filepath"
	"syscall"
	"testing"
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

package main

import (
	"context"
	"database/sql"
	"encoding/json"
	"fmt"
	"path/filepath"
	"reflect"
	"strconv"
	"strings"
	"testing"
	"time"
)

// openTestPostgresRaw opens a PostgreSQL store without making its schema.
func openTestPostgresRaw(t *testing.T, dsn string) *store {
	s, err := openPostgres(dsn)
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { s.close() })
	return s
}

// checkMigration makes the record tables as a service without the speed
// columns made them, stores rows the way that service did (the members it
// did not know in "extra"), and starts the current schema on them: the
// columns are added, every row keeps what it had, and the kept values that
// pass the members' checks are copied into the new columns.
func checkMigration(t *testing.T, s *store) {
	ctx := context.Background()
	makeOldTables(t, s)
	at := int64(20000 * 86400)
	if d, ok := s.d.(*postgresDialect); ok {
		if err := d.ensurePartitions(ctx, s.db, []batchItem{{[]record{{kind: transferKind}}, at}}); err != nil {
			t.Fatal(err)
		}
	}
	kept := []string{
		`{"ibytesReceived":2097152,"idurationMs":1000,"inew":"x"}`, // copied
		`{"ibytesReceived":"lots","idurationMs":-5}`,               // neither passes its check
		`{"ibytesReceived":1.5,"idurationMs":9007199254740993}`,    // not a whole number; beyond 2^53
		`{"inew":"y"}`,
	}
	for i, extra := range kept {
		if _, err := s.db.ExecContext(ctx, s.d.rebind(`INSERT INTO transfer_records
  (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host, extra) VALUES (?, 10003, 1, 1, 206, ?, 'h', ?)`),
			at+int64(i), "https://h/"+string(rune('a'+i)), extra); err != nil {
			t.Fatal(err)
		}
	}
	if _, err := s.db.ExecContext(ctx, s.d.rebind(`INSERT INTO transfer_records
  (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host) VALUES (?, 10003, 1, 4, 0, 'https://h/e', 'h')`), at+9); err != nil {
		t.Fatal(err)
	}

	for start := 0; start < 2; start++ { // the second start finds nothing to do
		if err := s.init(ctx); err != nil {
			t.Fatalf("start %d: %v", start+1, err)
		}
	}
	rows, err := s.db.QueryContext(ctx, `SELECT vparam_1, "ibytesReceived", "idurationMs", extra FROM transfer_records ORDER BY received_at`)
	if err != nil {
		t.Fatal(err)
	}
	defer rows.Close()
	i := 0
	for ; rows.Next(); i++ {
		var url string
		var bytes, ms sql.NullInt64
		var extra sql.NullString
		if err := rows.Scan(&url, &bytes, &ms, &extra); err != nil {
			t.Fatal(err)
		}
		got := fmt.Sprintf("%s %s %s", url, nullText(bytes), nullText(ms))
		want := "https://h/" + string(rune('a'+i)) + " - -"
		if i == 0 {
			want = "https://h/a 2097152 1000"
		}
		if got != want {
			t.Errorf("row %d on %s: %s, want %s", i, s.d.name(), got, want)
		}
		// "extra" holds what it held (PostgreSQL writes it in its own form).
		if i < len(kept) && !sameJSON(extra.String, kept[i]) || i == len(kept) && extra.Valid {
			t.Errorf("row %d on %s: extra %s", i, s.d.name(), extra.String)
		}
	}
	if i != len(kept)+1 {
		t.Errorf("%d rows after the migration on %s", i, s.d.name())
	}
	// New records fill the columns.
	records, err := parseBody([]byte(`json=[{"iactionid":10003,"ieventTime":1,"iparam_1":1,"iparam_3":200,` +
		`"vparam_1":"https://h/f","ibytesReceived":300,"idurationMs":7}]`))
	if err != nil {
		t.Fatal(err)
	}
	if err := s.write(ctx, []batchItem{{records, at + 10}}); err != nil {
		t.Fatal(err)
	}
	var bytes int64
	if err := s.db.QueryRowContext(ctx, `SELECT "ibytesReceived" FROM transfer_records WHERE vparam_1 = 'https://h/f'`).Scan(&bytes); err != nil || bytes != 300 {
		t.Errorf("a new record after the migration: %d, %v", bytes, err)
	}
}

// makeOldTables makes the record tables as a service without the speed
// columns made them.
func makeOldTables(t *testing.T, s *store) {
	t.Helper()
	ctx := context.Background()
	for _, stmt := range s.d.schema() {
		for _, name := range []string{"ibytesReceived", "idurationMs"} {
			stmt = strings.Replace(stmt, ",\n  "+quoteIdent(name)+" BIGINT", "", 1)
		}
		if _, err := s.db.ExecContext(ctx, stmt); err != nil {
			t.Fatal(err)
		}
	}
	if have, err := s.columnsOf(ctx, "transfer_records"); err != nil || have["ibytesReceived"] {
		t.Fatalf("the old table has the new column (%v)", err)
	}
}

func nullText(v sql.NullInt64) string {
	if !v.Valid {
		return "-"
	}
	return strconv.FormatInt(v.Int64, 10)
}

func sameJSON(a, b string) bool {
	var x, y any
	return json.Unmarshal([]byte(a), &x) == nil && json.Unmarshal([]byte(b), &y) == nil && reflect.DeepEqual(x, y)
}

func TestSpeedMembersAddedToAnOlderDatabase(t *testing.T) {
	s, err := openSQLite(filepath.Join(t.TempDir(), "old.sqlite"))
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { s.close() })
	checkMigration(t, s)
}

func TestPostgresOlderDatabaseMigrated(t *testing.T) {
	s, err := openPostgres(fixtureCluster(t).schemaDSN(t))
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { s.close() })
	checkMigration(t, s)
}

// A rolling upgrade: while a newer process adds the columns and copies
// 200 000 kept values, an older process goes on storing records, each
// insert allowed to wait at most a second for a lock (the older service's
// batches time out and answer 503 otherwise). A start stopped half-way
// through the copy is continued by the next one.
func TestPostgresMigrationLeavesWritersThrough(t *testing.T) {
	dsn := fixtureCluster(t).schemaDSN(t)
	s := openTestPostgresRaw(t, dsn)
	ctx := context.Background()
	makeOldTables(t, s)
	at := int64(20000 * 86400)
	if err := s.d.(*postgresDialect).ensurePartitions(ctx, s.db, []batchItem{{[]record{{kind: transferKind}}, at}}); err != nil {
		t.Fatal(err)
	}
	const rows = 200000
	if _, err := s.db.ExecContext(ctx, fmt.Sprintf(`INSERT INTO transfer_records
  (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host, extra)
  SELECT %d + i %% 80000, 10003, 1, 1, 206, 'https://h/' || i, 'h', jsonb_build_object('ibytesReceived', i, 'idurationMs', 10)
  FROM generate_series(1, %d) AS i`, at, rows)); err != nil {
		t.Fatal(err)
	}

	// The older process's writes, from a connection of its own.
	old := openTestPostgresRaw(t, dsn)
	done, stopWriter := make(chan struct{}), make(chan struct{})
	var failures []string
	var writes int
	var slowest time.Duration
	go func() {
		defer close(done)
		for n := 0; n < 100000; n++ {
			select {
			case <-stopWriter:
				return
			default:
			}
			started := time.Now()
			err := old.inTx(ctx, func(tx sqlTx) error {
				if _, err := tx.ExecContext(ctx, "SET LOCAL lock_timeout = '1s'"); err != nil {
					return err
				}
				_, err := tx.ExecContext(ctx, `INSERT INTO transfer_records
  (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host) VALUES ($1, 10003, 1, 1, 206, 'https://old/', 'old')`, at+5)
				return err
			})
			if d := time.Since(started); d > slowest {
				slowest = d
			}
			writes++
			if err != nil {
				failures = append(failures, err.Error())
			}
			time.Sleep(10 * time.Millisecond)
		}
	}()

	// A first start stopped during the copy, then a whole one.
	short, cancel := context.WithTimeout(ctx, 1500*time.Millisecond)
	firstErr := s.init(short)
	cancel()
	var left int
	s.db.QueryRow("SELECT count(*) FROM migrations").Scan(&left) //nolint:errcheck
	if err := s.init(ctx); err != nil {
		t.Fatal(err)
	}
	close(stopWriter)
	<-done
	t.Logf("first start: %v (%d copies left); the older process stored %d posts, the slowest in %v", firstErr, left, writes, slowest)
	if len(failures) > 0 {
		t.Errorf("%d of %d posts of the older process failed during the migration, e.g. %s", len(failures), writes, failures[0])
	}
	var copied, waiting int
	if err := s.db.QueryRow(`SELECT count("ibytesReceived"), (SELECT count(*) FROM migrations) FROM transfer_records WHERE vparam_1 <> 'https://old/'`).Scan(&copied, &waiting); err != nil {
		t.Fatal(err)
	}
	if copied != rows || waiting != 0 {
		t.Errorf("%d of %d kept values copied, %d copies not finished", copied, rows, waiting)
	}
}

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
)

// checkMigration makes the record tables as a service without the speed
// columns made them, stores rows the way that service did (the members it
// did not know in "extra"), and starts the current schema on them: the
// columns are added, every row keeps what it had, and the kept values that
// pass the members' checks are copied into the new columns.
func checkMigration(t *testing.T, s *store) {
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

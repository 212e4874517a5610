package main

import (
	"context"
	"database/sql"
	"fmt"
	"strconv"
	"strings"
	"sync"
	"time"

	"github.com/lib/pq"
)

// postgresDialect partitions every record table by day of arrival
// (received_at, seconds since 1970, UTC): one partition per day, made when
// the first record of that day comes (and the next day's ahead of time), so
// old days can be detached or dropped whole.
type postgresDialect struct {
	mu   sync.Mutex
	days map[string]bool // "<table> <day>" partitions known to exist
}

func openPostgres(dsn string) (*store, error) {
	db, err := sql.Open("postgres", dsn)
	if err != nil {
		return nil, err
	}
	db.SetMaxOpenConns(8)
	db.SetConnMaxIdleTime(5 * time.Minute)
	return &store{db: db, reader: db, d: &postgresDialect{days: map[string]bool{}}}, nil
}

func (*postgresDialect) name() string { return "PostgreSQL" }

func (*postgresDialect) rebind(q string) string {
	var b strings.Builder
	n := 0
	for _, c := range q {
		if c == '?' {
			n++
			b.WriteString("$" + strconv.Itoa(n))
			continue
		}
		b.WriteRune(c)
	}
	return b.String()
}

func (*postgresDialect) keptValue(m member) string {
	key := "'" + m.name + "'"
	if m.kind == kindInt {
		// Whole numbers of up to 16 digits: within BIGINT, no cast can fail.
		return fmt.Sprintf("(CASE WHEN jsonb_typeof(extra -> %s) = 'number' AND (extra ->> %s) ~ '^-?[0-9]{1,16}$' "+
			"THEN (extra ->> %s)::bigint END)", key, key, key)
	}
	return fmt.Sprintf("(CASE WHEN jsonb_typeof(extra -> %s) = 'string' THEN extra ->> %s END)", key, key)
}

func (*postgresDialect) schema() []string {
	stmts := append([]string{}, operatorSchema...)
	for _, k := range allKinds {
		stmts = append(stmts, fmt.Sprintf("CREATE TABLE IF NOT EXISTS %s (\n  %s)\nPARTITION BY RANGE (received_at)",
			k.table, tableColumns(k, "JSONB")))
	}
	return stmts
}

func partitionName(table string, day int64) string {
	return fmt.Sprintf("%s_%s", table, time.Unix(day*86400, 0).UTC().Format("20060102"))
}

// ensurePartitions makes the day partitions the items need (and the next
// day's), each in its own short transaction outside the batch's.
func (d *postgresDialect) ensurePartitions(ctx context.Context, db *sql.DB, items []batchItem) error {
	need := map[string][2]any{}
	for _, item := range items {
		for _, r := range item.records {
			day := dayOf(item.receivedAt)
			for _, dd := range []int64{day, day + 1} {
				key := r.kind.table + " " + strconv.FormatInt(dd, 10)
				need[key] = [2]any{r.kind.table, dd}
			}
		}
	}
	for key, v := range need {
		d.mu.Lock()
		known := d.days[key]
		d.mu.Unlock()
		if known {
			continue
		}
		table, day := v[0].(string), v[1].(int64)
		name := partitionName(table, day)
		var existed bool
		if err := db.QueryRowContext(ctx, "SELECT to_regclass($1) IS NOT NULL", name).Scan(&existed); err != nil {
			return err
		}
		stmt := fmt.Sprintf("CREATE TABLE IF NOT EXISTS %s PARTITION OF %s FOR VALUES FROM (%d) TO (%d)",
			name, table, day*86400, (day+1)*86400)
		if !existed {
			// A partition made now is empty (or nearly): its index on the
			// arrival time costs nothing to make, and lets the dashboard
			// read the open hours and the roll-ups read each passed hour
			// without reading the whole day. Partitions made by an older
			// service stay without (an index built on a full partition
			// would hold its writers up).
			stmt = fmt.Sprintf("%s;\nCREATE INDEX IF NOT EXISTS %s_received ON %s (received_at)", stmt, name, name)
		}
		if _, err := db.ExecContext(ctx, stmt); err != nil {
			// Another process may have made it at the same moment.
			var exists bool
			if qerr := db.QueryRowContext(ctx, "SELECT to_regclass($1) IS NOT NULL", partitionName(table, day)).Scan(&exists); qerr != nil || !exists {
				return fmt.Errorf("making the partition %s: %w", partitionName(table, day), err)
			}
		}
		d.mu.Lock()
		d.days[key] = true
		d.mu.Unlock()
	}
	return nil
}

func (d *postgresDialect) write(ctx context.Context, db *sql.DB, items []batchItem) error {
	if err := d.ensurePartitions(ctx, db, items); err != nil {
		return err
	}
	tx, err := db.BeginTx(ctx, nil)
	if err != nil {
		return err
	}
	defer tx.Rollback() //nolint:errcheck // a no-op after Commit
	for _, k := range allKinds {
		var stmt *sql.Stmt
		for _, item := range items {
			for _, r := range item.records {
				if r.kind != k {
					continue
				}
				if stmt == nil {
					if stmt, err = tx.PrepareContext(ctx, pq.CopyIn(k.table, append([]string{"received_at"}, append(k.columnNames(), "extra")...)...)); err != nil {
						return err
					}
				}
				if _, err := stmt.ExecContext(ctx, rowValues(r, item.receivedAt)...); err != nil {
					stmt.Close()
					return err
				}
			}
		}
		if stmt != nil {
			if _, err := stmt.ExecContext(ctx); err != nil {
				stmt.Close()
				return err
			}
			if err := stmt.Close(); err != nil {
				return err
			}
		}
	}
	return tx.Commit()
}

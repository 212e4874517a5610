package main

// Start-up migration of record tables made by an older version of this
// service: a column member the table lacks is added (nullable: the rows
// already stored keep everything they had), and the value of that member is
// copied into the new column from the rows that kept it in "extra" (an older
// service keeps the members it does not know there). The copy takes only
// values that pass the member's own checks; the rest stay in "extra" alone.
//
// Older processes may still be storing records while a newer one starts (a
// rolling upgrade), so nothing here holds a table for long: the column is
// added in a transaction of its own (on PostgreSQL with a short lock
// timeout, tried again when the table is busy), and the copy runs in small
// batches, each its own transaction. The copy's progress is kept in the
// table "migrations" with each batch, so a start that ends half-way is
// continued by the next one, and a copy is never left undone.

import (
	"context"
	"errors"
	"fmt"
	"log"
	"strings"
	"time"

	"github.com/lib/pq"
)

var migrationSchema = `CREATE TABLE IF NOT EXISTS migrations (
  name TEXT PRIMARY KEY,
  part BIGINT NOT NULL,
  position BIGINT NOT NULL)`

// Copy batch sizes: PostgreSQL pages of a day partition, SQLite rows.
const (
	copyBatchPages = 256
	copyBatchRows  = 5000
)

// migrateColumns adds the missing columns of every record table and
// finishes every copy not yet done.
func (s *store) migrateColumns(ctx context.Context) error {
	for _, k := range allKinds {
		have, err := s.columnsOf(ctx, k.table)
		if err != nil {
			return err
		}
		for _, m := range k.members {
			if !m.column || have[m.name] {
				continue
			}
			if m.required {
				// Rows stored before cannot have it: a required member is
				// never added to an existing table.
				return fmt.Errorf("the table %s lacks the required column %s", k.table, m.name)
			}
			if err := s.addColumn(ctx, k.table, m); err != nil {
				return err
			}
		}
	}
	return s.finishCopies(ctx)
}

// columnsOf is the set of a table's column names.
func (s *store) columnsOf(ctx context.Context, table string) (map[string]bool, error) {
	rows, err := s.db.QueryContext(ctx, "SELECT * FROM "+table+" WHERE 1 = 0")
	if err != nil {
		return nil, fmt.Errorf("reading the columns of %s: %w", table, err)
	}
	defer rows.Close()
	names, err := rows.Columns()
	if err != nil {
		return nil, err
	}
	set := map[string]bool{}
	for _, n := range names {
		set[n] = true
	}
	return set, nil
}

func copyName(table string, m member) string { return table + "." + m.name }

// addColumn adds the column and records that its copy is to be done, in
// one short transaction.
func (s *store) addColumn(ctx context.Context, table string, m member) error {
	_, pg := s.d.(*postgresDialect)
	var err error
	for attempt := 1; attempt <= 30; attempt++ {
		err = s.inTx(ctx, func(tx sqlTx) error {
			if pg {
				// Waiting for the lock would queue every writer behind
				// the waiting ALTER: give up quickly and try again.
				if _, err := tx.ExecContext(ctx, "SET LOCAL lock_timeout = '2s'"); err != nil {
					return err
				}
			}
			stmt := fmt.Sprintf("ALTER TABLE %s ADD COLUMN %s %s", table, quoteIdent(m.name), columnType(m, ""))
			if _, err := tx.ExecContext(ctx, stmt); err != nil {
				return err
			}
			_, err := tx.ExecContext(ctx, s.d.rebind("INSERT INTO migrations (name, part, position) VALUES (?, ?, ?)"),
				copyName(table, m), -1, -1)
			return err
		})
		var pqErr *pq.Error
		if err == nil || !errors.As(err, &pqErr) || pqErr.Code != "55P03" { // lock_not_available
			break
		}
		log.Printf("adding the column %s to %s: the table is busy, trying again", m.name, table)
	}
	if err != nil {
		// Another process of the service may have added it at the same moment.
		if have, cerr := s.columnsOf(ctx, table); cerr != nil || !have[m.name] {
			return fmt.Errorf("adding the column %s to %s: %w", m.name, table, err)
		}
	}
	return nil
}

// finishCopies runs every copy recorded in "migrations" to its end.
func (s *store) finishCopies(ctx context.Context) error {
	for _, k := range allKinds {
		for _, m := range k.members {
			var part, position int64
			err := s.db.QueryRowContext(ctx, s.d.rebind("SELECT part, position FROM migrations WHERE name = ?"),
				copyName(k.table, m)).Scan(&part, &position)
			if err != nil {
				if isNoRows(err) {
					continue
				}
				return err
			}
			started := time.Now()
			if err := s.copyKept(ctx, k.table, m, part, position); err != nil {
				return fmt.Errorf("copying %s from the kept members of %s: %w", m.name, k.table, err)
			}
			if err := s.exec(ctx, "DELETE FROM migrations WHERE name = ?", copyName(k.table, m)); err != nil {
				return err
			}
			log.Printf("copied %s of %s from the kept members in %v", m.name, k.table, time.Since(started).Round(time.Millisecond))
		}
	}
	return nil
}

// copyKept copies the member's kept values into its column, batch after
// batch from the recorded position.
func (s *store) copyKept(ctx context.Context, table string, m member, part, position int64) error {
	value := s.d.keptValue(m)
	check := fmt.Sprintf("%s BETWEEN %d AND %d", value, m.min, m.max)
	if m.kind == kindText {
		check = fmt.Sprintf("length(%s) <= %d", value, m.maxLen)
	}
	set := fmt.Sprintf("SET %s = %s WHERE %s IS NULL AND extra IS NOT NULL AND %s", quoteIdent(m.name), value, quoteIdent(m.name), check)
	name := copyName(table, m)
	// One batch and its progress in one transaction. The expressions hold
	// question marks of their own: the statements are not rebound.
	batch := func(update string, nextPart, nextPosition int64) error {
		return s.inTx(ctx, func(tx sqlTx) error {
			if _, err := tx.ExecContext(ctx, update); err != nil {
				return err
			}
			_, err := tx.ExecContext(ctx, s.d.rebind("UPDATE migrations SET part = ?, position = ? WHERE name = ?"), nextPart, nextPosition, name)
			return err
		})
	}
	if _, pg := s.d.(*postgresDialect); !pg {
		for {
			var last int64
			if err := s.db.QueryRowContext(ctx, "SELECT coalesce(max(rowid), 0) FROM "+table).Scan(&last); err != nil {
				return err
			}
			if position >= last {
				return nil
			}
			next := position + copyBatchRows
			if err := batch(fmt.Sprintf("UPDATE %s %s AND rowid > %d AND rowid <= %d", table, set, position, next), 0, next); err != nil {
				return err
			}
			position = next
		}
	}
	// PostgreSQL: day partition after day partition, in ranges of pages.
	// Updated rows may move to the partition's end: the loop follows the
	// partition's size until it has read every page once.
	days, err := s.partitionDays(ctx, table)
	if err != nil {
		return err
	}
	for _, day := range days {
		if day < part {
			continue
		}
		if day > part {
			position = 0
		}
		partition := partitionName(table, day)
		for {
			var pages int64
			if err := s.db.QueryRowContext(ctx, "SELECT pg_relation_size($1) / current_setting('block_size')::bigint", partition).Scan(&pages); err != nil {
				return err
			}
			if position >= pages {
				break
			}
			next := position + copyBatchPages
			update := fmt.Sprintf("UPDATE %s %s AND ctid >= '(%d,0)'::tid AND ctid < '(%d,0)'::tid", partition, set, position, next)
			if err := batch(update, day, next); err != nil {
				return err
			}
			position = next
		}
	}
	return nil
}

// partitionDays are the days of a table's partitions, in order.
func (s *store) partitionDays(ctx context.Context, table string) ([]int64, error) {
	rows, err := s.db.QueryContext(ctx, `SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid
WHERE i.inhparent = to_regclass($1) ORDER BY 1`, table)
	if err != nil {
		return nil, err
	}
	defer rows.Close()
	var days []int64
	for rows.Next() {
		var name string
		if err := rows.Scan(&name); err != nil {
			return nil, err
		}
		at, err := time.Parse("20060102", strings.TrimPrefix(name, table+"_"))
		if err != nil {
			continue // not one of the service's day partitions
		}
		days = append(days, dayOf(at.Unix()))
	}
	return days, rows.Err()
}

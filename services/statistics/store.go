package main

// Storage of records, operator accounts and sessions in an SQL database:
// PostgreSQL when a connection is configured, else an SQLite file. Both keep
// the same tables and columns; PostgreSQL's record tables are partitioned by
// day of arrival and written with COPY, SQLite's are plain tables written
// with prepared inserts. Every write of a batch is one transaction: a record
// is acknowledged only once its transaction has committed.

import (
	"context"
	"database/sql"
	"errors"
	"fmt"
	"strings"
	"time"
)

// batchItem is the records of one post and the second they arrived.
type batchItem struct {
	records    []record
	receivedAt int64
}

type dialect interface {
	// schema returns the statements that create what is missing.
	schema() []string
	// write stores the items in one transaction.
	write(ctx context.Context, db *sql.DB, items []batchItem) error
	// rebind turns "?" placeholders into the database's own.
	rebind(query string) string
	// keptValue is an SQL expression for the member's value in a row's
	// "extra" column: the value when it has the member's kind, else NULL.
	keptValue(m member) string
	name() string
}

type store struct {
	db *sql.DB // writes (and everything on PostgreSQL)
	// reader takes the dashboard's and the sign-in's reads: on SQLite
	// connections of their own, so that a long summary never holds the one
	// connection the ingest writes through (WAL lets readers and the
	// writer run at once). On PostgreSQL the same pool as db.
	reader *sql.DB
	d      dialect
}

func (s *store) init(ctx context.Context) error {
	for _, stmt := range s.d.schema() {
		if _, err := s.db.ExecContext(ctx, stmt); err != nil {
			return fmt.Errorf("creating the schema (%s): %w", firstLine(stmt), err)
		}
	}
	return s.migrateColumns(ctx)
}

func firstLine(s string) string {
	if i := strings.IndexByte(s, '\n'); i >= 0 {
		return s[:i]
	}
	return s
}

func (s *store) write(ctx context.Context, items []batchItem) error {
	return s.d.write(ctx, s.db, items)
}

func (s *store) exec(ctx context.Context, query string, args ...any) error {
	_, err := s.db.ExecContext(ctx, s.d.rebind(query), args...)
	return err
}

// sqlTx is a transaction's statements.
type sqlTx interface {
	ExecContext(ctx context.Context, query string, args ...any) (sql.Result, error)
	QueryRowContext(ctx context.Context, query string, args ...any) *sql.Row
}

func isNoRows(err error) bool { return errors.Is(err, sql.ErrNoRows) }

// inTx runs f in one transaction, committed when f returns nil.
func (s *store) inTx(ctx context.Context, f func(tx sqlTx) error) error {
	tx, err := s.db.BeginTx(ctx, nil)
	if err != nil {
		return err
	}
	defer tx.Rollback() //nolint:errcheck // a no-op after Commit
	if err := f(tx); err != nil {
		return err
	}
	return tx.Commit()
}

func (s *store) query(ctx context.Context, query string, args ...any) (*sql.Rows, error) {
	return s.reader.QueryContext(ctx, s.d.rebind(query), args...)
}

func (s *store) queryRow(ctx context.Context, query string, args ...any) *sql.Row {
	return s.reader.QueryRowContext(ctx, s.d.rebind(query), args...)
}

func (s *store) close() error {
	if s.reader != s.db {
		s.reader.Close()
	}
	return s.db.Close()
}

// columnType is the SQL type of a member's column.
func columnType(m member, jsonType string) string {
	if m.kind == kindInt {
		return "BIGINT"
	}
	return "TEXT"
}

// tableColumns is the column list of a kind's table for CREATE TABLE.
func tableColumns(k *recordKind, jsonType string) string {
	cols := []string{"received_at BIGINT NOT NULL"}
	for _, m := range k.members {
		if m.column {
			c := quoteIdent(m.name) + " " + columnType(m, jsonType)
			if m.required {
				c += " NOT NULL"
			}
			cols = append(cols, c)
		}
	}
	if k == transferKind {
		cols = append(cols, "mirror_host TEXT NOT NULL")
	}
	cols = append(cols, "extra "+jsonType)
	return strings.Join(cols, ",\n  ")
}

// quoteIdent quotes a column name (some members have capitals).
func quoteIdent(name string) string { return `"` + name + `"` }

func quotedColumns(k *recordKind) []string {
	var names []string
	for _, n := range append([]string{"received_at"}, append(k.columnNames(), "extra")...) {
		names = append(names, quoteIdent(n))
	}
	return names
}

// rowValues is one record's values for quotedColumns.
func rowValues(r record, receivedAt int64) []any {
	values := append([]any{receivedAt}, r.row()...)
	if r.extra != nil {
		return append(values, string(r.extra))
	}
	return append(values, nil)
}

// The service's own tables (operators, sessions, unfinished copies), the
// same in both databases.
var operatorSchema = append([]string{
	migrationSchema,
	`CREATE TABLE IF NOT EXISTS operators (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL)`,
	`CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  operator TEXT NOT NULL,
  expires_at BIGINT NOT NULL)`,
}, rollupSchema...)

// dayOf is the day number (days since 1970, UTC) of a second.
func dayOf(second int64) int64 { return second / 86400 }

func nowSeconds() int64 { return time.Now().Unix() }

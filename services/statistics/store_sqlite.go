package main

import (
	"context"
	"database/sql"
	"fmt"
	"log"
	"os"
	"strings"

	_ "github.com/mattn/go-sqlite3"
)

type sqliteDialect struct{}

func openSQLite(path string) (*store, error) {
	// The file holds the operators' password hashes and the session hashes:
	// only its owner reads it. SQLite gives its -wal and -shm files the
	// database file's mode, so the file is made (or narrowed) before SQLite
	// opens it.
	if err := ownerOnly(path); err != nil {
		return nil, err
	}
	// WAL with full synchronisation: a committed batch survives a crash of
	// the process and of the machine.
	db, err := sql.Open("sqlite3", "file:"+path+"?_journal_mode=WAL&_synchronous=FULL&_busy_timeout=10000&_foreign_keys=on")
	if err != nil {
		return nil, err
	}
	db.SetMaxOpenConns(1) // one writer; SQLite serialises writes anyway
	reader, err := sql.Open("sqlite3", "file:"+path+"?_busy_timeout=10000&_query_only=1")
	if err != nil {
		db.Close()
		return nil, err
	}
	reader.SetMaxOpenConns(4)
	return &store{db: db, reader: reader, d: sqliteDialect{}}, nil
}

func ownerOnly(path string) error {
	f, err := os.OpenFile(path, os.O_RDWR|os.O_CREATE, 0o600)
	if err != nil {
		return err
	}
	f.Close()
	for _, name := range []string{path, path + "-wal", path + "-shm"} {
		info, err := os.Stat(name)
		if err != nil {
			continue
		}
		if mode := info.Mode().Perm(); mode&0o077 != 0 {
			if err := os.Chmod(name, mode&^0o077); err != nil {
				return err
			}
			log.Printf("%s was readable by others: now by its owner only", name)
		}
	}
	return nil
}

func (sqliteDialect) name() string { return "SQLite" }

func (sqliteDialect) rebind(q string) string { return q }

func (sqliteDialect) keptValue(m member) string {
	path := `'$."` + m.name + `"'`
	kind := "text"
	if m.kind == kindInt {
		kind = "integer"
	}
	return fmt.Sprintf("(CASE WHEN json_type(extra, %s) = '%s' THEN json_extract(extra, %s) END)", path, kind, path)
}

func (sqliteDialect) schema() []string {
	stmts := append([]string{}, operatorSchema...)
	for _, k := range allKinds {
		stmts = append(stmts,
			fmt.Sprintf("CREATE TABLE IF NOT EXISTS %s (\n  %s)", k.table, tableColumns(k, "TEXT")),
			fmt.Sprintf("CREATE INDEX IF NOT EXISTS %s_received ON %s (received_at)", k.table, k.table))
	}
	return stmts
}

func (sqliteDialect) write(ctx context.Context, db *sql.DB, items []batchItem) error {
	tx, err := db.BeginTx(ctx, nil)
	if err != nil {
		return err
	}
	defer tx.Rollback() //nolint:errcheck // a no-op after Commit
	statements := map[*recordKind]*sql.Stmt{}
	for _, item := range items {
		for _, r := range item.records {
			stmt := statements[r.kind]
			if stmt == nil {
				cols := quotedColumns(r.kind)
				q := fmt.Sprintf("INSERT INTO %s (%s) VALUES (%s)", r.kind.table, strings.Join(cols, ", "),
					strings.TrimSuffix(strings.Repeat("?, ", len(cols)), ", "))
				if stmt, err = tx.PrepareContext(ctx, q); err != nil {
					return err
				}
				defer stmt.Close()
				statements[r.kind] = stmt
			}
			if _, err := stmt.ExecContext(ctx, rowValues(r, item.receivedAt)...); err != nil {
				return err
			}
		}
	}
	return tx.Commit()
}

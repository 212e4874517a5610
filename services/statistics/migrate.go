package main

// Start-up migration of record tables made by an older version of this
// service: a column member the table lacks is added (nullable: the rows
// already stored keep everything they had), and the value of that member is
// copied into the new column from the rows that kept it in "extra" (an older
// service keeps the members it does not know there). The copy takes only
// values that pass the member's own checks; the rest stay in "extra" alone.

import (
	"context"
	"fmt"
)

// migrateColumns adds the missing columns of every record table.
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
	return nil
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

// addColumn adds the column and fills it from "extra" in one transaction:
// a start-up that ends half-way leaves the table as it was.
func (s *store) addColumn(ctx context.Context, table string, m member) error {
	tx, err := s.db.BeginTx(ctx, nil)
	if err != nil {
		return err
	}
	defer tx.Rollback() //nolint:errcheck // a no-op after Commit
	stmt := fmt.Sprintf("ALTER TABLE %s ADD COLUMN %s %s", table, quoteIdent(m.name), columnType(m, ""))
	if _, err := tx.ExecContext(ctx, stmt); err != nil {
		tx.Rollback() //nolint:errcheck
		// Another process of the service may have added it at the same moment.
		if have, cerr := s.columnsOf(ctx, table); cerr != nil || !have[m.name] {
			return fmt.Errorf("adding the column %s to %s: %w", m.name, table, err)
		}
		return nil
	}
	value := s.d.keptValue(m)
	check := fmt.Sprintf("%s BETWEEN %d AND %d", value, m.min, m.max)
	if m.kind == kindText {
		check = fmt.Sprintf("length(%s) <= %d", value, m.maxLen)
	}
	// Not through rebind: the expressions hold question marks of their own.
	update := fmt.Sprintf("UPDATE %s SET %s = %s WHERE extra IS NOT NULL AND %s", table, quoteIdent(m.name), value, check)
	if _, err := tx.ExecContext(ctx, update); err != nil {
		return fmt.Errorf("copying %s from the kept members of %s: %w", m.name, table, err)
	}
	return tx.Commit()
}

package main

// Every stored record as the programs sent it (stored columns and kept
// members together), for scripts such as the demo's summary. The command
// only reads: it makes no table and migrates nothing, and it writes each
// record as it reads it, so a database of any size goes through in little
// memory.

import (
	"bufio"
	"context"
	"encoding/json"
	"flag"
	"io"
	"os"
	"strings"
)

type exported struct {
	Form       string         `json:"form"`
	Table      string         `json:"table"`
	ReceivedAt int64          `json:"received_at"`
	Record     map[string]any `json:"record"`
}

// readRecords reads every record into memory (for tests and small databases).
func readRecords(ctx context.Context, s *store) ([]exported, error) {
	var out []exported
	err := eachRecord(ctx, s, func(e exported) error { out = append(out, e); return nil })
	return out, err
}

// eachRecord hands every stored record to f, table after table.
func eachRecord(ctx context.Context, s *store, f func(exported) error) error {
	for _, k := range allKinds {
		cols := append([]string{"received_at"}, append(k.columnNames(), "extra")...)
		quoted := make([]string, len(cols))
		for i, c := range cols {
			quoted[i] = quoteIdent(c)
		}
		rows, err := s.query(ctx, "SELECT "+strings.Join(quoted, ", ")+" FROM "+k.table+" ORDER BY received_at")
		if err != nil {
			return err
		}
		for rows.Next() {
			values := make([]any, len(cols))
			targets := make([]any, len(cols))
			for i := range values {
				targets[i] = &values[i]
			}
			if err := rows.Scan(targets...); err != nil {
				rows.Close()
				return err
			}
			e := exported{Form: "json", Table: k.table, Record: map[string]any{}}
			if k == eventKind {
				e.Form = "json3"
			}
			for i, c := range cols {
				switch v := values[i].(type) {
				case nil:
				case []byte:
					values[i] = string(v)
				}
				switch {
				case c == "received_at":
					e.ReceivedAt, _ = values[i].(int64)
				case c == "extra":
					if text, ok := values[i].(string); ok {
						json.Unmarshal([]byte(text), &e.Record) //nolint:errcheck // written by this service
					}
				case c == "mirror_host" || values[i] == nil:
				default:
					e.Record[c] = values[i]
				}
			}
			if err := f(e); err != nil {
				rows.Close()
				return err
			}
		}
		rows.Close()
		if err := rows.Err(); err != nil {
			return err
		}
	}
	return nil
}

func dumpRecords(args []string) error {
	fs := flag.NewFlagSet("records", flag.ExitOnError)
	storage := addStorageFlags(fs)
	fs.Parse(args) //nolint:errcheck
	s, err := storage.openForReading()
	if err != nil {
		return err
	}
	defer s.close()
	return writeRecords(context.Background(), s, os.Stdout)
}

// writeRecords writes the records as one JSON array, one record a line.
func writeRecords(ctx context.Context, s *store, w io.Writer) error {
	out := bufio.NewWriter(w)
	enc := json.NewEncoder(out)
	sep := "["
	err := eachRecord(ctx, s, func(e exported) error {
		out.WriteString(sep) //nolint:errcheck // the error stays in the writer
		sep = ","
		return enc.Encode(e)
	})
	if err != nil {
		return err
	}
	if sep == "[" {
		out.WriteString("[") //nolint:errcheck
	}
	out.WriteString("]\n") //nolint:errcheck
	return out.Flush()
}

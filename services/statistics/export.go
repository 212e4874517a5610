package main

// Every stored record as the programs sent it (stored columns and kept
// members together), for scripts such as the demo's summary.

import (
	"context"
	"encoding/json"
	"flag"
	"os"
	"strings"
)

type exported struct {
	Form       string         `json:"form"`
	Table      string         `json:"table"`
	ReceivedAt int64          `json:"received_at"`
	Record     map[string]any `json:"record"`
}

func readRecords(ctx context.Context, s *store) ([]exported, error) {
	var out []exported
	for _, k := range allKinds {
		cols := append([]string{"received_at"}, append(k.columnNames(), "extra")...)
		quoted := make([]string, len(cols))
		for i, c := range cols {
			quoted[i] = quoteIdent(c)
		}
		rows, err := s.query(ctx, "SELECT "+strings.Join(quoted, ", ")+" FROM "+k.table+" ORDER BY received_at")
		if err != nil {
			return nil, err
		}
		for rows.Next() {
			values := make([]any, len(cols))
			targets := make([]any, len(cols))
			for i := range values {
				targets[i] = &values[i]
			}
			if err := rows.Scan(targets...); err != nil {
				rows.Close()
				return nil, err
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
			out = append(out, e)
		}
		rows.Close()
		if err := rows.Err(); err != nil {
			return nil, err
		}
	}
	return out, nil
}

func dumpRecords(args []string) error {
	fs := flag.NewFlagSet("records", flag.ExitOnError)
	storage := addStorageFlags(fs)
	fs.Parse(args) //nolint:errcheck
	ctx := context.Background()
	s, err := storage.open(ctx)
	if err != nil {
		return err
	}
	defer s.close()
	records, err := readRecords(ctx, s)
	if err != nil {
		return err
	}
	if records == nil {
		records = []exported{}
	}
	return json.NewEncoder(os.Stdout).Encode(records)
}

package main

import (
	"strings"
	"testing"

	"./sample"
)

func goodEvent() sample.Object {
	return sample.Event("StartGame", "click", strings.Repeat("a", 32), strings.Repeat("b", 32), 0, 1765000000)
}

func with(o sample.Object, key string, value any) sample.Object {
	c := sample.Object{}
	for k, v := range o {
		c[k] = v
	}
	if value == nil {
		delete(c, key)
	} else {
		c[key] = value
	}
	return c
}

// The schema table: what each body stores, or why it is refused.
func TestSchemaTable(t *testing.T) {
	url := "https://mirror.example:8443/patches/1.0.0.2-to-1.0.0.3.zip"
	transfer := sample.Transfer(url, true, 206, 1765000000)
	action := sample.Action(56008, "1.0.0.3", 1765000000)
	many := make([]sample.Object, 200)
	for i := range many {
		many[i] = transfer
	}
	cases := []struct {
		name   string
		body   string
		tables []string // the table of each stored record; nil: refused
		why    string   // part of the refusal
	}{
		{"launcher event", sample.EventBody(goodEvent()), []string{"launcher_events"}, ""},
		{"action report", sample.ReportBody(action), []string{"action_reports"}, ""},
		{"engine batch", sample.ReportBody(transfer, with(transfer, "iparam_1", 4), transfer),
			[]string{"transfer_records", "transfer_records", "transfer_records"}, ""},
		{"200 engine records", sample.ReportBody(many...), strings.Split(strings.Repeat("transfer_records,", 199)+"transfer_records", ","), ""},
		{"engine record with size and duration", sample.ReportBody(sample.TimedTransfer(url, false, 0, 1765000000, 1<<53, 0)),
			[]string{"transfer_records"}, ""},
		{"negative size", sample.ReportBody(sample.TimedTransfer(url, true, 206, 1765000000, -1, 10)), nil, `"ibytesReceived" is -1, outside`},
		{"size beyond 2^53", sample.ReportBody(sample.TimedTransfer(url, true, 206, 1765000000, 1<<53+1, 10)), nil, "outside"},
		{"fractional duration", strings.Replace(sample.ReportBody(sample.TimedTransfer(url, true, 206, 1, 5, 10)),
			`"idurationMs": 10`, `"idurationMs": 10.5`, 1), nil, `"idurationMs" is not a whole number`},
		{"unknown member kept", sample.EventBody(with(goodEvent(), "new_member", "v")), []string{"launcher_events"}, ""},
		{"compact JSON", `json=[{"iactionid":56001,"ieventTime":1,"iversion":"","idomain":"1","iappid":3}]`, []string{"action_reports"}, ""},
		{"no prefix", `[{"iactionid":56001}]`, nil, "neither"},
		{"form-encoded prefix only", "json3=", nil, "not a JSON array"},
		{"truncated", sample.EventBody(goodEvent())[:300], nil, "not a JSON array"},
		{"empty array", "json=[]", nil, "no record"},
		{"not an object", "json=[1]", nil, "not an object"},
		{"null element", "json=[null]", nil, "not an object"},
		{"201 records", sample.ReportBody(append(many, transfer)...), nil, "more than 200"},
		{"too deep", `json=[{"iactionid":56001,"ieventTime":1,"x":` + strings.Repeat("[", 100) + strings.Repeat("]", 100) + `}]`, nil, "too deep"},
		{"missing required", sample.EventBody(with(goodEvent(), "device_id", nil)), nil, `"device_id" is missing`},
		{"text for number", sample.EventBody(with(goodEvent(), "seq", "7")), nil, `"seq" is not a whole number`},
		{"number for text", sample.EventBody(with(goodEvent(), "comp_id", 5)), nil, `"comp_id" is not text`},
		{"fraction", strings.Replace(sample.ReportBody(action), `"iappid": 3`, `"iappid": 3.5`, 1), nil, "whole number"},
		{"huge number", strings.Replace(sample.ReportBody(action), `"iappid": 3`, `"iappid": 1e400`, 1), nil, "whole number"},
		{"beyond 64 bits", strings.Replace(sample.ReportBody(action), `"iappid": 3`, `"iappid": 99999999999999999999`, 1), nil, "whole number"},
		{"out of range", sample.EventBody(with(goodEvent(), "time_stamp", 1000)), nil, "outside"},
		{"negative time", sample.ReportBody(with(action, "ieventTime", -1)), nil, "outside"},
		{"long text", sample.EventBody(with(goodEvent(), "comp_id", strings.Repeat("x", 65))), nil, "longer than 64"},
		{"long URL", sample.ReportBody(with(transfer, "vparam_1", "http://h/"+strings.Repeat("p", 2048))), nil, "longer than 2048"},
		{"zero character", sample.EventBody(with(goodEvent(), "standby2", "a\x00b")), nil, "zero character"},
		{"zero character in unknown", `json=[{"iactionid":56001,"ieventTime":1,"x":"\u0000"}]`, nil, "zero character"},
		{"unpaired surrogate in unknown", `json=[{"iactionid":56001,"ieventTime":1,"x":"a\ud800b"}]`, nil, "surrogate"},
		{"lone low surrogate in unknown", `json=[{"iactionid":56001,"ieventTime":1,"x":["\udc00"]}]`, nil, "surrogate"},
		{"paired surrogates, an escaped backslash before u kept", `json=[{"iactionid":56001,"ieventTime":1,"x":"\ud83d\ude00 \\ud800"}]`, []string{"action_reports"}, ""},
		{"huge number in unknown", `json=[{"iactionid":56001,"ieventTime":1,"x":{"y":[1e1000000]}}]`, nil, "out of range"},
		{"not UTF-8", "json=[{\"iactionid\":56001,\"ieventTime\":1,\"iversion\":\"\xb0\xe6\"}]", nil, "UTF-8"},
		{"SQL-looking text is only text", sample.ReportBody(with(action, "iversion", "'); DROP TABLE action_reports;--")),
			[]string{"action_reports"}, ""},
		{"trailing garbage", sample.ReportBody(action) + "x", nil, "not a JSON array"},
	}
	for _, c := range cases {
		records, err := parseBody([]byte(c.body))
		if c.tables == nil {
			if err == nil || !strings.Contains(err.Error(), c.why) {
				t.Errorf("%s: refusal %v, want one about %q", c.name, err, c.why)
			}
			continue
		}
		if err != nil {
			t.Errorf("%s: refused: %v", c.name, err)
			continue
		}
		var got []string
		for _, r := range records {
			got = append(got, r.kind.table)
		}
		if strings.Join(got, ",") != strings.Join(c.tables, ",") {
			t.Errorf("%s: stored in %v, want %v", c.name, got, c.tables)
		}
	}
}

// Known members land in their columns; unknown ones and non-empty members
// without a column land in extra; empty ones are not repeated there.
func TestRecordColumnsAndExtra(t *testing.T) {
	o := with(with(goodEvent(), "new_member", "v"), "country", "DE#DE#DE")
	records, err := parseBody([]byte(sample.EventBody(o)))
	if err != nil || len(records) != 1 {
		t.Fatalf("refused: %v", err)
	}
	r := records[0]
	if got := r.values[eventKind.byName["comp_id"]]; got != "StartGame" {
		t.Errorf("comp_id column %v", got)
	}
	if got := r.values[eventKind.byName["seq"]]; got != int64(0) {
		t.Errorf("seq column %v", got)
	}
	if string(r.extra) != `{"country":"DE#DE#DE","lang":"CN","new_member":"v","os_type":"Windows"}` {
		t.Errorf("extra %s", r.extra)
	}
	transfer, err := parseBody([]byte(sample.ReportBody(sample.Transfer("https://m1.example:8443/a/b.zip", false, 404, 1))))
	if err != nil {
		t.Fatal(err)
	}
	row := transfer[0].row()
	if row[len(row)-1] != "m1.example:8443" {
		t.Errorf("mirror host %v", row[len(row)-1])
	}
	// An older engine's record leaves the size and duration columns empty;
	// a newer one's fills them (and keeps nothing in extra).
	if v := transfer[0].values[transferKind.byName["ibytesReceived"]]; v != nil {
		t.Errorf("size of an older engine's record %v", v)
	}
	timed, err := parseBody([]byte(sample.ReportBody(sample.TimedTransfer("https://m1.example/c.zip", true, 206, 1, 5<<30, 1234))))
	if err != nil {
		t.Fatal(err)
	}
	if got := [2]any{timed[0].values[transferKind.byName["ibytesReceived"]], timed[0].values[transferKind.byName["idurationMs"]]}; got != [2]any{int64(5 << 30), int64(1234)} || timed[0].extra != nil {
		t.Errorf("size and duration %v, extra %s", got, timed[0].extra)
	}
}

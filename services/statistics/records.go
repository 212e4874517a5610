package main

// The three record kinds the programs post, their members and the checks each
// member must pass before a record is stored.
//
// A body is "json3=" + a JSON array of launcher event records, or "json=" + a
// JSON array of launcher action reports and/or engine transfer records (an
// element with iactionid 10003 is a transfer record). Every element is checked
// against the table of its kind: a known member must have its kind (text or
// integer) and stay within its length or range; a required member must be
// there. Members the table does not know are kept as they came, in the
// record's "extra" JSON column, so newer clients keep working. One element
// that fails its checks makes the whole body refused: nothing of it is
// written.

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"net/http"
	"net/url"
	"sort"
	"strconv"
	"strings"
	"unicode/utf8"
)

// Limits of one body. The engine posts at most 200 waiting records at once.
const (
	maxBodyBytes   = 128 << 10
	maxBodyRecords = 200
)

type memberKind int

const (
	kindText memberKind = iota
	kindInt
)

// member is one known member of a record kind.
type member struct {
	name     string
	kind     memberKind
	maxLen   int   // text: longest value in bytes
	min, max int64 // integer: allowed range
	required bool
	column   bool // stored in a column of its own; else in "extra" when not empty or zero
}

func text(name string, maxLen int) member { return member{name: name, kind: kindText, maxLen: maxLen} }
func integer(name string, min, max int64) member {
	return member{name: name, kind: kindInt, min: min, max: max}
}
func (m member) col() member { m.column = true; return m }
func (m member) req() member { m.required = true; m.column = true; return m }

// recordKind describes one table: its name and its members in column order.
type recordKind struct {
	table   string
	members []member
	byName  map[string]int
}

func newKind(table string, members ...member) *recordKind {
	k := &recordKind{table: table, members: members, byName: map[string]int{}}
	for i, m := range members {
		k.byName[m.name] = i
	}
	return k
}

const (
	shortText = 64
	freeText  = 512
	urlText   = 2048
	maxTime   = 1 << 40 // seconds since 1970; far beyond any real date, inside every integer type
	maxInt32  = 1<<31 - 1
)

var eventKind = newKind("launcher_events",
	integer("id", 0, maxInt32).req(),
	text("comp_id", shortText).req(),
	text("event_code", shortText).req(),
	text("card_id", shortText).req(),
	text("scene_id", shortText).col(),
	integer("env", -maxInt32, maxInt32).col(),
	text("channel", shortText).col(),
	text("device_id", shortText).req(),
	integer("uin", 0, 1<<53).col(),
	text("log_id", shortText).col(),
	integer("seq", 0, 1<<53).req(),
	text("session_id", shortText).req(),
	integer("session_start_time", 0, maxTime).col(),
	integer("upload_time", 0, maxTime).req(),
	integer("time_stamp", 0, 999).col(),
	text("standby1", freeText).col(),
	text("standby2", freeText).col(),
	text("standby3", freeText), text("standby4", freeText), text("standby5", freeText),
	text("standby6", freeText), text("standby7", freeText), text("standby8", freeText),
	text("standby9", freeText), text("standby10", freeText),
	text("app_version", shortText), text("ip_adress", shortText), text("model", shortText),
	text("hardware_os", shortText), text("os_type", shortText), text("os_version", shortText),
	integer("biz_id", -maxInt32, maxInt32), text("country", shortText), text("sdk_version", shortText),
	text("resource_version", shortText), text("lang", shortText), text("login_openid", shortText),
	text("login_type", shortText), integer("report_count", 0, maxInt32), text("game_session_id", shortText),
	text("friend_session_id", shortText), text("from_page", freeText), text("referrer", freeText),
	integer("server_ts", 0, maxTime), text("cid", shortText), text("ctype", shortText), text("slot", shortText),
	text("trace_id", shortText), text("alg_inter", shortText), text("search_keyword", freeText),
	text("button_state", shortText), text("exp_ids", freeText), text("rel_exp_ids", freeText),
	text("request_id", shortText), integer("immediateReport", 0, 1),
)

var actionKind = newKind("action_reports",
	integer("iactionid", 0, maxInt32).req(),
	integer("iappid", 0, maxInt32).col(),
	text("idomain", shortText).col(),
	integer("ieventTime", 0, maxTime).req(),
	text("iversion", shortText).col(),
)

// The action code of the engine's transfer records.
const transferActionID = 10003

var transferKind = newKind("transfer_records",
	integer("iactionid", 0, maxInt32).req(),
	integer("iappid", 0, maxInt32).col(),
	integer("idomain", -maxInt32, maxInt32).col(),
	integer("ieventTime", 0, maxTime).req(),
	integer("ioptype", 0, maxInt32).col(),
	integer("iparam_1", 0, maxInt32).req(), // 1 succeeded, 4 failed
	integer("iparam_3", 0, 9999).req(),     // HTTP status, 0 when no answer came
	integer("iversion", -maxInt32, maxInt32).col(),
	text("vparam_1", urlText).req(), // the transfer's URL
	integer("vuin", 0, 1<<53).col(),
	// Newer engines: the body bytes this transfer received (only those of
	// this attempt when it continued a file) and how long it took. Absent
	// (NULL) in the records of older engines.
	integer("ibytesReceived", 0, 1<<53).col(),
	integer("idurationMs", 0, 1<<53).col(),
)

var allKinds = []*recordKind{eventKind, actionKind, transferKind}

// record is one checked record, ready to be stored: the values of the
// kind's column members in table order (int64, string or nil when absent)
// and the JSON object of the other members (nil when there are none).
type record struct {
	kind   *recordKind
	values []any
	extra  []byte
}

// checkError is what makes a body refused; its text goes back in the answer.
type checkError struct{ msg string }

func (e *checkError) Error() string { return e.msg }

func refuse(format string, args ...any) error { return &checkError{fmt.Sprintf(format, args...)} }

// tooManyRecords refuses a body of more records than one post may hold:
// answered 413, as a body over the size limit.
type tooManyRecords struct{ limit int }

func (e tooManyRecords) Error() string {
	return fmt.Sprintf("the body holds more than %d records", e.limit)
}

// bodyErrorStatus is the answer to a body parseBody refused.
func bodyErrorStatus(err error) int {
	if errors.As(err, &tooManyRecords{}) {
		return http.StatusRequestEntityTooLarge
	}
	return http.StatusBadRequest
}

// parseBody checks a whole body and returns its records, or the first fault.
func parseBody(body []byte) ([]record, error) {
	if !utf8.Valid(body) {
		return nil, refuse("the body is not UTF-8 text")
	}
	var rest []byte
	events := false
	switch {
	case bytes.HasPrefix(body, []byte("json3=")):
		rest, events = body[len("json3="):], true
	case bytes.HasPrefix(body, []byte("json=")):
		rest = body[len("json="):]
	default:
		return nil, refuse(`the body starts with neither "json3=" nor "json="`)
	}
	elements, err := scanRecords(rest, maxBodyRecords)
	if errors.As(err, &tooManyRecords{}) {
		return nil, err
	}
	if errors.Is(err, errGrammar) {
		return nil, refuse("the body is not a JSON array of objects: %v", err)
	}
	if err != nil {
		return nil, refuse("%v", err)
	}
	if len(elements) == 0 {
		return nil, refuse("the body holds no record")
	}
	records := make([]record, 0, len(elements))
	for i, element := range elements {
		kind := eventKind
		if !events {
			kind = actionKind
			if string(lastValue(element, "iactionid")) == strconv.Itoa(transferActionID) {
				kind = transferKind
			}
		}
		r, err := checkRecord(kind, element)
		if err != nil {
			return nil, refuse("record %d: %v", i, err)
		}
		records = append(records, r)
	}
	return records, nil
}

// lastValue is the text of the member's value (the last one when the name
// repeats, as JSON readers commonly do), nil when there is none.
func lastValue(members []rawMember, name string) []byte {
	var raw []byte
	for _, m := range members {
		if m.name == name {
			raw = m.raw
		}
	}
	return raw
}

func checkRecord(kind *recordKind, element []rawMember) (record, error) {
	r := record{kind: kind, values: make([]any, len(kind.members))}
	var extra map[string]json.RawMessage
	keep := func(name string, raw json.RawMessage) {
		if extra == nil {
			extra = map[string]json.RawMessage{}
		}
		extra[name] = raw
	}
	for _, em := range element {
		name, raw := em.name, json.RawMessage(em.raw)
		i, known := kind.byName[name]
		if !known {
			if err := checkUnknown(raw); err != nil {
				return r, fmt.Errorf("member %q: %v", name, err)
			}
			keep(name, raw)
			continue
		}
		m := kind.members[i]
		value, err := checkMember(m, raw)
		if err != nil {
			return r, err
		}
		if m.column {
			r.values[i] = value
		} else if value != "" && value != int64(0) {
			keep(name, raw)
		}
	}
	for i, m := range kind.members {
		if m.required && r.values[i] == nil {
			return r, fmt.Errorf("member %q is missing", m.name)
		}
	}
	if extra != nil {
		r.extra = objectText(extra)
	}
	return r, nil
}

// objectText writes members (each value already JSON text) as one object,
// names in byte order.
func objectText(members map[string]json.RawMessage) []byte {
	names := make([]string, 0, len(members))
	for name := range members {
		names = append(names, name)
	}
	sort.Strings(names)
	b := []byte{'{'}
	for i, name := range names {
		if i > 0 {
			b = append(b, ',')
		}
		quoted, _ := json.Marshal(name)
		b = append(append(append(b, quoted...), ':'), members[name]...)
	}
	return append(b, '}')
}

// checkUnknown refuses what the JSON column of the database cannot hold,
// so that a member nobody knows cannot make a whole batch fail: a zero
// character, half of a UTF-16 surrogate pair, a number beyond the range of
// a double.
func checkUnknown(raw json.RawMessage) error {
	if bytes.Contains(raw, []byte(`\u0000`)) {
		return errors.New("holds a zero character")
	}
	if !pairedSurrogates(raw) {
		return errors.New("holds an unpaired UTF-16 surrogate")
	}
	dec := json.NewDecoder(bytes.NewReader(raw))
	dec.UseNumber()
	for {
		tok, err := dec.Token()
		if err == io.EOF {
			return nil
		}
		if err != nil {
			return err
		}
		if n, ok := tok.(json.Number); ok {
			if _, err := strconv.ParseFloat(string(n), 64); err != nil {
				return fmt.Errorf("the number %.40s is out of range", n)
			}
		}
	}
}

// pairedSurrogates tells whether every \u escape of a UTF-16 surrogate in
// the JSON text is a high one directly followed by a low one.
func pairedSurrogates(raw []byte) bool {
	surrogate := func(i int) (high, low bool) {
		if i+6 > len(raw) || raw[i] != '\\' || raw[i+1] != 'u' {
			return false, false
		}
		v, err := strconv.ParseUint(string(raw[i+2:i+6]), 16, 16)
		if err != nil {
			return false, false
		}
		return v >= 0xD800 && v < 0xDC00, v >= 0xDC00 && v < 0xE000
	}
	for i := 0; i < len(raw); i++ {
		if raw[i] != '\\' || i+1 >= len(raw) {
			continue
		}
		if raw[i+1] != 'u' {
			i++ // an escaped character, perhaps a backslash
			continue
		}
		high, low := surrogate(i)
		if low {
			return false
		}
		if high {
			if _, nextLow := surrogate(i + 6); !nextLow {
				return false
			}
			i += 11
			continue
		}
		i += 5
	}
	return true
}

func checkMember(m member, raw json.RawMessage) (any, error) {
	switch m.kind {
	case kindText:
		if len(raw) == 0 || raw[0] != '"' {
			return nil, fmt.Errorf("member %q is not text", m.name)
		}
		var s string
		if bytes.IndexByte(raw, '\\') < 0 {
			// No escape: the text between the quotes is the value (the body
			// has already been read as valid JSON).
			s = string(raw[1 : len(raw)-1])
		} else if err := json.Unmarshal(raw, &s); err != nil {
			return nil, fmt.Errorf("member %q: %v", m.name, err)
		}
		if len(s) > m.maxLen {
			return nil, fmt.Errorf("member %q is longer than %d bytes", m.name, m.maxLen)
		}
		if strings.ContainsRune(s, 0) {
			return nil, fmt.Errorf("member %q holds a zero character", m.name)
		}
		return s, nil
	default:
		n, err := strconv.ParseInt(string(raw), 10, 64)
		if err != nil {
			return nil, fmt.Errorf("member %q is not a whole number", m.name)
		}
		if n < m.min || n > m.max {
			return nil, fmt.Errorf("member %q is %d, outside %d to %d", m.name, n, m.min, m.max)
		}
		return n, nil
	}
}

// mirrorHost is the host (and port) of a transfer's URL, for the per-mirror
// views; empty when the URL names none.
func mirrorHost(rawURL string) string {
	u, err := url.Parse(rawURL)
	if err != nil {
		return ""
	}
	return u.Host
}

// columnNames are a kind's stored columns, in table order: the column
// members, then the derived ones.
func (k *recordKind) columnNames() []string {
	var names []string
	for _, m := range k.members {
		if m.column {
			names = append(names, m.name)
		}
	}
	if k == transferKind {
		names = append(names, "mirror_host")
	}
	return names
}

// row is a record's stored values in the order of columnNames.
func (r record) row() []any {
	var row []any
	for i, m := range r.kind.members {
		if m.column {
			row = append(row, r.values[i])
		}
	}
	if r.kind == transferKind {
		row = append(row, mirrorHost(r.values[transferKind.byName["vparam_1"]].(string)))
	}
	return row
}

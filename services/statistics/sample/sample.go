// Package sample builds the bodies the launcher and the engine post, byte for
// byte in their JSON text form (members in byte order of their keys, tabs,
// a space before each closing bracket, "/" written as "\/"), for the
// service's tests and the load benchmark.
package sample

import (
	"fmt"
	"sort"
	"strings"
)

// Object is a record: member name to int, int64 or string.
type Object map[string]any

func escape(s string) string {
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		c := s[i]
		switch c {
		case '"':
			b.WriteString(`\"`)
		case '\\':
			b.WriteString(`\\`)
		case '/':
			b.WriteString(`\/`)
		case '\b':
			b.WriteString(`\b`)
		case '\t':
			b.WriteString(`\t`)
		case '\n':
			b.WriteString(`\n`)
		case '\f':
			b.WriteString(`\f`)
		case '\r':
			b.WriteString(`\r`)
		default:
			if c < 0x20 {
				fmt.Fprintf(&b, `\u%04x`, c)
			} else {
				b.WriteByte(c)
			}
		}
	}
	return b.String()
}

// write appends the value at depth; elements end in ",\n" and the last
// comma of a container becomes a space.
func write(b *strings.Builder, depth int, key *string, v any) {
	b.WriteString(strings.Repeat("\t", depth))
	if key != nil {
		b.WriteString(`"` + escape(*key) + `": `)
	}
	closeContainer := func(bracket string) {
		s := b.String()
		if len(s) >= 2 && s[len(s)-2] == ',' {
			b.Reset()
			b.WriteString(s[:len(s)-2] + " \n")
		}
		b.WriteString(strings.Repeat("\t", depth) + bracket)
	}
	switch x := v.(type) {
	case int:
		fmt.Fprintf(b, "%d", x)
	case int64:
		fmt.Fprintf(b, "%d", x)
	case string:
		b.WriteString(`"` + escape(x) + `"`)
	case Object:
		b.WriteString("{\n")
		keys := make([]string, 0, len(x))
		for k := range x {
			keys = append(keys, k)
		}
		sort.Strings(keys)
		for _, k := range keys {
			k := k
			write(b, depth+1, &k, x[k])
		}
		closeContainer("}")
	case []Object:
		b.WriteString("[\n")
		for _, o := range x {
			write(b, depth+1, nil, o)
		}
		closeContainer("]")
	default:
		panic(fmt.Sprintf("sample: no text form for %T", v))
	}
	b.WriteString(",\n")
}

func text(v any) string {
	var b strings.Builder
	write(&b, 0, nil, v)
	s := b.String()
	return s[:len(s)-2] + " \n"
}

// Text is the JSON text form of one record.
func Text(o Object) string { return text(o) }

// EventBody is the launcher's post of one event record.
func EventBody(o Object) string { return "json3=" + text([]Object{o}) }

// ReportBody is a "json=[...]" post of records as the engine batches them
// (and, with one record, as the launcher sends an action report).
func ReportBody(records ...Object) string {
	texts := make([]string, len(records))
	for i, r := range records {
		texts[i] = Text(r)
	}
	return "json=[" + strings.Join(texts, ",") + "]"
}

// Event is a launcher event record with every member the launcher writes.
func Event(comp, code, device, session string, seq, now int64) Object {
	o := Object{
		"id": 70000, "comp_id": comp, "event_code": code, "scene_id": "10000", "card_id": "TESS_LOGIN_WINDOW",
		"env": 0, "channel": "110", "app_version": "", "device_id": device, "uin": 0, "ip_adress": "", "model": "",
		"hardware_os": "", "os_type": "Windows", "os_version": "", "biz_id": 0, "country": "CN#CN#CN",
		"sdk_version": "", "resource_version": "", "lang": "CN", "login_openid": "", "login_type": "",
		"log_id": fmt.Sprintf("%032x", uint64(seq)*2654435761+uint64(now)), "seq": seq, "report_count": 0,
		"session_id": session, "session_start_time": now, "game_session_id": "", "friend_session_id": "",
		"from_page": "", "referrer": "", "upload_time": now, "server_ts": 0, "time_stamp": int(seq % 1000),
		"immediateReport": 0,
	}
	for i := 1; i <= 10; i++ {
		o[fmt.Sprintf("standby%d", i)] = ""
	}
	for _, k := range []string{"cid", "ctype", "slot", "trace_id", "alg_inter", "search_keyword", "button_state",
		"exp_ids", "rel_exp_ids", "request_id"} {
		o[k] = ""
	}
	return o
}

// Action is a launcher action report.
func Action(code int, version string, now int64) Object {
	return Object{"iactionid": code, "iappid": 3, "idomain": "110", "ieventTime": now, "iversion": version}
}

// Transfer is an engine transfer record.
func Transfer(url string, ok bool, status int, now int64) Object {
	result := 1
	if !ok {
		result = 4
	}
	return Object{"iactionid": 10003, "iappid": 3, "idomain": 110, "ieventTime": now, "ioptype": 10000,
		"iparam_1": result, "iparam_3": status, "iversion": 0, "vparam_1": url, "vuin": 0}
}

// TimedTransfer is an engine transfer record of an engine that also sends
// the bytes the transfer received and its duration in milliseconds.
func TimedTransfer(url string, ok bool, status int, now, bytes, ms int64) Object {
	o := Transfer(url, ok, status, now)
	o["ibytesReceived"] = bytes
	o["idurationMs"] = ms
	return o
}

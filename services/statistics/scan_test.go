package main

import (
	"bytes"
	"encoding/json"
	"math/rand"
	"strings"
	"testing"
	"unicode/utf8"

	"./sample"
)

// reference reads the same shape with the standard library: nil when the
// text is not an array of objects.
func reference(text []byte) []map[string]json.RawMessage {
	var elements []map[string]json.RawMessage
	if json.Unmarshal(text, &elements) != nil {
		return nil
	}
	for _, e := range elements {
		if e == nil {
			return nil
		}
	}
	if elements == nil {
		elements = []map[string]json.RawMessage{}
	}
	return elements
}

// The scanner agrees with the standard library's JSON reader on every text,
// valid or not: the same texts accepted, the same members (the last of a
// repeated name) with the same value texts. The texts are the programs' own
// bodies and thousands of mutations of them.
func TestScannerAgreesWithTheStandardReader(t *testing.T) {
	seeds := []string{
		sample.EventBody(goodEvent())[len("json3="):],
		sample.ReportBody(sample.Transfer("https://m.example/a b/c?d=e", false, 404, 1), sample.Action(56001, "1.0", 2))[len("json="):],
		`[{"a":{"b":[1,-2.5e+3,true,false,null,"x\"y\\z\/\u00e9\ud83d\ude00"]},"a":7,"c":[],"d":{}}]`,
		`[ {} , { "k" : 0 } ]`, `[]`, `[{"x":"\t"}]`,
	}
	alphabet := []byte("{}[]:,\"\\/ -+.0123456789eEtrufalsn\t\nabu\x01\xc3\xa9")
	rng := rand.New(rand.NewSource(1))
	checked := 0
	for _, seed := range seeds {
		for n := 0; n < 3000; n++ {
			text := []byte(seed)
			if n > 0 {
				for k := rng.Intn(3) + 1; k > 0; k-- {
					at := rng.Intn(len(text) + 1)
					switch rng.Intn(4) {
					case 0: // replace a byte
						if at < len(text) {
							text[at] = alphabet[rng.Intn(len(alphabet))]
						}
					case 1: // insert a byte
						text = append(text[:at], append([]byte{alphabet[rng.Intn(len(alphabet))]}, text[at:]...)...)
					case 2: // remove a byte
						if at < len(text) {
							text = append(text[:at], text[at+1:]...)
						}
					default: // cut the text
						text = text[:at]
					}
				}
			}
			if !utf8.Valid(text) {
				continue // the body's UTF-8 check comes first
			}
			checked++
			want := reference(text)
			got, err := scanRecords(text, 1000)
			if (want == nil) != (err != nil) {
				t.Fatalf("%q: scanner error %v, standard reader accepts: %v", text, err, want != nil)
			}
			if err != nil {
				continue
			}
			if len(got) != len(want) {
				t.Fatalf("%q: %d records, want %d", text, len(got), len(want))
			}
			for i, members := range got {
				last := map[string][]byte{}
				for _, m := range members {
					last[m.name] = m.raw
				}
				if len(last) != len(want[i]) {
					t.Fatalf("%q record %d: %d members, want %d", text, i, len(last), len(want[i]))
				}
				for name, raw := range want[i] {
					if !bytes.Equal(last[name], raw) {
						t.Fatalf("%q record %d member %q: %q, want %q", text, i, name, last[name], raw)
					}
				}
			}
		}
	}
	if checked < 10000 {
		t.Fatalf("only %d texts checked", checked)
	}
	if _, err := scanRecords([]byte(strings.Repeat(`[`, 1)+strings.Repeat(`{"a":[`, 80)), 10); err == nil {
		t.Fatal("an unfinished deep text was accepted")
	}
}

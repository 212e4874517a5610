package sample

import "testing"

// The text form the programs write: tabs, byte order, a space before each
// closing bracket, "\/".
func TestTextForm(t *testing.T) {
	got := ReportBody(Object{"b": "x/y", "a": 1})
	want := "json=[{\n\t\"a\": 1,\n\t\"b\": \"x\\/y\" \n} \n]"
	if got != want {
		t.Fatalf("got %q, want %q", got, want)
	}
	if got := EventBody(Object{"a": 1}); got != "json3=[\n\t{\n\t\t\"a\": 1 \n\t} \n] \n" {
		t.Fatalf("event body %q", got)
	}
}

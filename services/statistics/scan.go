package main

// A reader for the one JSON shape the programs post: an array of objects.
// It checks the whole text against the JSON grammar (RFC 8259) and returns
// each object's members in order, every value as its exact JSON text, without
// building maps or decoding what is not needed: a launcher event of 55
// members costs a handful of allocations instead of hundreds. Values nested
// inside a member (only unknown members have them) are checked and kept as
// text. The body has been checked to be UTF-8 before.

import (
	"encoding/json"
	"errors"
	"fmt"
)

type rawMember struct {
	name string
	raw  []byte
}

const maxNesting = 64

var errGrammar = errors.New("not JSON")

type jsonScanner struct {
	b []byte
	i int
}

func (s *jsonScanner) skipSpace() {
	for s.i < len(s.b) {
		switch s.b[s.i] {
		case ' ', '\t', '\n', '\r':
			s.i++
		default:
			return
		}
	}
}

func (s *jsonScanner) peek() byte {
	if s.i < len(s.b) {
		return s.b[s.i]
	}
	return 0
}

func (s *jsonScanner) fail(what string) error {
	return fmt.Errorf("%w: %s at byte %d", errGrammar, what, s.i)
}

func isHex(c byte) bool { return c >= '0' && c <= '9' || c >= 'a' && c <= 'f' || c >= 'A' && c <= 'F' }

// str reads a string; it returns its text with the quotes and whether it
// holds an escape.
func (s *jsonScanner) str() ([]byte, bool, error) {
	start := s.i
	s.i++ // the opening quote
	escaped := false
	for s.i < len(s.b) {
		c := s.b[s.i]
		switch {
		case c == '"':
			s.i++
			return s.b[start:s.i], escaped, nil
		case c < 0x20:
			return nil, false, s.fail("a control character in a string")
		case c == '\\':
			escaped = true
			if s.i+1 >= len(s.b) {
				return nil, false, s.fail("an unfinished escape")
			}
			switch s.b[s.i+1] {
			case '"', '\\', '/', 'b', 'f', 'n', 'r', 't':
				s.i += 2
			case 'u':
				if s.i+6 > len(s.b) || !isHex(s.b[s.i+2]) || !isHex(s.b[s.i+3]) || !isHex(s.b[s.i+4]) || !isHex(s.b[s.i+5]) {
					return nil, false, s.fail("a bad \\u escape")
				}
				s.i += 6
			default:
				return nil, false, s.fail("a bad escape")
			}
		default:
			s.i++
		}
	}
	return nil, false, s.fail("an unfinished string")
}

func (s *jsonScanner) digits() int {
	n := 0
	for s.i < len(s.b) && s.b[s.i] >= '0' && s.b[s.i] <= '9' {
		s.i++
		n++
	}
	return n
}

func (s *jsonScanner) number() error {
	if s.peek() == '-' {
		s.i++
	}
	switch c := s.peek(); {
	case c == '0':
		s.i++
	case c >= '1' && c <= '9':
		s.digits()
	default:
		return s.fail("a bad number")
	}
	if s.peek() == '.' {
		s.i++
		if s.digits() == 0 {
			return s.fail("a bad fraction")
		}
	}
	if c := s.peek(); c == 'e' || c == 'E' {
		s.i++
		if c := s.peek(); c == '+' || c == '-' {
			s.i++
		}
		if s.digits() == 0 {
			return s.fail("a bad exponent")
		}
	}
	return nil
}

func (s *jsonScanner) word(w string) error {
	if len(s.b)-s.i < len(w) || string(s.b[s.i:s.i+len(w)]) != w {
		return s.fail("an unknown word")
	}
	s.i += len(w)
	return nil
}

// value reads one value (at s.i, no space before it) and returns its text.
func (s *jsonScanner) value(depth int) ([]byte, error) {
	start := s.i
	var err error
	switch c := s.peek(); {
	case c == '"':
		_, _, err = s.str()
	case c == '-' || c >= '0' && c <= '9':
		err = s.number()
	case c == 't':
		err = s.word("true")
	case c == 'f':
		err = s.word("false")
	case c == 'n':
		err = s.word("null")
	case c == '{':
		_, err = s.object(depth+1, false)
	case c == '[':
		err = s.array(depth + 1)
	default:
		err = s.fail("no value")
	}
	if err != nil {
		return nil, err
	}
	return s.b[start:s.i], nil
}

func (s *jsonScanner) array(depth int) error {
	if depth > maxNesting {
		return s.fail("too deep")
	}
	s.i++ // [
	s.skipSpace()
	if s.peek() == ']' {
		s.i++
		return nil
	}
	for {
		s.skipSpace()
		if _, err := s.value(depth); err != nil {
			return err
		}
		s.skipSpace()
		switch s.peek() {
		case ',':
			s.i++
		case ']':
			s.i++
			return nil
		default:
			return s.fail("no , or ] after an element")
		}
	}
}

// object reads an object; with keep, it returns its members.
func (s *jsonScanner) object(depth int, keep bool) ([]rawMember, error) {
	if depth > maxNesting {
		return nil, s.fail("too deep")
	}
	s.i++ // {
	s.skipSpace()
	if s.peek() == '}' {
		s.i++
		return nil, nil
	}
	var out []rawMember
	for {
		s.skipSpace()
		if s.peek() != '"' {
			return nil, s.fail("no member name")
		}
		key, escaped, err := s.str()
		if err != nil {
			return nil, err
		}
		s.skipSpace()
		if s.peek() != ':' {
			return nil, s.fail("no : after a member name")
		}
		s.i++
		s.skipSpace()
		raw, err := s.value(depth)
		if err != nil {
			return nil, err
		}
		if keep {
			name := string(key[1 : len(key)-1])
			if escaped {
				if err := json.Unmarshal(key, &name); err != nil {
					return nil, s.fail("a bad member name")
				}
			}
			out = append(out, rawMember{name, raw})
		}
		s.skipSpace()
		switch s.peek() {
		case ',':
			s.i++
		case '}':
			s.i++
			return out, nil
		default:
			return nil, s.fail("no , or } after a member")
		}
	}
}

// scanRecords reads the body's array: the members of each object, at most
// limit objects. An element that is not an object is an error of its own.
func scanRecords(text []byte, limit int) ([][]rawMember, error) {
	s := &jsonScanner{b: text}
	s.skipSpace()
	if s.peek() != '[' {
		return nil, s.fail("no array")
	}
	s.i++
	s.skipSpace()
	var records [][]rawMember
	if s.peek() == ']' {
		s.i++
	} else {
		for {
			s.skipSpace()
			if s.peek() != '{' {
				if _, err := s.value(1); err != nil {
					return nil, err
				}
				return nil, fmt.Errorf("record %d is not an object", len(records))
			}
			if len(records) == limit {
				return nil, tooManyRecords{limit}
			}
			members, err := s.object(1, true)
			if err != nil {
				return nil, err
			}
			records = append(records, members)
			s.skipSpace()
			if s.peek() == ',' {
				s.i++
				continue
			}
			if s.peek() != ']' {
				return nil, s.fail("no , or ] after a record")
			}
			s.i++
			break
		}
	}
	s.skipSpace()
	if s.i != len(s.b) {
		return nil, s.fail("text after the array")
	}
	return records, nil
}

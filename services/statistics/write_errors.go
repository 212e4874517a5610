package main

// Which write failures are the database refusing what it was given (a value
// it cannot take, a constraint, a trigger's refusal): only those leave the
// transaction certainly undone and are worth trying post by post. Every
// other failure (a timeout, a lost connection, a server going down) may
// have come after the commit reached the disk.

import (
	"errors"

	"github.com/lib/pq"
	"github.com/mattn/go-sqlite3"
)

func refusedContent(err error) bool {
	var pqErr *pq.Error
	if errors.As(err, &pqErr) {
		switch pqErr.Code.Class() {
		case "22", // data exception
			"23", // integrity constraint violation
			"P0": // raised by a trigger or function
			return true
		}
		return false
	}
	var liteErr sqlite3.Error
	if errors.As(err, &liteErr) {
		switch liteErr.Code {
		case sqlite3.ErrConstraint, sqlite3.ErrMismatch, sqlite3.ErrTooBig, sqlite3.ErrRange:
			return true
		}
	}
	return false
}

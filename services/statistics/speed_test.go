package main

import (
	"context"
	"fmt"
	"math"
	"strings"
	"testing"

	"./sample"
)

func timedTransfer(url string, ok bool, bytes, ms int64) sample.Object {
	return sample.TimedTransfer(url, ok, 206, 1765000000, bytes, ms)
}

// checkSpeedPercentiles stores transfers with known speeds and reads the
// percentiles per host, over the window and per hour, from the records
// themselves (as for the hours still open; the roll-ups of passed hours
// are held to these in dashboard_test.go).
func checkSpeedPercentiles(t *testing.T, s *store) {
	ctx := context.Background()
	const mib = 1 << 20
	since := int64(20000*86400 + 7*3600) // an hour's first second
	var first, second, before []sample.Object
	// a.example: 1 to 10 MiB/s (the 7 MiB/s one failed half-way), plus what
	// gives no speed: a file under the floor, a 0 ms transfer, an older
	// engine's record without the members.
	for v := int64(1); v <= 10; v++ {
		first = append(first, timedTransfer(fmt.Sprintf("https://a.example/p/%d.zip", v), v != 7, v*mib, 1000))
	}
	first = append(first, timedTransfer("https://a.example/small.ini", true, speedFloorBytes-1, 1),
		timedTransfer("https://a.example/instant.zip", true, 5*mib, 0),
		sample.Transfer("https://a.example/old-engine.zip", true, 206, 1765000000))
	// b.example:8443: 3 MiB/s in the first hour; 2 and 4 MiB/s in the next.
	first = append(first, timedTransfer("https://b.example:8443/x.zip", true, 3*mib, 1000))
	second = append(second, timedTransfer("https://b.example:8443/y.zip", true, 2*mib, 1000),
		timedTransfer("https://b.example:8443/z.zip", true, 4*mib, 1000))
	// c.example: exactly the floor, in 64 ms (1 024 000 bytes/s).
	first = append(first, timedTransfer("https://c.example/floor.bin", true, speedFloorBytes, 64))
	// Nine more hosts with one transfer each: only ten hosts are kept.
	for i := 1; i <= 9; i++ {
		second = append(second, timedTransfer(fmt.Sprintf("https://d%d.example/f.zip", i), true, mib, 1000))
	}
	// Before the window: not counted.
	before = append(before, timedTransfer("https://a.example/early.zip", true, 100*mib, 1000))
	items := []batchItem{}
	for _, group := range []struct {
		records []sample.Object
		at      int64
	}{{before, since - 1}, {first, since + 10}, {second, since + 3600 + 10}} {
		records, err := parseBody([]byte(sample.ReportBody(group.records...)))
		if err != nil {
			t.Fatal(err)
		}
		items = append(items, batchItem{records, group.at})
	}
	if err := s.write(ctx, items); err != nil {
		t.Fatal(err)
	}

	show := func(rows []mirrorSpeed) string {
		var b strings.Builder
		for _, r := range rows {
			fmt.Fprintf(&b, "%s@%d n=%d %.6g/%.6g/%.6g; ", r.Host, r.Start-since, r.Transfers, r.P50, r.P90, r.P99)
		}
		return b.String()
	}
	check := func(name string, got []mirrorSpeed, want []mirrorSpeed) {
		t.Helper()
		ok := len(got) == len(want)
		for i := 0; ok && i < len(want); i++ {
			g, w := got[i], want[i]
			ok = g.Host == w.Host && g.Start == w.Start && g.Transfers == w.Transfers &&
				math.Abs(g.P50-w.P50) < 1e-9 && math.Abs(g.P90-w.P90) < 1e-9 && math.Abs(g.P99-w.P99) < 1e-9
		}
		if !ok {
			t.Errorf("%s on %s:\n got  %s\n want %s", name, s.d.name(), show(got), show(want))
		}
	}
	floor := 1024000.0 / mib
	tail := []mirrorSpeed{{"c.example", since, 1, floor, floor, floor}}
	for i := 1; i <= 7; i++ {
		tail = append(tail, mirrorSpeed{fmt.Sprintf("d%d.example", i), since + 3600, 1, 1, 1, 1})
	}

	window, err := windowSpeeds(ctx, s, since, since, 0)
	if err != nil {
		t.Fatal(err)
	}
	at := func(rows []mirrorSpeed, start int64) []mirrorSpeed {
		out := append([]mirrorSpeed{}, rows...)
		for i := range out {
			out[i].Start = start
		}
		return out
	}
	check("over the window", window, append([]mirrorSpeed{
		{"a.example", since, 10, 5.5, 9.1, 9.91},
		{"b.example:8443", since, 3, 3, 3.8, 3.98},
	}, at(tail, since)...))

	hourly, err := windowSpeeds(ctx, s, since, since, 3600)
	if err != nil {
		t.Fatal(err)
	}
	check("per hour", hourly, append([]mirrorSpeed{
		{"a.example", since, 10, 5.5, 9.1, 9.91},
		{"b.example:8443", since, 1, 3, 3, 3},
		{"b.example:8443", since + 3600, 2, 3, 3.8, 3.98},
	}, tail...))
}

func TestSpeedPercentilesPerMirror(t *testing.T) {
	checkSpeedPercentiles(t, openTestSQLite(t))
}

func TestPostgresPercentilesPerMirror(t *testing.T) {
	checkSpeedPercentiles(t, openTestPostgres(t, fixtureCluster(t).schemaDSN(t)))
}

// percentile of sorted values, interpolated between the two nearest ranks
// (PostgreSQL's percentile_cont): rank f * (n - 1).
func percentile(sorted []float64, f float64) float64 {
	if len(sorted) == 0 {
		return 0
	}
	rank := f * float64(len(sorted)-1)
	lo := int(math.Floor(rank))
	if lo+1 >= len(sorted) {
		return sorted[len(sorted)-1]
	}
	return sorted[lo] + (rank-float64(lo))*(sorted[lo+1]-sorted[lo])
}

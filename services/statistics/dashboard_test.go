package main

import (
	"context"
	"fmt"
	"math"
	"sort"
	"strings"
	"testing"

	"./sample"
)

// "Versions in the field" counts the launcher's version-match reports
// only; clicks and sign-ins carry a version too.
func TestSummaryVersionsCountVersionMatchesOnly(t *testing.T) {
	s := openTestSQLite(t)
	ctx := context.Background()
	body := sample.ReportBody(sample.Action(56008, "1.0.0.3", 1), sample.Action(56008, "1.0.0.3", 1),
		sample.Action(56008, "1.0.0.2", 1), sample.Action(56001, "1.0.0.3", 1), sample.Action(56006, "1.0.0.1", 1),
		sample.Action(56007, "1.0.0.1", 1))
	records, err := parseBody([]byte(body))
	if err != nil {
		t.Fatal(err)
	}
	if err := s.write(ctx, []batchItem{{records, nowSeconds()}}); err != nil {
		t.Fatal(err)
	}
	sum, err := summarize(ctx, s, 1)
	if err != nil {
		t.Fatal(err)
	}
	got := map[string]int64{}
	for _, v := range sum.Versions {
		got[v.Version] = v.Reports
	}
	if len(got) != 2 || got["1.0.0.3"] != 2 || got["1.0.0.2"] != 1 {
		t.Errorf("versions %v, want 1.0.0.3: 2, 1.0.0.2: 1", got)
	}
}

// The summary of passed hours comes from the roll-ups: it equals what the
// records gave, and stays so once the records themselves are gone (a
// view's cost does not grow with them). Speeds of passed hours are within
// 1 % of the exact percentiles; the open hour's are exact.
func TestSummaryReadsRollUpsOfPassedHours(t *testing.T) {
	for _, open := range []func(t *testing.T) *store{openTestSQLite, func(t *testing.T) *store {
		return openTestPostgres(t, fixtureCluster(t).schemaDSN(t))
	}} {
		s := open(t)
		ctx := context.Background()
		now := nowSeconds()
		var items []batchItem
		add := func(at int64, objects ...sample.Object) {
			records, err := parseBody([]byte(sample.ReportBody(objects...)))
			if err != nil {
				t.Fatal(err)
			}
			items = append(items, batchItem{records, at})
		}
		addEvent := func(at int64, session, comp, code string) {
			records, err := parseBody([]byte(sample.EventBody(sample.Event(comp, code, "d", session, 0, 1765000000))))
			if err != nil {
				t.Fatal(err)
			}
			items = append(items, batchItem{records, at})
		}
		var speeds []float64
		// Four passed hours of today or yesterday, and an hour of a
		// whole day before (read from the days' histograms).
		for _, h := range []int64{2, 3, 4, 5, 50} {
			at := now - h*3600
			for i := int64(1); i <= 25; i++ {
				bytes := (i + h) * 100000
				add(at, sample.TimedTransfer(fmt.Sprintf("https://a.example/%d/%d", h, i), i%5 != 0, 206, 1, bytes, 1000))
				speeds = append(speeds, float64(bytes))
			}
			add(at, sample.Transfer("https://b.example/x", false, 503, 1), sample.Action(56008, "1.0.0.3", 1), sample.Action(56001, "1.0.0.3", 1))
			addEvent(at, fmt.Sprintf("s%d", h), "-", "view")
			addEvent(at, fmt.Sprintf("s%d", h), "StartGame", "click")
		}
		add(now, sample.TimedTransfer("https://a.example/now", true, 206, 1, 2<<20, 1000), sample.Action(56008, "1.0.0.2", 1))
		addEvent(now, "s-now", "-", "view")
		if err := s.write(ctx, items); err != nil {
			t.Fatal(err)
		}
		if err := rollUp(ctx, s, now-4*86400, closedBefore(now)); err != nil { // as the dashboard process does
			t.Fatal(err)
		}
		before, err := summarize(ctx, s, 24*5)
		if err != nil {
			t.Fatal(err)
		}
		describe := func(sum *summary) string {
			return fmt.Sprintf("totals %v outcome %v mirrors %v versions %v funnel %v",
				sum.Totals, sum.Outcome, sum.Mirrors, sum.Versions, sum.Funnel)
		}
		want := "totals map[action_reports:11 launcher_events:11 transfer_records:131] "
		if got := describe(before); !strings.HasPrefix(got, want) || !strings.Contains(got, "versions [{1.0.0.3 5} {1.0.0.2 1}]") ||
			!strings.Contains(got, "funnel [{viewed the window 6} {clicked start 5}") || !strings.Contains(got, "{a.example 126 25} {b.example 5 5}") {
			t.Errorf("%s: summary %s", s.d.name(), got)
		}
		speeds = append(speeds, 2<<20)
		sort.Float64s(speeds)
		var days int64
		s.db.QueryRow("SELECT count(*) FROM rollup_days").Scan(&days) //nolint:errcheck
		if days == 0 {
			t.Errorf("%s: no whole day rolled up", s.d.name())
		}
		for _, sp := range before.Speeds {
			if sp.Host != "a.example" {
				continue
			}
			for _, c := range []struct{ got, f float64 }{{sp.P50, 0.5}, {sp.P90, 0.9}, {sp.P99, 0.99}} {
				exact := percentile(speeds, c.f) / bytesPerMiB
				if math.Abs(c.got-exact) > exact*0.01 {
					t.Errorf("%s: p%v %.4f MiB/s, exact %.4f", s.d.name(), c.f*100, c.got, exact)
				}
			}
		}
		// The records of the passed hours go (a dropped partition).
		for _, k := range allKinds {
			if _, err := s.db.Exec(s.d.rebind("DELETE FROM "+k.table+" WHERE received_at < ?"), now-3600); err != nil {
				t.Fatal(err)
			}
		}
		after, err := summarize(ctx, s, 24*5)
		if err != nil {
			t.Fatal(err)
		}
		if describe(after) != describe(before) || fmt.Sprint(after.Speeds) != fmt.Sprint(before.Speeds) {
			t.Errorf("%s: the summary changed with the records of passed hours gone:\n before %s %v\n after  %s %v",
				s.d.name(), describe(before), before.Speeds, describe(after), after.Speeds)
		}
	}
}

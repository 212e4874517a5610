package main

import (
	"context"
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

package main

// Hourly roll-ups for the dashboard, so that what a view costs does not grow
// with the number of stored records. Once an hour has passed (and the
// batches that were in flight at its end have committed), its records are
// summed up once into small tables keyed by the hour: records per table,
// transfers per mirror host, outcome and HTTP status, version-match reports
// per version, launcher sessions per funnel step, and transfer speeds per
// mirror host as a histogram. A summary reads the roll-ups of the hours
// that have passed and the records themselves only for the hour or two
// still open.
//
// What the roll-ups cannot keep exactly, and how the summary counts it:
//   - speed percentiles of passed hours come from the histogram: buckets 2 %
//     wide, each counted at its middle, so a percentile is within 1 % of the
//     exact one (the open hours' speeds are exact);
//   - a launcher session is counted once per hour in which it reached a
//     step, so one that spans the turn of an hour counts in both.
//
// Roll-ups are made by the dashboard process in the background and by a
// summary that finds an hour not yet rolled up. Making one is idempotent
// (each table's key is the hour and its grouping; rows already there are
// kept), so two processes may do it at once. Roll-ups stay when a day's
// partition of records is dropped.

import (
	"context"
	"fmt"
	"log"
	"math"
	"sort"
	"strings"
	"time"
)

const (
	// An hour is rolled up once this long has passed since its end: a post
	// that arrived in it has committed (or failed) by then.
	rollupMargin = 2 * time.Minute
	// Ratio of neighbouring speed buckets' bounds.
	speedBucketRatio = 1.02
)

var rollupSchema = []string{
	`CREATE TABLE IF NOT EXISTS rollup_hours (
  hour BIGINT PRIMARY KEY,
  made_at BIGINT NOT NULL)`,
	`CREATE TABLE IF NOT EXISTS rollup_totals (
  hour BIGINT NOT NULL, tbl TEXT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (hour, tbl))`,
	`CREATE TABLE IF NOT EXISTS rollup_transfers (
  hour BIGINT NOT NULL, host TEXT NOT NULL, finished BIGINT NOT NULL, status BIGINT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (hour, host, finished, status))`,
	`CREATE TABLE IF NOT EXISTS rollup_versions (
  hour BIGINT NOT NULL, version TEXT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (hour, version))`,
	`CREATE TABLE IF NOT EXISTS rollup_funnel (
  hour BIGINT NOT NULL, step BIGINT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (hour, step))`,
	`CREATE TABLE IF NOT EXISTS rollup_speeds (
  hour BIGINT NOT NULL, host TEXT NOT NULL, bucket BIGINT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (hour, host, bucket))`,
	// The speed histogram of whole UTC days, made once each of a day's 24
	// hours is rolled up: a month's view reads 30 of these per host
	// instead of 720.
	`CREATE TABLE IF NOT EXISTS rollup_speed_days (
  day BIGINT NOT NULL, host TEXT NOT NULL, bucket BIGINT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (day, host, bucket))`,
	`CREATE TABLE IF NOT EXISTS rollup_days (
  day BIGINT PRIMARY KEY)`,
}

// closedBefore is the first second of the earliest hour not yet rolled up
// at now: every hour before it has passed, with the margin.
func closedBefore(now int64) int64 {
	return (now - int64(rollupMargin/time.Second)) / 3600 * 3600
}

// speedBucketExpr is the speed bucket of a transfer record: floor(log base
// speedBucketRatio of its speed).
var speedBucketExpr = fmt.Sprintf("CAST(floor(ln(%s) / ln(%g)) AS BIGINT)", speedExpr, speedBucketRatio)

// bucketSpeed is the speed a bucket stands for: its geometric middle.
func bucketSpeed(bucket int64) float64 { return math.Pow(speedBucketRatio, float64(bucket)+0.5) }

// rollUp makes the missing roll-ups of the passed hours in [from, to).
func rollUp(ctx context.Context, s *store, from, to int64) error {
	from = from / 3600 * 3600
	if from >= to {
		return nil
	}
	done := map[int64]bool{}
	rows, err := s.query(ctx, "SELECT hour FROM rollup_hours WHERE hour >= ? AND hour < ?", from, to)
	if err != nil {
		return err
	}
	for rows.Next() {
		var h int64
		if err := rows.Scan(&h); err != nil {
			rows.Close()
			return err
		}
		done[h] = true
	}
	rows.Close()
	if err := rows.Err(); err != nil {
		return err
	}
	// Runs of missing hours within one UTC day each (one transaction and
	// one read of their records each).
	for h := from; h < to; {
		if done[h] {
			h += 3600
			continue
		}
		end := h + 3600
		for end < to && !done[end] && end%86400 != 0 {
			end += 3600
		}
		if err := rollUpSpan(ctx, s, h, end); err != nil {
			return fmt.Errorf("rolling up the hours from %s: %w", time.Unix(h, 0).UTC().Format("2006-01-02 15:04"), err)
		}
		h = end
	}
	return nil
}

// rollUpSpan rolls up the hours [from, to) in one transaction.
func rollUpSpan(ctx context.Context, s *store, from, to int64) error {
	hour := "(received_at / 3600) * 3600"
	window := "received_at >= ? AND received_at < ?"
	ignore := " ON CONFLICT DO NOTHING"
	var statements []string
	for _, k := range allKinds {
		statements = append(statements, fmt.Sprintf(`INSERT INTO rollup_totals (hour, tbl, n)
SELECT %s, '%s', count(*) FROM %s WHERE %s GROUP BY 1`+ignore, hour, k.table, k.table, window))
	}
	statements = append(statements,
		fmt.Sprintf(`INSERT INTO rollup_transfers (hour, host, finished, status, n)
SELECT %s, mirror_host, CASE WHEN iparam_1 = 1 THEN 1 ELSE 0 END, iparam_3, count(*)
FROM transfer_records WHERE %s GROUP BY 1, 2, 3, 4`+ignore, hour, window),
		fmt.Sprintf(`INSERT INTO rollup_versions (hour, version, n)
SELECT %s, iversion, count(*) FROM action_reports
WHERE %s AND iactionid = %d AND iversion IS NOT NULL AND iversion <> '' GROUP BY 1, 2`+ignore, hour, window, versionMatchAction))
	for i, st := range funnelSteps {
		statements = append(statements, fmt.Sprintf(`INSERT INTO rollup_funnel (hour, step, n)
SELECT %s, %d, count(DISTINCT session_id) FROM launcher_events
WHERE %s AND comp_id = '%s' AND event_code = '%s' GROUP BY 1`+ignore, hour, i, window, st.comp, st.code))
	}
	statements = append(statements, fmt.Sprintf(`INSERT INTO rollup_speeds (hour, host, bucket, n)
SELECT %s, mirror_host, %s, count(*) FROM transfer_records WHERE %s AND %s GROUP BY 1, 2, 3`+ignore,
		hour, speedBucketExpr, window, speedWhere))
	day := from / 86400 * 86400
	return s.inTx(ctx, func(tx sqlTx) error {
		for _, stmt := range statements {
			if _, err := tx.ExecContext(ctx, s.d.rebind(stmt), from, to); err != nil {
				return err
			}
		}
		made := nowSeconds()
		for h := from; h < to; h += 3600 {
			if _, err := tx.ExecContext(ctx, s.d.rebind("INSERT INTO rollup_hours (hour, made_at) VALUES (?, ?)"+ignore), h, made); err != nil {
				return err
			}
		}
		// The day's histogram once the day is complete.
		var hours int64
		if err := tx.QueryRowContext(ctx, s.d.rebind("SELECT count(*) FROM rollup_hours WHERE hour >= ? AND hour < ?"),
			day, day+86400).Scan(&hours); err != nil {
			return err
		}
		if hours < 24 {
			return nil
		}
		for _, stmt := range []string{
			`INSERT INTO rollup_speed_days (day, host, bucket, n)
SELECT ?, host, bucket, sum(n) FROM rollup_speeds WHERE hour >= ? AND hour < ? GROUP BY host, bucket` + ignore,
			"INSERT INTO rollup_days (day) VALUES (?)" + ignore,
		} {
			args := []any{day, day, day + 86400}
			if strings.HasPrefix(stmt, "INSERT INTO rollup_days") {
				args = args[:1]
			}
			if _, err := tx.ExecContext(ctx, s.d.rebind(stmt), args...); err != nil {
				return err
			}
		}
		return nil
	})
}

// rollUpLoop keeps the roll-ups of the last 62 days made, every few
// minutes, until ctx ends: the dashboard then finds them ready.
func rollUpLoop(ctx context.Context, s *store) {
	for {
		now := nowSeconds()
		started := time.Now()
		if err := rollUp(ctx, s, now-62*86400, closedBefore(now)); err != nil && ctx.Err() == nil {
			log.Printf("roll-ups: %v", err)
		} else if d := time.Since(started); d > 10*time.Second {
			log.Printf("roll-ups made in %v", d.Round(time.Second))
		}
		select {
		case <-ctx.Done():
			return
		case <-time.After(5 * time.Minute):
		}
	}
}

// weighted is a value counted n times (a bucket's middle, or an exact speed).
type weighted struct {
	v float64
	n int64
}

// weightedPercentile interpolates between the two nearest ranks, rank
// f * (n - 1), as percentile() does over single values.
func weightedPercentile(values []weighted, f float64) float64 {
	sort.Slice(values, func(i, j int) bool { return values[i].v < values[j].v })
	var total int64
	for _, w := range values {
		total += w.n
	}
	if total == 0 {
		return 0
	}
	rank := f * float64(total-1)
	lo := int64(math.Floor(rank))
	at := func(r int64) float64 {
		for _, w := range values {
			if r < w.n {
				return w.v
			}
			r -= w.n
		}
		return values[len(values)-1].v
	}
	a, b := at(lo), at(lo+1)
	if lo+1 >= total {
		b = a
	}
	return a + (rank-float64(lo))*(b-a)
}

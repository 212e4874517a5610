package main

// Download speed per mirror host: the p50, p90 and p99 of bytes / duration
// over the transfer records that carry both (engines that send
// "ibytesReceived" and "idurationMs"), per hour, per day or over a whole
// window.
//
// Only transfers of at least speedFloorBytes count: a file of a few KiB
// takes about as long as the connection's round trips, whatever the mirror's
// bandwidth, so its "speed" measures latency and would drag every
// percentile down on a mirror that serves many small files. Failed
// transfers above the floor count too: a transfer that crawled until it was
// cut off is what a player on that mirror got. A duration of 0 ms (a
// transfer faster than the clock's step) gives no speed and is left out.
//
// PostgreSQL computes the percentiles itself (percentile_cont); on SQLite,
// which has no such function, the speeds are read and the same
// interpolation is done here.

import (
	"context"
	"fmt"
	"math"
	"sort"

	"github.com/lib/pq"
)

const (
	speedFloorBytes = 64 << 10
	bytesPerMiB     = 1 << 20
	// At most this many hosts (those with the most measured transfers).
	speedHostLimit = 10
)

var speedFractions = []float64{0.5, 0.9, 0.99}

// A transfer's speed in bytes per second, and the transfers that have one.
var (
	speedExpr  = `CAST("ibytesReceived" AS DOUBLE PRECISION) * 1000 / "idurationMs"`
	speedWhere = fmt.Sprintf(`"ibytesReceived" >= %d AND "idurationMs" > 0`, speedFloorBytes)
)

// mirrorSpeed is one host's percentiles in one period, in MiB/s.
type mirrorSpeed struct {
	Host      string  `json:"host"`
	Start     int64   `json:"start"` // the period's first second
	Transfers int64   `json:"transfers"`
	P50       float64 `json:"p50"`
	P90       float64 `json:"p90"`
	P99       float64 `json:"p99"`
}

// speedPercentiles reads the records that arrived since the second since,
// per host and period of period seconds (periods aligned to multiples of
// it since 1970, so hours and UTC days), or over the whole window when
// period is 0 (Start is then since). Hosts with the most transfers first,
// periods in order within a host; at most speedHostLimit hosts.
func speedPercentiles(ctx context.Context, s *store, since, period int64) ([]mirrorSpeed, error) {
	start := fmt.Sprintf("%d", since)
	if period > 0 {
		start = fmt.Sprintf("(received_at / %d) * %d", period, period)
	}
	speed := speedExpr
	where := "received_at >= ? AND " + speedWhere
	var out []mirrorSpeed
	var err error
	if _, ok := s.d.(*postgresDialect); ok {
		out, err = speedsInDatabase(ctx, s, fmt.Sprintf(`SELECT mirror_host, %s, count(*),
  percentile_cont(ARRAY[0.5, 0.9, 0.99]) WITHIN GROUP (ORDER BY %s)
FROM transfer_records WHERE %s GROUP BY 1, 2`, start, speed, where), since)
	} else {
		out, err = speedsHere(ctx, s, fmt.Sprintf(`SELECT mirror_host, %s, %s FROM transfer_records WHERE %s`,
			start, speed, where), since)
	}
	if err != nil {
		return nil, err
	}
	return topHosts(out), nil
}

func speedsInDatabase(ctx context.Context, s *store, query string, since int64) ([]mirrorSpeed, error) {
	rows, err := s.query(ctx, query, since)
	if err != nil {
		return nil, err
	}
	defer rows.Close()
	var out []mirrorSpeed
	for rows.Next() {
		var m mirrorSpeed
		var p []float64
		if err := rows.Scan(&m.Host, &m.Start, &m.Transfers, pq.Array(&p)); err != nil {
			return nil, err
		}
		if len(p) != len(speedFractions) {
			return nil, fmt.Errorf("the database gave %d percentiles", len(p))
		}
		m.P50, m.P90, m.P99 = p[0]/bytesPerMiB, p[1]/bytesPerMiB, p[2]/bytesPerMiB
		out = append(out, m)
	}
	return out, rows.Err()
}

func speedsHere(ctx context.Context, s *store, query string, since int64) ([]mirrorSpeed, error) {
	rows, err := s.query(ctx, query, since)
	if err != nil {
		return nil, err
	}
	defer rows.Close()
	type key struct {
		host  string
		start int64
	}
	speeds := map[key][]float64{}
	for rows.Next() {
		var k key
		var v float64
		if err := rows.Scan(&k.host, &k.start, &v); err != nil {
			return nil, err
		}
		speeds[k] = append(speeds[k], v)
	}
	if err := rows.Err(); err != nil {
		return nil, err
	}
	out := make([]mirrorSpeed, 0, len(speeds))
	for k, v := range speeds {
		sort.Float64s(v)
		out = append(out, mirrorSpeed{Host: k.host, Start: k.start, Transfers: int64(len(v)),
			P50: percentile(v, 0.5) / bytesPerMiB, P90: percentile(v, 0.9) / bytesPerMiB, P99: percentile(v, 0.99) / bytesPerMiB})
	}
	return out, nil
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

// topHosts keeps the speedHostLimit hosts with the most transfers (ties by
// name) and orders the rows by host rank, then by period.
func topHosts(rows []mirrorSpeed) []mirrorSpeed {
	total := map[string]int64{}
	for _, r := range rows {
		total[r.Host] += r.Transfers
	}
	hosts := make([]string, 0, len(total))
	for h := range total {
		hosts = append(hosts, h)
	}
	sort.Slice(hosts, func(i, j int) bool {
		if total[hosts[i]] != total[hosts[j]] {
			return total[hosts[i]] > total[hosts[j]]
		}
		return hosts[i] < hosts[j]
	})
	if len(hosts) > speedHostLimit {
		hosts = hosts[:speedHostLimit]
	}
	rank := map[string]int{}
	for i, h := range hosts {
		rank[h] = i + 1
	}
	kept := rows[:0]
	for _, r := range rows {
		if rank[r.Host] > 0 {
			kept = append(kept, r)
		}
	}
	sort.Slice(kept, func(i, j int) bool {
		if rank[kept[i].Host] != rank[kept[j].Host] {
			return rank[kept[i].Host] < rank[kept[j].Host]
		}
		return kept[i].Start < kept[j].Start
	})
	return kept
}

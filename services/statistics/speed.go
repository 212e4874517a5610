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
// The percentiles are interpolated between the two nearest ranks (as
// PostgreSQL's percentile_cont), here in the service, over the exact speeds
// of the hours still open and the roll-ups' histograms of the hours passed
// (windowSpeeds in dashboard.go, rollup.go).

import (
	"fmt"
	"sort"
)

const (
	speedFloorBytes = 64 << 10
	bytesPerMiB     = 1 << 20
	// At most this many hosts (those with the most measured transfers).
	speedHostLimit = 10
)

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

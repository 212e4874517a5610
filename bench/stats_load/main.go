// stats_load posts a mix of the three statistics bodies (launcher events,
// action reports, engine batches of 21 transfer records) from many
// connections to a statistics service on this machine, bounded in time and
// in posts, and reports what was acknowledged and how fast it was answered.
//
//	stats_load -url http://127.0.0.1:8480/tessaria -connections 64 -seconds 60 [-max-posts N]
//	stats_load -url ... -bad        the bad-input run: every post must be refused
//	stats_load -url ... -addresses 127.0.0.2,127.0.0.3   spread the connections over source addresses
//	stats_load -url ... -interval 100ms                  a pause after each post of a connection
//
// The last line is JSON: posts, records_acked, answers by status, latency
// percentiles in milliseconds, records per second.
package main

import (
	"bytes"
	"context"
	"encoding/json"
	"flag"
	"fmt"
	"io"
	"math/rand"
	"net"
	"net/http"
	"net/url"
	"os"
	"sort"
	"strings"
	"sync"
	"time"

	"../../services/statistics/sample"
)

type post struct {
	body    string
	records int
}

// realistic: what a player sends in a day, as docs/statistics.md estimates
// it: per 9 posts, 7 launcher events, 1 action report and 1 engine batch of
// 21 transfer records (29 records, about 3.2 per post); mirrors, outcomes,
// versions and funnel steps vary.
func realistic(rng *rand.Rand, worker, n int) post {
	now := time.Now().Unix()
	// a player's session lasts about 12 posts of its connection; fewer
	// sessions reach each further step of the funnel
	device := fmt.Sprintf("%016x%016x", worker, n/12)
	switch k := rng.Intn(9); {
	case k < 7:
		steps := [][2]string{{"-", "view"}, {"-", "view"}, {"-", "view"}, {"HomePage", "click"}, {"StartGame", "click"},
			{"StartGame", "click"}, {"StartGame", "request"}, {"StartGame", "request"}, {"StartGame", "success"}}
		s := steps[rng.Intn(len(steps))]
		if s[0] == "StartGame" && n%12 < 4 { // a session that left early
			s = [2]string{"-", "view"}
		}
		return post{sample.EventBody(sample.Event(s[0], s[1], device, device, int64(worker)<<32|int64(n), now)), 1}
	case k < 8:
		versions := []string{"1.0.0.3", "1.0.0.3", "1.0.0.2", "1.0.0.1"}
		return post{sample.ReportBody(sample.Action(56008, versions[rng.Intn(len(versions))], now)), 1}
	default:
		records := make([]sample.Object, 21)
		for i := range records {
			m := rng.Intn(3)
			host := []string{"mirror-a.example", "mirror-b.example", "mirror-c.example:8443"}[m]
			ok := rng.Intn(100) >= 3
			status := 206
			if !ok {
				status = []int{404, 503, 0}[rng.Intn(3)]
			}
			// patches of 16 KiB to 64 MiB at about 12, 5 or 1.5 MiB/s per mirror
			bytes := int64(16<<10) << rng.Intn(13)
			perSecond := []float64{12, 5, 1.5}[m] * (0.4 + 1.2*rng.Float64()) * (1 << 20)
			ms := int64(float64(bytes)*1000/perSecond) + 1
			records[i] = sample.TimedTransfer(fmt.Sprintf("https://%s/patches/%d/%d/%d.zip", host, worker, n, i), ok, status, now, bytes, ms)
		}
		return post{sample.ReportBody(records...), 21}
	}
}

// bad: bodies that must all be refused and write nothing.
func badBodies() []string {
	good := sample.ReportBody(sample.Transfer("https://m.example/a.zip", true, 200, 1))
	event := sample.EventBody(sample.Event("StartGame", "click", "d", "s", 1, 1))
	return []string{
		"json=[{\"iactionid\": 10003,,}]",
		good[:len(good)/2],
		event[:len(event)-40],
		strings.Replace(good, `"iparam_3": 200`, `"iparam_3": 1e999`, 1),
		strings.Replace(good, `"iparam_3": 200`, `"iparam_3": 123456789012345678901234567890`, 1),
		"json=[" + strings.Repeat(good[6:len(good)-1]+",", 1<<20/len(good)) + good[6:],
		strings.Repeat("x", 1<<20),
		`json=[{"iactionid": 10003); DROP TABLE transfer_records; --}]`,
		strings.Replace(good, `"iparam_1": 1`, `"iparam_1": "1 OR 1=1"`, 1),
		strings.Replace(good, `"vparam_1": "`, "\"vparam_1\": \"\xff\xfe\xb0\xe6", 1),
		"json3=" + string([]byte{0xc3, 0x28}),
		"json3=[]",
		"",
	}
}

func main() {
	target := flag.String("url", "", "the ingest URL")
	connections := flag.Int("connections", 64, "connections posting at once")
	seconds := flag.Float64("seconds", 60, "how long to post")
	maxPosts := flag.Int("max-posts", 5000000, "posts at most")
	bad := flag.Bool("bad", false, "post only bodies that must be refused")
	addresses := flag.String("addresses", "", "comma-separated local source addresses, one per connection in turn")
	interval := flag.Duration("interval", 0, "pause between two posts of one connection")
	flag.Parse()
	if *target == "" {
		flag.Usage()
		os.Exit(2)
	}
	if _, err := url.Parse(*target); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	var sources []string
	if *addresses != "" {
		sources = strings.Split(*addresses, ",")
	}
	badList := badBodies()
	// The bodies are made before the clock starts (a pool per connection,
	// used in turn), so the generator's own work takes little of the cores
	// it shares with the service.
	const poolSize = 256
	pools := make([][]post, *connections)
	for w := range pools {
		rng := rand.New(rand.NewSource(int64(w) + 1))
		for n := 0; n < poolSize; n++ {
			pools[w] = append(pools[w], realistic(rng, w, n))
		}
	}

	var mu sync.Mutex
	statuses := map[int]int{}
	var latencies []time.Duration
	posts, acked := 0, 0
	bySource := map[string][2]int{} // source address: posts, answered 200

	var remaining = int64(*maxPosts)
	var wg sync.WaitGroup
	start := time.Now()
	deadline := start.Add(time.Duration(*seconds * float64(time.Second)))
	for w := 0; w < *connections; w++ {
		wg.Add(1)
		go func(w int) {
			defer wg.Done()
			dialer := &net.Dialer{Timeout: 5 * time.Second}
			source := ""
			if len(sources) > 0 {
				source = sources[w%len(sources)]
				dialer.LocalAddr = &net.TCPAddr{IP: net.ParseIP(source)}
			}
			client := &http.Client{Timeout: 20 * time.Second, Transport: &http.Transport{
				DialContext: dialer.DialContext, MaxIdleConnsPerHost: 1, DisableCompression: true}}
			for n := 0; time.Now().Before(deadline); n++ {
				mu.Lock()
				if remaining <= 0 {
					mu.Unlock()
					return
				}
				remaining--
				mu.Unlock()
				var p post
				if *bad {
					p = post{badList[n%len(badList)], 0}
				} else {
					p = pools[w][n%poolSize]
				}
				began := time.Now()
				req, _ := http.NewRequestWithContext(context.Background(), "POST", *target, bytes.NewBufferString(p.body))
				resp, err := client.Do(req)
				status := -1
				if err == nil {
					io.Copy(io.Discard, resp.Body) //nolint:errcheck
					resp.Body.Close()
					status = resp.StatusCode
				}
				took := time.Since(began)
				mu.Lock()
				posts++
				statuses[status]++
				latencies = append(latencies, took)
				if status == 200 {
					acked += p.records
				}
				s := bySource[source]
				s[0]++
				if status == 200 {
					s[1]++
				}
				bySource[source] = s
				mu.Unlock()
				if *interval > 0 {
					time.Sleep(*interval)
				}
			}
		}(w)
	}
	wg.Wait()
	elapsed := time.Since(start).Seconds()
	sort.Slice(latencies, func(i, j int) bool { return latencies[i] < latencies[j] })
	pct := func(p float64) float64 {
		if len(latencies) == 0 {
			return 0
		}
		return float64(latencies[int(p*float64(len(latencies)-1))].Microseconds()) / 1000
	}
	byStatus := map[string]int{}
	for s, n := range statuses {
		byStatus[fmt.Sprint(s)] = n
	}
	sourceReport := map[string][2]int{}
	for s, v := range bySource {
		if s != "" {
			sourceReport[s] = v
		}
	}
	out, _ := json.Marshal(map[string]any{
		"seconds": elapsed, "posts": posts, "records_acked": acked, "statuses": byStatus,
		"p50_ms": pct(0.50), "p99_ms": pct(0.99), "max_ms": pct(1), "records_per_s": float64(acked) / elapsed,
		"posts_per_s": float64(posts) / elapsed, "by_source": sourceReport,
	})
	fmt.Println(string(out))
}

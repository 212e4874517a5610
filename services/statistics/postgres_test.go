package main

import (
	"context"
	"fmt"
	"os"
	"path/filepath"
	"syscall"
	"testing"
	"time"

	"./sample"
)

// Batches go in with COPY into the partition of their day of arrival; the
// members without a column are queryable JSON.
func TestPostgresPartitionsAndCopy(t *testing.T) {
	s := openTestPostgres(t, fixtureCluster(t).schemaDSN(t))
	ctx := context.Background()
	parse := func(body string) []record {
		r, err := parseBody([]byte(body))
		if err != nil {
			t.Fatal(err)
		}
		return r
	}
	day1 := int64(20000 * 86400)
	items := []batchItem{
		{parse(sample.ReportBody(sample.Transfer("https://a.example/1", true, 200, 1), sample.Transfer("https://b.example/2", false, 404, 1))), day1 + 10},
		{parse(sample.EventBody(with(goodEvent(), "new_member", "kept"))), day1 + 86400 + 5},
		{parse(sample.ReportBody(sample.Action(56008, "1.0.0.3", 1))), day1 + 86399},
		// what a JSON column takes at its edges: a surrogate pair, a number near a double's limit
		{parse(`json=[{"iactionid":56001,"ieventTime":1,"x":{"y":["\ud83d\ude00", 1e300]}}]`), day1 + 20},
	}
	if err := s.write(ctx, items); err != nil {
		t.Fatal(err)
	}
	counts := map[string]int64{}
	for _, table := range []string{"transfer_records_20241004", "launcher_events_20241005", "action_reports_20241004", "launcher_events_20241006"} {
		var n int64
		if err := s.db.QueryRow("SELECT count(*) FROM " + table).Scan(&n); err != nil {
			t.Fatalf("partition %s: %v", table, err)
		}
		counts[table] = n
	}
	want := map[string]int64{"transfer_records_20241004": 2, "launcher_events_20241005": 1, "action_reports_20241004": 2, "launcher_events_20241006": 0}
	for table, n := range want {
		if counts[table] != n {
			t.Errorf("%s holds %d rows, want %d", table, counts[table], n)
		}
	}
	var kept, host string
	if err := s.db.QueryRow("SELECT extra->>'new_member' FROM launcher_events").Scan(&kept); err != nil || kept != "kept" {
		t.Errorf("extra member %q: %v", kept, err)
	}
	if err := s.db.QueryRow("SELECT mirror_host FROM transfer_records WHERE iparam_3 = 404").Scan(&host); err != nil || host != "b.example" {
		t.Errorf("mirror host %q: %v", host, err)
	}
	sum, err := summarize(ctx, s, 1)
	if err != nil {
		t.Fatalf("the summary on PostgreSQL: %v", err)
	}
	if sum.Database != "PostgreSQL" {
		t.Errorf("summary of %s", sum.Database)
	}
}

// The service is killed (SIGKILL) in the middle of a load and started again:
// every post it answered 200 is in the database, and no record twice.
func TestServiceKilledUnderLoadLosesNothingAcknowledged(t *testing.T) {
	bin := needEnv(t, "TESSARIA_STATS_BIN")
	cluster := fixtureCluster(t)
	dsn := cluster.schemaDSN(t)
	port := freePort(t)
	env := []string{"PGPASSWORD=" + cluster.password}
	args := []string{"serve", "--postgres", dsn, "--ingest", fmt.Sprintf("127.0.0.1:%d", port), "--rate", "0"}
	log := filepath.Join(t.TempDir(), "service.log")
	service := startProc(t, port, log, env, bin, args...)
	load := startLoader(fmt.Sprintf("http://127.0.0.1:%d%s", port, ingestPath), 8, 5)
	time.Sleep(1500 * time.Millisecond)
	service.stop(syscall.SIGKILL)
	time.Sleep(300 * time.Millisecond)
	restarted := time.Now()
	service = startProc(t, port, log, env, bin, args...)
	time.Sleep(1500 * time.Millisecond)
	load.finish()
	if !service.stop(syscall.SIGTERM) {
		t.Error("the service did not end within 20 s of SIGTERM")
	}
	s := openTestPostgres(t, dsn)
	load.check(t, s)
	if load.ackedSince(restarted) == 0 || len(load.acked) < 100 {
		t.Fatalf("too little was acknowledged to tell (%d records, %d posts after the restart)", len(load.acked), load.ackedSince(restarted))
	}
	t.Logf("%d records acknowledged, %d posts not", len(load.acked), load.failures)
}

// PostgreSQL stops (fast shutdown) in the middle of a load and starts again:
// every post answered 200 is in the database, none twice (a batch whose
// commit met the shutdown is not written again post by post), and the
// service takes posts again once the database is back.
func TestDatabaseRestartUnderLoadLosesNothingAcknowledged(t *testing.T) {
	bin := needEnv(t, "TESSARIA_STATS_BIN")
	// The server's user (postgres, when the tests run as root) must reach the folder.
	folder, err := os.MkdirTemp("", "stats-pg-")
	if err != nil {
		t.Fatal(err)
	}
	t.Cleanup(func() { os.RemoveAll(folder) })
	os.Chmod(folder, 0o755) //nolint:errcheck
	pgPort := freePort(t)
	db := startCluster(t, folder, pgPort)
	cluster := clusterAt(t, folder, pgPort)
	port := freePort(t)
	service := startProc(t, port, filepath.Join(folder, "service.log"), []string{"PGPASSWORD=" + cluster.password}, bin,
		"serve", "--postgres", cluster.dsn, "--ingest", fmt.Sprintf("127.0.0.1:%d", port), "--rate", "0")
	load := startLoader(fmt.Sprintf("http://127.0.0.1:%d%s", port, ingestPath), 8, 5)
	time.Sleep(1500 * time.Millisecond)
	if !db.stop(syscall.SIGINT) {
		t.Fatal("PostgreSQL did not stop")
	}
	time.Sleep(500 * time.Millisecond)
	db = startCluster(t, folder, pgPort)
	back := time.Now()
	time.Sleep(2 * time.Second)
	load.finish()
	service.stop(syscall.SIGTERM)
	os.Setenv("PGPASSWORD", cluster.password)
	s := openTestPostgres(t, cluster.dsn)
	load.check(t, s)
	if load.ackedSince(back) == 0 {
		t.Fatal("no post was stored after the database came back")
	}
	if load.failures == 0 {
		t.Error("no post was refused while the database was down: the outage did not happen")
	}
	t.Logf("%d records acknowledged, %d posts not stored", len(load.acked), load.failures)
	db.stop(syscall.SIGINT)
}

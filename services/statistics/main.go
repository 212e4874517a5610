// tessaria-stats: the operator's statistics service. It takes the usage
// records the launcher and the engine post, checks them, stores them in
// PostgreSQL (or an SQLite file when no database is configured) and shows
// them to signed-in operators on a dashboard.
//
//	tessaria-stats serve [storage] --ingest ADDR [--operator ADDR --tls-cert F --tls-key F] ...
//	tessaria-stats add-operator [storage] NAME      (the password is read from standard input;
//	                                                 a new password ends the operator's sessions)
//	tessaria-stats remove-operator [storage] NAME   (the account and its sessions)
//	tessaria-stats end-sessions [storage] NAME|--all
//	tessaria-stats records [storage]                (every stored record as JSON, for scripts)
//
// storage: --postgres "host=… port=… dbname=… user=…" (the password from
// PGPASSWORD or the password file PGPASSFILE), else --sqlite FILE.
package main

import (
	"bufio"
	"context"
	"crypto/tls"
	"errors"
	"flag"
	"fmt"
	"log"
	"net"
	"net/http"
	"os"
	"os/signal"
	"path/filepath"
	"strings"
	"syscall"
	"time"
)

func usage() {
	fmt.Fprintln(os.Stderr, "usage: tessaria-stats serve|add-operator|remove-operator|end-sessions|records [options]  (-h after the command for its options)")
	os.Exit(2)
}

func main() {
	log.SetFlags(log.LstdFlags | log.LUTC)
	if len(os.Args) < 2 {
		usage()
	}
	var err error
	switch os.Args[1] {
	case "serve":
		err = serve(os.Args[2:])
	case "add-operator":
		err = addOperator(os.Args[2:])
	case "remove-operator":
		err = removeOperator(os.Args[2:])
	case "end-sessions":
		err = endSessions(os.Args[2:])
	case "records":
		err = dumpRecords(os.Args[2:])
	default:
		usage()
	}
	if err != nil {
		log.Fatal(err)
	}
}

type storageFlags struct{ postgres, sqlite *string }

func addStorageFlags(fs *flag.FlagSet) storageFlags {
	return storageFlags{
		postgres: fs.String("postgres", "", "PostgreSQL connection string (key=value form)"),
		sqlite:   fs.String("sqlite", "", "SQLite database file, used when --postgres is not given"),
	}
}

func (f storageFlags) open(ctx context.Context) (*store, error) {
	var s *store
	var err error
	switch {
	case *f.postgres != "":
		s, err = openPostgres(*f.postgres)
	case *f.sqlite != "":
		s, err = openSQLite(*f.sqlite)
	default:
		return nil, errors.New("give --postgres or --sqlite")
	}
	if err != nil {
		return nil, err
	}
	// The database may still be starting: try for a while.
	deadline := time.Now().Add(30 * time.Second)
	for {
		err = s.init(ctx)
		if err == nil || time.Now().After(deadline) {
			break
		}
		time.Sleep(500 * time.Millisecond)
	}
	if err != nil {
		s.close()
		return nil, err
	}
	return s, nil
}

// openForReading opens the storage as it is: no table made, nothing
// migrated, and an SQLite file that does not exist is not made.
func (f storageFlags) openForReading() (*store, error) {
	switch {
	case *f.postgres != "":
		return openPostgres(*f.postgres)
	case *f.sqlite != "":
		if _, err := os.Stat(*f.sqlite); err != nil {
			return nil, err
		}
		return openSQLite(*f.sqlite)
	default:
		return nil, errors.New("give --postgres or --sqlite")
	}
}

func serve(args []string) error {
	fs := flag.NewFlagSet("serve", flag.ExitOnError)
	storage := addStorageFlags(fs)
	ingestAddr := fs.String("ingest", "127.0.0.1:8480", "address of the ingest endpoint (POST /tessaria)")
	ingestTLS := fs.Bool("ingest-tls", false, "serve the ingest endpoint over HTTPS too (with --tls-cert)")
	operatorAddr := fs.String("operator", "", "address of the operator's HTTPS dashboard (none when empty)")
	cert := fs.String("tls-cert", "", "certificate (PEM) of the HTTPS listeners")
	key := fs.String("tls-key", "", "private key (PEM) of the HTTPS listeners")
	chartJS := fs.String("chart-js", "", "the charting library's browser build (default: chart.umd.js beside the program)")
	rate := fs.Float64("rate", 50, "posts per second allowed per client address (0: no limit)")
	burst := fs.Float64("burst", 200, "posts an address may send at once before the rate applies")
	trusted := fs.String("trusted-proxy", "", "comma-separated proxy addresses whose X-Real-IP names the client")
	sessionHours := fs.Float64("session-hours", 8, "hours an operator's session lasts")
	metricsAddr := fs.String("metrics", "", "address of /metrics (Prometheus text format) and /healthz (none when empty; /healthz is on the ingest listener too)")
	fs.Parse(args) //nolint:errcheck // ExitOnError

	if *operatorAddr != "" && (*cert == "" || *key == "") {
		return errors.New("the operator's dashboard is served over HTTPS only: give --tls-cert and --tls-key")
	}
	if *ingestTLS && (*cert == "" || *key == "") {
		return errors.New("--ingest-tls serves the ingest endpoint over HTTPS: give --tls-cert and --tls-key")
	}
	ctx := context.Background()
	s, err := storage.open(ctx)
	if err != nil {
		return err
	}
	defer s.close()

	var proxies []string
	for _, p := range strings.Split(*trusted, ",") {
		if p = strings.TrimSpace(p); p != "" {
			proxies = append(proxies, p)
		}
	}
	var limiter *addressLimiter
	if *rate > 0 {
		limiter = newAddressLimiter(*rate, *burst, proxies)
	}
	in := newIngester(s, limiter)
	var tlsConfig *tls.Config
	if *cert != "" {
		pair, err := tls.LoadX509KeyPair(*cert, *key)
		if err != nil {
			return err
		}
		tlsConfig = &tls.Config{Certificates: []tls.Certificate{pair}, MinVersion: tls.VersionTLS12}
	}

	var servers []*http.Server
	errs := make(chan error, 3)
	listen := func(addr string, h http.Handler, useTLS bool, what string) error {
		ln, err := net.Listen("tcp", addr)
		if err != nil {
			return err
		}
		srv := &http.Server{Handler: h, ReadHeaderTimeout: 10 * time.Second, ReadTimeout: 30 * time.Second,
			WriteTimeout: 30 * time.Second, IdleTimeout: 120 * time.Second, MaxHeaderBytes: 16 << 10,
			ErrorLog: log.New(serverLog{in.logs, what}, what+": ", 0)}
		if useTLS {
			srv.TLSConfig = tlsConfig
			ln = tls.NewListener(ln, tlsConfig)
		}
		servers = append(servers, srv)
		scheme := "http"
		if useTLS {
			scheme = "https"
		}
		log.Printf("%s on %s://%s (%s storage)", what, scheme, ln.Addr(), s.d.name())
		go func() { errs <- srv.Serve(ln) }()
		return nil
	}
	if err := listen(*ingestAddr, in, *ingestTLS, "ingest"); err != nil {
		return err
	}
	if *operatorAddr != "" {
		program, _ := os.Executable()
		if *chartJS == "" {
			*chartJS = filepath.Join(filepath.Dir(program), "chart.umd.js")
		}
		if _, err := os.Stat(*chartJS); err != nil {
			return fmt.Errorf("the charting library: %w", err)
		}
		ops := newOperators(s, time.Duration(*sessionHours*float64(time.Hour)))
		ops.clients = newClientResolver(proxies)
		ops.metrics = in.metrics
		rollups, stopRollups := context.WithCancel(ctx)
		defer stopRollups()
		go rollUpLoop(rollups, s)
		if err := listen(*operatorAddr, operatorHandler(ops, *chartJS), true, "operator dashboard"); err != nil {
			return err
		}
	}

	if *metricsAddr != "" {
		if err := listen(*metricsAddr, monitoringHandler(in), false, "metrics"); err != nil {
			return err
		}
	}

	stop := make(chan os.Signal, 1)
	signal.Notify(stop, syscall.SIGTERM, syscall.SIGINT)
	select {
	case sig := <-stop:
		log.Printf("%v: finishing the posts in progress", sig)
	case err := <-errs:
		log.Printf("a listener ended: %v", err)
	}
	shutdown, cancel := context.WithTimeout(ctx, 15*time.Second)
	defer cancel()
	for _, srv := range servers {
		srv.Shutdown(shutdown) //nolint:errcheck
	}
	in.stop()
	log.Printf("stopped: %d records stored, %d bodies refused, %d posts not stored", in.accepted.Load(), in.refused.Load(), in.failed.Load())
	return nil
}

func addOperator(args []string) error {
	fs := flag.NewFlagSet("add-operator", flag.ExitOnError)
	storage := addStorageFlags(fs)
	fs.Parse(args) //nolint:errcheck
	if fs.NArg() != 1 {
		return errors.New("usage: tessaria-stats add-operator [storage] NAME  (the password on standard input)")
	}
	line, err := bufio.NewReader(os.Stdin).ReadString('\n')
	if err != nil && line == "" {
		return errors.New("no password on standard input")
	}
	password := strings.TrimRight(line, "\r\n")
	ctx := context.Background()
	s, err := storage.open(ctx)
	if err != nil {
		return err
	}
	defer s.close()
	if err := newOperators(s, 0).add(ctx, fs.Arg(0), password); err != nil {
		return err
	}
	fmt.Printf("operator %s saved\n", fs.Arg(0))
	return nil
}

// operatorCommand opens the storage for a command on one operator name.
func operatorCommand(command string, args []string, allowAll bool) (*store, string, error) {
	fs := flag.NewFlagSet(command, flag.ExitOnError)
	storage := addStorageFlags(fs)
	all := false
	if allowAll {
		fs.BoolVar(&all, "all", false, "every operator")
	}
	fs.Parse(args) //nolint:errcheck
	if all && fs.NArg() == 0 {
		s, err := storage.open(context.Background())
		return s, "", err
	}
	if fs.NArg() != 1 || all {
		return nil, "", fmt.Errorf("usage: tessaria-stats %s [storage] NAME", command)
	}
	s, err := storage.open(context.Background())
	return s, fs.Arg(0), err
}

func removeOperator(args []string) error {
	s, name, err := operatorCommand("remove-operator", args, false)
	if err != nil {
		return err
	}
	defer s.close()
	if err := newOperators(s, 0).remove(context.Background(), name); err != nil {
		return err
	}
	fmt.Printf("operator %s removed, with its sessions\n", name)
	return nil
}

func endSessions(args []string) error {
	s, name, err := operatorCommand("end-sessions", args, true)
	if err != nil {
		return err
	}
	defer s.close()
	n, err := newOperators(s, 0).endSessions(context.Background(), name)
	if err != nil {
		return err
	}
	fmt.Printf("%d sessions ended\n", n)
	return nil
}

# Sourced by the service's test and benchmark scripts: a throwaway PostgreSQL 15 cluster from
# the Debian package's binaries, owned by an unprivileged user when run as root (the server
# refuses to run as root), with a random password, listening on 127.0.0.1 only, with the stock
# max_connections (100) unless the options given say otherwise.
#   pg_cluster_start DIR [extra server options]  → sets PG_PORT and PG_PASSWORD
#   pg_cluster_stop DIR
PG_BIN=/usr/lib/postgresql/15/bin
PG_USER=""

pg_as_owner() {
    if [ -n "$PG_USER" ]; then runuser -u "$PG_USER" -- "$@"; else "$@"; fi
}

pg_cluster_start() {
    local dir=$1; shift
    [ -x "$PG_BIN/initdb" ] || { echo "no PostgreSQL 15 binaries in $PG_BIN (package postgresql)"; return 1; }
    if [ "$(id -u)" -eq 0 ]; then
        PG_USER=nobody
        id postgres >/dev/null 2>&1 && PG_USER=postgres
    fi
    mkdir -p "$dir/data" "$dir/socket"
    chmod 755 "$dir"
    [ -n "$PG_USER" ] && chown "$PG_USER" "$dir/data" "$dir/socket"
    PG_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '+/=')
    local pwfile="$dir/pwfile"
    printf '%s\n' "$PG_PASSWORD" >"$pwfile"
    chmod 644 "$pwfile"
    PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    pg_as_owner "$PG_BIN/initdb" -D "$dir/data" -U vostrel --pwfile="$pwfile" -A scram-sha-256 \
        -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || { rm -f "$pwfile"; cat "$dir/initdb.log"; return 1; }
    rm -f "$pwfile"
    pg_as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 30 \
        -o "-p $PG_PORT -k $dir/socket -c listen_addresses=127.0.0.1 $*" \
        start >/dev/null || { cat "$dir/data/server.log"; return 1; }
    PGPASSWORD="$PG_PASSWORD" "$PG_BIN/createdb" -h 127.0.0.1 -p "$PG_PORT" -U vostrel vostrel
}

pg_cluster_stop() {
    local dir=$1
    if [ -f "$dir/data/postmaster.pid" ]; then
        pg_as_owner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
    fi
}

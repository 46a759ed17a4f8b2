#!/bin/sh
# clickhouse.sh start|stop [DIRECTORY [1|2]]: two servers of Debian's package as two shards of the cluster
# kiv_test, on loopback, with all that they write in DIRECTORY (build/clickhouse unless told). `start`
# prints NAME=VALUE lines: the URL of each shard as the user who may do all and as the one who may
# only read, and the process ids. With 1 or 2 behind DIRECTORY it is about that server alone.
set -eu
cd "$(dirname "$0")/.."

usage() {
  echo "usage: clickhouse.sh start|stop [DIRECTORY [1|2]]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 3 ] || usage
action=$1
directory=${2:-build/clickhouse}
servers=${3:-1 2}
first_port=${KIV_CLICKHOUSE_PORT:-28120}

http_port() { echo $((first_port + $1)); }
tcp_port() { echo $((first_port + 10 + $1)); }
pid_file() { echo "$directory/server$1/pid"; }

# One that has ended may wait for a parent that asks for its status.
is_running() {
  [ -s "$(pid_file "$1")" ] || return 1
  case $(sed 's/.*) //; s/ .*//' "/proc/$(cat "$(pid_file "$1")")/stat" 2>/dev/null) in
    '' | Z | X) return 1 ;;
  esac
}

shard() {
  echo "<shard><internal_replication>true</internal_replication><replica><host>127.0.0.1</host>\
<port>$(tcp_port "$1")</port><user>kiv</user><password>all: 100%</password></replica></shard>"
}

user() {  # NAME PASSWORD PROFILE
  echo "<$1><password>$2</password><networks><ip>127.0.0.1</ip></networks><profile>$3</profile>\
<quota>default</quota></$1>"
}

# The root element is the one that every release knows.
write_config() {
  home=$directory/server$1
  mkdir -p "$home/data" "$home/tmp" "$home/files" "$home/schemas"
  home=$(cd "$home" && pwd)
  cat >"$home/config.xml" <<CONFIG
<?xml version="1.0"?>
<yandex>
  <logger><level>warning</level><log>$home/server.log</log><errorlog>$home/errors.log</errorlog></logger>
  <http_port>$(http_port "$1")</http_port>
  <tcp_port>$(tcp_port "$1")</tcp_port>
  <listen_host>127.0.0.1</listen_host>
  <max_connections>200</max_connections>
  <keep_alive_timeout>10</keep_alive_timeout>
  <uncompressed_cache_size>0</uncompressed_cache_size>
  <mark_cache_size>268435456</mark_cache_size>
  <path>$home/data/</path>
  <tmp_path>$home/tmp/</tmp_path>
  <user_files_path>$home/files/</user_files_path>
  <format_schema_path>$home/schemas/</format_schema_path>
  <users_config>users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <mlock_executable>false</mlock_executable>
  <merge_tree><old_parts_lifetime>20</old_parts_lifetime></merge_tree>
  <compression><case><min_part_size>0</min_part_size><min_part_size_ratio>0</min_part_size_ratio>
    <method>zstd</method></case></compression>
  <remote_servers><kiv_test>$(shard 1)$(shard 2)</kiv_test></remote_servers>
</yandex>
CONFIG
  cat >"$home/users.xml" <<USERS
<?xml version="1.0"?>
<yandex>
  <profiles><default><max_memory_usage>2000000000</max_memory_usage></default>
    <readonly><readonly>1</readonly></readonly></profiles>
  <quotas><default><interval><duration>3600</duration><queries>0</queries><errors>0</errors>
    <result_rows>0</result_rows><read_rows>0</read_rows><execution_time>0</execution_time>
    </interval></default></quotas>
  <users>$(user default "nobody's" readonly)$(user kiv "all: 100%" default)$(user reader reader readonly)</users>
</yandex>
USERS
}

# The servers end with the shell's session if told to listen to it; setsid keeps them apart.
launch() {
  home=$(cd "$directory/server$1" && pwd)
  (cd "$home" && exec setsid "$(command -v clickhouse-server || echo /usr/sbin/clickhouse-server)" --config-file="$home/config.xml" \
    >"$home/out" 2>&1 </dev/null) &
  echo $! >"$home/pid"
}

answers() {
  python3 - "$(http_port "$1")" <<'PING' 2>/dev/null
import sys, urllib.request
urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/ping", timeout=1).read()
PING
}

wait_for() {
  tries=0
  until answers "$1"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! is_running "$1"; then
      echo "clickhouse: server $1 does not answer" >&2
      tail -n 5 "$directory/server$1/out" "$directory/server$1/errors.log" >&2 || true
      exit 1
    fi
    sleep 0.1
  done
}

start() {
  for n in $servers; do
    is_running "$n" && continue
    ! answers "$n" || { echo "clickhouse: another server has the port $(http_port "$n")" >&2; exit 1; }
    write_config "$n"
    launch "$n"
  done
  for n in $servers; do
    wait_for "$n"
    echo "SHARD$n=clickhouse://kiv:all%3A%20100%25@127.0.0.1:$(http_port "$n")/kiv?cluster=kiv_test"
    echo "READER$n=clickhouse://reader:reader@127.0.0.1:$(http_port "$n")/kiv?cluster=kiv_test"
    echo "PID$n=$(cat "$(pid_file "$n")")"
  done
}

stop() {
  for n in $servers; do
    is_running "$n" || continue
    kill "$(cat "$(pid_file "$n")")"
  done
  for n in $servers; do
    tries=0
    while is_running "$n"; do
      tries=$((tries + 1))
      [ $tries -lt 100 ] || kill -9 "$(cat "$(pid_file "$n")")" 2>/dev/null || true
      [ $tries -lt 150 ] || { echo "clickhouse: server $n does not end" >&2; exit 1; }
      sleep 0.1
    done
    rm -f "$(pid_file "$n")"
  done
  [ "$servers" != "1 2" ] || rm -rf "$directory/server1" "$directory/server2"
  rmdir "$directory" 2>/dev/null || true
}

case $action in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac

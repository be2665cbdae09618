#!/usr/bin/env bash
# One whole collect run of brisvane-cli.exe under Wine against the host's
# market-sim on loopback: the CSV file must be byte for byte the expected one,
# and the summary line as on Linux (the catalog's wave dashes included: both
# editions write them as 81 60). Over
# HTTPS the simulator's certificate is trusted through CaFile only: a run with
# another certificate as CaFile must reach nothing; over HTTP, neither must a
# host name that does not resolve.
# Usage: cli_run.sh <brisvane-cli.exe> <market-sim> <tests/e2e folder> http|https <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
cli=$1 sim=$2 e2e=$3 scheme=$4 wine=$6
export WINEPREFIX=$5

. "$(dirname "$0")/host_sim.sh"

tls=()
[ "$scheme" = https ] && tls=(--tls-dir "$work/tls")
start_sim "$sim" --catalog "$e2e/catalog" "${tls[@]}"
# Wine's TLS refuses a server addressed by IP literal; the certificate names
# localhost too.
[ "$scheme" = https ] && base=${base/127.0.0.1/localhost}

expected=$e2e/expected/all-categories-4.csv

# The Windows program sees this machine's files on drive Z:.
collect() {
  status=0
  "$wine" "$cli" collect --data-dir "Z:$work/data" --out "Z:$work/out" --count 4 \
    >"$work/cli.out" 2>"$work/cli.err" || status=$?
  # Without a console the text comes as UTF-8 after a byte-order mark.
  tr -d '\r' <"$work/cli.err" | sed '1s/^\xEF\xBB\xBF//' >"$work/cli.lines"
}

if [ "$scheme" = https ]; then
  if ! openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=localhost \
    -keyout "$work/other-key.pem" -out "$work/other.pem" 2>"$work/openssl.err"; then
    cat "$work/openssl.err" >&2
    echo "openssl could not make the other certificate" >&2
    exit 1
  fi
  write_service "$work/data" "$work/other.pem"
  collect
  if [ "$status" -ne 3 ]; then
    echo "with another certificate as CaFile: exit $status, expected 3 (site unreachable)" >&2
    cat "$work/cli.lines" >&2
    exit 1
  fi
else
  # A host name that never resolves: the run ends as site unreachable and
  # names the cause and the address.
  real_base=$base
  base=http://no-such-host.invalid
  write_service "$work/data"
  collect
  base=$real_base
  if [ "$status" -ne 3 ] || ! grep -q '^原因: http://no-such-host.invalid/.* から応答がありませんでした（名前解決の失敗（DNS）' "$work/cli.lines"; then
    echo "with a host name that does not resolve: exit $status, expected 3 and the DNS cause" >&2
    cat "$work/cli.lines" >&2
    exit 1
  fi
fi

ca=
[ "$scheme" = https ] && ca=$work/tls/sim-cert.pem
write_service "$work/data" "$ca"
collect
if [ "$status" -ne 0 ]; then
  echo "brisvane-cli.exe exited with $status" >&2
  cat "$work/cli.lines" >&2
  exit 1
fi
if ! cmp "$work/out.csv" "$expected"; then
  echo "the CSV file differs from the expected one" >&2
  exit 1
fi
# The Linux line, word for word.
want="Z:$work/out.csv に 4件 出力しました（リクエスト 5回、再試行 0回、取得できなかった商品 0件、\
削除済みの商品 0件、保存できなかった画像 0枚、応答なし 0回、HTTPエラー 0回、「?」に置き換えた文字 2字）。"
got=$(grep ' 出力しました（' "$work/cli.lines" | tail -n 1)
if [ "$got" != "$want" ]; then
  echo "summary line: '$got', expected '$want'" >&2
  exit 1
fi
# The run's log: UTF-8 after a byte-order mark, every line ended by CR LF,
# the summary last.
log=$work/out.log
if [ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" != efbbbf ]; then
  echo "the log does not start with a byte-order mark" >&2
  exit 1
fi
if [ "$(grep -c $'\r$' "$log")" != "$(wc -l <"$log")" ]; then
  echo "a line of the log does not end with CR LF" >&2
  exit 1
fi
if [ "$(tail -n 1 "$log" | tr -d '\r')" != "${want%。--encoding utf-8 で残せます。}" ]; then
  echo "the log's last line is not the summary: '$(tail -n 1 "$log")'" >&2
  exit 1
fi
echo "$scheme run: CSV, summary and log as on Linux"

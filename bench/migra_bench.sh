#!/usr/bin/env bash
# Benchmark of "cadastros-admin migra": moves a large SQLite catalogue to a
# PostgreSQL database of its own (cad_bench_migra) and prints the time; the
# command itself checks the row counts and checksums of every table.
#
#   CADASTROS_PG="$(scripts/postgres.sh)" bench/migra_bench.sh [/tmp/cad_bench/produtos_1000000.db]
#   CADASTROS_PG="$(scripts/postgres.sh)" bench/migra_bench.sh demo [PRODUTOS]
#
# The source is copied first and never written; the copy is brought to this
# build's schema version with "atualiza". "demo" makes (once) a demonstration
# shop of PRODUTOS products (100,000 by default) with its record of changes
# filled by the demo's own writes, and moves that: the history goes too and
# the command checks it like every other table.
set -euo pipefail
cd "$(dirname "$0")/.."
ADMIN=build/tools/admin/cadastros-admin
TRABALHO=/tmp/cad_bench_migra
if [ "${1:-}" = demo ]; then
  N="${2:-100000}"
  DEMO=/tmp/cad_bench/demo_$N
  if [ ! -f "$DEMO/dados/cadastros.db" ]; then
    rm -rf "$DEMO"
    mkdir -p /tmp/cad_bench
    "$ADMIN" demo --pasta "$DEMO" --produtos "$N" --semente 7 >/dev/null
  fi
  ORIGEM="$DEMO/dados/cadastros.db"
else
  ORIGEM="${1:-/tmp/cad_bench/produtos_1000000.db}"
fi
[ -f "$ORIGEM" ] || { echo "Origem não encontrada: $ORIGEM (gere com bench_busca_produtos)" >&2; exit 1; }
[ -n "${CADASTROS_PG:-}" ] || { echo "Defina CADASTROS_PG (scripts/postgres.sh)" >&2; exit 1; }

# Connection settings without the password, which goes in PGPASSWORD.
PG=""
for par in $CADASTROS_PG; do
  case "$par" in
    password=*) export PGPASSWORD="${par#password=}" ;;
    dbname=*) ;;
    *) PG="$PG $par" ;;
  esac
done
PG="${PG# } dbname=cad_bench_migra"

mkdir -p "$TRABALHO"
rm -f "$TRABALHO"/produtos.db*
cp "$ORIGEM" "$TRABALHO/produtos.db"
"$ADMIN" atualiza --sqlite "$TRABALHO/produtos.db"
psql -X -q "${PG/dbname=cad_bench_migra/dbname=postgres}" -c "drop database if exists cad_bench_migra"
echo "Origem: $ORIGEM ($(du -h "$TRABALHO/produtos.db" | cut -f1))"
INICIO=$(date +%s.%N)
/usr/bin/time -f "migra: CPU do programa %U s + %S s; memória máxima: %M KB" \
  "$ADMIN" migra --sqlite "$TRABALHO/produtos.db" --pg "$PG" &
MIGRA=$!
# The server process of its connection: its CPU time, so the figure can be
# read apart from what other work on the machine took.
CPU_SERVIDOR=""
while kill -0 "$MIGRA" 2>/dev/null; do
  for pid in $(psql -X -tA "${PG/dbname=cad_bench_migra/dbname=postgres}" -c \
      "select pid from pg_stat_activity where datname = 'cad_bench_migra' and application_name = 'cadastros'" 2>/dev/null); do
    t=$(ps -o times= -p "$pid" 2>/dev/null | tr -d ' ') && [ -n "$t" ] && CPU_SERVIDOR=$t
  done
  sleep 2
done
wait "$MIGRA"
FIM=$(date +%s.%N)
printf 'migra: %.1f s de relógio; CPU do servidor PostgreSQL ~%s s; carga da máquina: %s\n' \
  "$(echo "$FIM - $INICIO" | bc)" "${CPU_SERVIDOR:-?}" "$(cut -d' ' -f1-3 /proc/loadavg)"
psql -X -tA "$PG" -c "select 'produtos no destino: ' || count(*) from produtos"
psql -X -tA "$PG" -c "select 'registros de alterações no destino: ' || count(*) from auditoria"

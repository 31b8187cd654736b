#!/usr/bin/env bash
# Benchmark of "cadastros-admin migra": moves a large SQLite catalogue to a
# PostgreSQL database of its own (cad_bench_migra) and prints the time; the
# command itself checks the row counts and checksums of every table.
#
#   CADASTROS_PG="$(scripts/postgres.sh)" bench/migra_bench.sh [/tmp/cad_bench/produtos_1000000.db]
#
# The source is copied first and never written; the copy is brought to this
# build's schema version with "atualiza".
set -euo pipefail
cd "$(dirname "$0")/.."
ORIGEM="${1:-/tmp/cad_bench/produtos_1000000.db}"
ADMIN=build/tools/admin/cadastros-admin
TRABALHO=/tmp/cad_bench_migra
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
/usr/bin/time -f "memória máxima: %M KB" "$ADMIN" migra --sqlite "$TRABALHO/produtos.db" --pg "$PG"
FIM=$(date +%s.%N)
printf 'migra: %.1f s\n' "$(echo "$FIM - $INICIO" | bc)"
psql -X -tA "$PG" -c "select 'produtos no destino: ' || count(*) from produtos"

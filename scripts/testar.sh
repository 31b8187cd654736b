#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a full test run: installs what
# is missing, starts PostgreSQL, builds and runs every test.
#
# The PostgreSQL cases are part of the run: when PostgreSQL cannot be started
# or reached the script stops with an error. To run without them on purpose,
# set CADASTROS_SEM_POSTGRES=1 (the tests then skip those cases and say so).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/dependencias.sh
if [ "${CADASTROS_SEM_POSTGRES:-}" = "1" ]; then
  echo "CADASTROS_SEM_POSTGRES=1: os casos de PostgreSQL serão pulados." >&2
  unset CADASTROS_PG
else
  # A separate assignment, so a failure of the script stops this one.
  if ! CADASTROS_PG="$(./scripts/postgres.sh)"; then
    echo "Não foi possível iniciar o PostgreSQL; os testes não foram executados." >&2
    echo "(Para rodar sem os casos de PostgreSQL: CADASTROS_SEM_POSTGRES=1 $0)" >&2
    exit 1
  fi
  export CADASTROS_PG
  if ! psql "$CADASTROS_PG" -qtAc "select 1" >/dev/null; then
    echo "O PostgreSQL não aceitou a conexão dos testes; os testes não foram executados." >&2
    exit 1
  fi
fi
./scripts/compilar.sh
cd build
ctest --output-on-failure -j2 "$@"

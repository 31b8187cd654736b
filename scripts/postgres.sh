#!/usr/bin/env bash
# Starts the machine's PostgreSQL 15 cluster and makes sure the test role
# exists. Prints only the connection settings the tests read from
# CADASTROS_PG; everything else goes to standard error.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  como_postgres() { runuser -u postgres -- "$@"; }
  SUDO=""
else
  como_postgres() { sudo -u postgres "$@"; }
  SUDO="sudo"
fi
if ! pg_lsclusters -h 2>/dev/null | grep -q '^15 \+main'; then
  $SUDO pg_createcluster 15 main >&2
fi
$SUDO pg_ctlcluster 15 main start >&2 2>/dev/null || true
for _ in $(seq 1 30); do
  pg_isready -q -h 127.0.0.1 -p 5432 && break
  sleep 1
done
if ! pg_isready -q -h 127.0.0.1 -p 5432; then
  echo "O PostgreSQL não respondeu em 127.0.0.1:5432 depois de 30 s." >&2
  exit 1
fi
SENHA="${CADASTROS_PG_SENHA:-cadastros_teste}"
como_postgres psql -q -v ON_ERROR_STOP=1 -h /var/run/postgresql <<SQL >&2
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'cadastros') THEN
    CREATE ROLE cadastros LOGIN CREATEDB PASSWORD '${SENHA}';
  END IF;
END \$\$;
SQL
# The word search folds accents with this extension; it must be created by a
# superuser once per cluster template so test databases inherit it.
como_postgres psql -q -v ON_ERROR_STOP=1 -h /var/run/postgresql -d template1 \
  -c "CREATE EXTENSION IF NOT EXISTS unaccent;" >&2
echo "host=127.0.0.1 port=5432 user=cadastros password=${SENHA} dbname=postgres"

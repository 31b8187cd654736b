#!/usr/bin/env bash
# Starts the machine's PostgreSQL 15 cluster and makes sure the test role
# exists. Prints the connection settings the tests read from CADASTROS_PG.
set -euo pipefail
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! pg_lsclusters -h 2>/dev/null | grep -q '^15 \+main'; then
  $SUDO pg_createcluster 15 main >/dev/null
fi
$SUDO pg_ctlcluster 15 main start 2>/dev/null || true
for _ in $(seq 1 30); do
  pg_isready -q -h 127.0.0.1 -p 5432 && break
  sleep 1
done
SENHA="${CADASTROS_PG_SENHA:-cadastros_teste}"
$SUDO -u postgres psql -q -v ON_ERROR_STOP=1 -h /var/run/postgresql <<SQL >/dev/null
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'cadastros') THEN
    CREATE ROLE cadastros LOGIN CREATEDB PASSWORD '${SENHA}';
  END IF;
END \$\$;
SQL
echo "host=127.0.0.1 port=5432 user=cadastros password=${SENHA} dbname=postgres"

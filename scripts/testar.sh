#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a full test run: installs what
# is missing, starts PostgreSQL, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/dependencias.sh
export CADASTROS_PG="$(./scripts/postgres.sh)"
./scripts/compilar.sh
cd build
ctest --output-on-failure -j2 "$@"

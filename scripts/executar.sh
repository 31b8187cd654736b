#!/usr/bin/env bash
# From a fresh Debian 12 machine to the running program: installs what is
# missing, builds, creates a demo database (embedded SQLite) in demo/ the
# first time, and starts the program there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/dependencias.sh
./scripts/compilar.sh
if [ ! -f demo/local.db ]; then
  mkdir -p demo
  ./build/tools/admin/cadastros-admin demo --pasta demo --clientes 200 --produtos 2000 --senha-admin ADMIN
fi
cd demo
exec ../build/src/shell/cadastros

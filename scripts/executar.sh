#!/usr/bin/env bash
# From a fresh Debian 12 machine to the running program: installs what is
# missing, builds, creates a demo database (embedded SQLite) in demo/ the
# first time (later: brings its tables up to date), and starts the program
# there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/dependencias.sh
./scripts/compilar.sh
# The upload server listens on port 80 (where the file server calls back);
# an ordinary user needs the permission the script grants to the program.
./scripts/permite_porta.sh || echo "Aviso: sem a permissão da porta 80, o envio de imagens ao servidor de arquivos falha." >&2
if [ ! -f demo/local.db ]; then
  mkdir -p demo
  # The password goes through the environment, never the command line.
  CADASTROS_SENHA_ADMIN=ADMIN ./build/tools/admin/cadastros-admin demo --pasta demo --clientes 200 --produtos 2000
else
  # A demo made by an older build: bring its tables up to this version.
  ./build/tools/admin/cadastros-admin atualiza --sqlite demo/dados/cadastros.db
fi
cd demo
exec ../build/src/programa/cadastros

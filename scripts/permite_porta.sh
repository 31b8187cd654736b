#!/usr/bin/env bash
# Lets the program open the port of its one-shot upload server (80, where the
# file server calls back) as an ordinary user: grants the program file the
# single capability of binding ports below 1024, nothing else. Run once after
# each build, as root or with sudo. executar.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAMA="${1:-build/src/programa/cadastros}"
if [ ! -f "$PROGRAMA" ]; then
  echo "Programa não encontrado: $PROGRAMA (compile antes com scripts/compilar.sh)." >&2
  exit 1
fi
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! command -v setcap >/dev/null; then
  $SUDO apt-get install -y -qq libcap2-bin >/dev/null
fi
$SUDO setcap 'cap_net_bind_service=+ep' "$PROGRAMA"
echo "O programa $PROGRAMA pode abrir a porta 80 do envio de arquivos." >&2

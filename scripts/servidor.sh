#!/usr/bin/env bash
# The shop's server machine in one command (Debian 12, as root or with sudo):
# installs PostgreSQL and the file server, creates the database with
# "cadastros-admin cria", a login with only the rights the program needs, a
# daily backup, and prints the line to run on each workstation.
#
#   ./scripts/servidor.sh [--rede 192.168.0.0/24] [--pasta /srv/cadastros]
#                         [--banco cadastros] [--porta-pg 5432] [--cluster main]
#                         [--manter 14] [--seco] [--sem-instalar]
#
#   --rede        the shop's network (default: the private network of this
#                 machine's first address). PostgreSQL and the file server
#                 answer only it.
#   --pasta       where the data folder (dados/) lives; backups go to
#                 /var/backups/cadastros.
#   --cluster, --porta-pg
#                 the PostgreSQL 15 cluster to use (created when missing).
#   --seco        prints what it would do and changes nothing.
#   --sem-instalar  no apt-get and no build (packages and build/ already there).
#
# Safe to run again: existing roles, databases and settings are kept; the
# password of the program's login is made once and kept in
# /etc/cadastros/senha-pg, and the shop key of the file server in
# /etc/cadastros/chave-loja (both readable by root only), never printed.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ_REPO="$(pwd)"

REDE=""
PASTA=/srv/cadastros
BANCO=cadastros
PORTA_PG=5432
CLUSTER=main
VERSAO_PG=15
MANTER=14
SECO=0
INSTALAR=1
USUARIO_ARQ=cadastros-arq
ROLE_LOJA=cadastros_loja
COPIAS=/var/backups/cadastros
CONF=/etc/cadastros

while [ $# -gt 0 ]; do
  case "$1" in
    --rede) REDE="$2"; shift 2 ;;
    --pasta) PASTA="$2"; shift 2 ;;
    --banco) BANCO="$2"; shift 2 ;;
    --porta-pg) PORTA_PG="$2"; shift 2 ;;
    --cluster) CLUSTER="$2"; shift 2 ;;
    --manter) MANTER="$2"; shift 2 ;;
    --seco) SECO=1; shift ;;
    --sem-instalar) INSTALAR=0; shift ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *) echo "Opção desconhecida: $1" >&2; exit 2 ;;
  esac
done

erro() { echo "ERRO: $*" >&2; exit 1; }
passo() { echo "==> $*"; }
# Runs a command, or only shows it with --seco.
faz() {
  if [ "$SECO" = 1 ]; then printf '    [seco] %q' "$1"; shift; printf ' %q' "$@"; echo; else "$@"; fi
}
como_postgres() { faz runuser -u postgres -- "$@"; }

# Names end up in SQL, configuration files and unit files: only plain ones.
[[ "$BANCO" =~ ^[a-z_][a-z0-9_]{0,62}$ ]] || erro "nome de banco inválido: $BANCO"
[[ "$CLUSTER" =~ ^[a-z0-9_-]{1,30}$ ]] || erro "nome de cluster inválido: $CLUSTER"
[[ "$PORTA_PG" =~ ^[0-9]{1,5}$ ]] || erro "porta inválida: $PORTA_PG"
[[ "$MANTER" =~ ^[0-9]{1,4}$ ]] && [ "$MANTER" -gt 0 ] || erro "--manter espera um número"
[[ "$PASTA" =~ ^/[A-Za-z0-9_./-]+$ ]] || erro "pasta inválida: $PASTA (caminho absoluto, sem espaços)"
[ "$SECO" = 1 ] || [ "$(id -u)" -eq 0 ] || erro "rode como root (sudo $0 ...)"

# The shop's network: the given one, or the private network of this
# machine's first private address.
IP_SERVIDOR=""
if command -v ip >/dev/null; then
  while read -r _ _ _ cidr _; do
    case "$cidr" in
      10.*|192.168.*|172.1[6-9].*|172.2[0-9].*|172.3[01].*) IP_SERVIDOR="${cidr%/*}"
        [ -n "$REDE" ] || REDE="$(python3 -c 'import ipaddress,sys; print(ipaddress.ip_interface(sys.argv[1]).network)' "$cidr")"
        break ;;
    esac
  done < <(ip -o -f inet addr show scope global 2>/dev/null)
fi
[ -n "$REDE" ] || erro "não encontrei a rede da loja; informe --rede 192.168.0.0/24"
python3 -c 'import ipaddress,sys; ipaddress.ip_network(sys.argv[1], strict=False)' "$REDE" 2>/dev/null \
  || erro "rede inválida: $REDE"
[ -n "$IP_SERVIDOR" ] || IP_SERVIDOR="127.0.0.1"
DADOS="$PASTA/dados"

passo "Rede da loja: $REDE (este servidor: $IP_SERVIDOR); dados em $DADOS"

# 1. Packages and the two programs.
if [ "$INSTALAR" = 1 ]; then
  passo "Instalando pacotes e compilando"
  faz ./scripts/dependencias.sh
  faz ./scripts/compilar.sh
fi
for b in build/tools/admin/cadastros-admin build/tools/servidor/cadastros-servidor; do
  [ "$SECO" = 1 ] || [ -x "$b" ] || erro "$b não existe; rode sem --sem-instalar"
  faz install -m 0755 "$b" /usr/local/bin/
done

# 2. PostgreSQL: its own cluster, listening on the shop's network with
# scram-sha-256 and one pg_hba entry for that network only.
passo "PostgreSQL $VERSAO_PG, cluster $CLUSTER, porta $PORTA_PG"
if ! pg_lsclusters -h 2>/dev/null | grep -q "^$VERSAO_PG \+$CLUSTER "; then
  faz pg_createcluster "$VERSAO_PG" "$CLUSTER" -p "$PORTA_PG"
fi
ETC_PG="/etc/postgresql/$VERSAO_PG/$CLUSTER"
ESCUTA="localhost"
[ "$IP_SERVIDOR" != "127.0.0.1" ] && ESCUTA="localhost,$IP_SERVIDOR"
faz mkdir -p "$ETC_PG/conf.d"
CONF_LOJA="listen_addresses = '$ESCUTA'
password_encryption = 'scram-sha-256'"
if [ "$SECO" = 1 ]; then echo "    [seco] $ETC_PG/conf.d/cadastros.conf: $CONF_LOJA" | tr '\n' ' '; echo
else printf '%s\n' "$CONF_LOJA" > "$ETC_PG/conf.d/cadastros.conf"; fi
HBA="$ETC_PG/pg_hba.conf"
LINHA_HBA="host    $BANCO    $ROLE_LOJA    $REDE    scram-sha-256   # cadastros: rede da loja"
if [ "$SECO" = 1 ]; then echo "    [seco] $HBA += $LINHA_HBA"
elif ! grep -qF "$LINHA_HBA" "$HBA"; then
  # Any earlier entry of this script (another network) goes.
  sed -i '/# cadastros: rede da loja$/d' "$HBA"
  echo "$LINHA_HBA" >> "$HBA"
fi
faz pg_ctlcluster "$VERSAO_PG" "$CLUSTER" restart
if [ "$SECO" = 0 ]; then
  for _ in $(seq 1 30); do pg_isready -q -p "$PORTA_PG" -h /var/run/postgresql && break; sleep 1; done
fi
PSQL=(psql -X -q -v ON_ERROR_STOP=1 -h /var/run/postgresql -p "$PORTA_PG")

# 3. The program's login: a password made here, kept for root only.
faz install -d -m 0700 "$CONF"
if [ "$SECO" = 0 ] && [ ! -s "$CONF/senha-pg" ]; then
  (umask 077; head -c 24 /dev/urandom | base64 | tr -d '/+=' > "$CONF/senha-pg")
fi
passo "Login $ROLE_LOJA (só leitura e escrita de linhas; sem superusuário)"
if [ "$SECO" = 0 ]; then
  SENHA="$(cat "$CONF/senha-pg")"
  # The password reaches psql on its standard input, never on a command
  # line (it is letters and digits only, so it needs no quoting).
  runuser -u postgres -- "${PSQL[@]}" -d postgres <<SQL
\set senha '$SENHA'
SELECT format('CREATE ROLE $ROLE_LOJA LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %L', :'senha')
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$ROLE_LOJA') \gexec
SELECT format('ALTER ROLE $ROLE_LOJA LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %L', :'senha') \gexec
SQL
  unset SENHA
else
  echo "    [seco] CREATE/ALTER ROLE $ROLE_LOJA LOGIN PASSWORD (de $CONF/senha-pg)"
fi

# 4. The database, created by the administrator with "cadastros-admin cria"
# (the tables belong to postgres; the program's login only uses them).
passo "Banco $BANCO"
if [ "$SECO" = 1 ] || ! runuser -u postgres -- "${PSQL[@]}" -d postgres -tAc \
     "SELECT 1 FROM pg_database WHERE datname = '$BANCO'" | grep -q 1; then
  como_postgres createdb -h /var/run/postgresql -p "$PORTA_PG" -T template0 -E UTF8 \
    --lc-collate=C --lc-ctype=C.UTF-8 "$BANCO"
fi
if [ "$SECO" = 1 ] || [ "$(runuser -u postgres -- "${PSQL[@]}" -d "$BANCO" -tAc \
     "SELECT count(*) FROM pg_tables WHERE tablename = 'esquema_versao'")" = 0 ]; then
  como_postgres /usr/local/bin/cadastros-admin cria --pg "host=/var/run/postgresql port=$PORTA_PG dbname=$BANCO user=postgres"
else
  como_postgres /usr/local/bin/cadastros-admin atualiza --pg "host=/var/run/postgresql port=$PORTA_PG dbname=$BANCO user=postgres"
fi
GRANTS="REVOKE ALL ON DATABASE $BANCO FROM PUBLIC;
GRANT CONNECT ON DATABASE $BANCO TO $ROLE_LOJA;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO $ROLE_LOJA;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO $ROLE_LOJA;
REVOKE UPDATE, DELETE, TRUNCATE ON auditoria FROM $ROLE_LOJA;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO $ROLE_LOJA;
ALTER DEFAULT PRIVILEGES FOR ROLE postgres IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO $ROLE_LOJA;
ALTER DEFAULT PRIVILEGES FOR ROLE postgres IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO $ROLE_LOJA;"
if [ "$SECO" = 1 ]; then echo "    [seco] $(echo "$GRANTS" | tr '\n' ' ')"
else runuser -u postgres -- "${PSQL[@]}" -d "$BANCO" <<<"$GRANTS"; fi

# 5. The file server: an unprivileged user owning only the data folder, and
# the shop key every workstation proves on each request. The key stays
# root's: systemd hands it to the server on its standard input.
if [ "$SECO" = 0 ] && [ ! -s "$CONF/chave-loja" ]; then
  (umask 077; head -c 32 /dev/urandom | base64 | tr -d '/+=\n' > "$CONF/chave-loja")
fi
[ "$SECO" = 1 ] && echo "    [seco] $CONF/chave-loja (chave da loja, só root)"
passo "Servidor de arquivos em $DADOS (usuário $USUARIO_ARQ)"
if ! id "$USUARIO_ARQ" >/dev/null 2>&1; then
  faz useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USUARIO_ARQ"
fi
for sub in documentos imagens compras os; do faz install -d -m 0750 "$DADOS/$sub"; done
faz chown -R "$USUARIO_ARQ:$USUARIO_ARQ" "$DADOS"
faz install -d -m 0700 -o postgres -g postgres "$COPIAS"

UNIDADES=/etc/systemd/system
preenche() {
  sed -e "s|@PASTA@|$DADOS|g" -e "s|@REDES@|$REDE|g" -e "s|@USUARIO@|$USUARIO_ARQ|g" \
      -e "s|@PORTA_PG@|$PORTA_PG|g" -e "s|@BANCO@|$BANCO|g" -e "s|@COPIAS@|$COPIAS|g" -e "s|@MANTER@|$MANTER|g" "$1"
}
for u in cadastros-servidor.service cadastros-backup.service cadastros-backup.timer; do
  if [ "$SECO" = 1 ]; then echo "    [seco] $UNIDADES/$u"; else preenche "tools/servidor/$u" > "$UNIDADES/$u"; fi
done
if [ -d /run/systemd/system ]; then
  faz systemctl daemon-reload
  faz systemctl enable --now cadastros-servidor.service cadastros-backup.timer
else
  echo "    (systemd não está ativo nesta máquina: as unidades ficaram em $UNIDADES;"
  echo "     para iniciar o servidor de arquivos agora:"
  echo "     runuser -u $USUARIO_ARQ -- /usr/local/bin/cadastros-servidor --pasta $DADOS --redes $REDE \\"
  echo "         --chave-arquivo - < $CONF/chave-loja &)"
fi

cat <<FIM

Pronto. Em cada computador da loja (com o programa compilado), rode na pasta
de trabalho do programa:

  cadastros-admin local --pasta . --pg "host=$IP_SERVIDOR port=$PORTA_PG dbname=$BANCO user=$ROLE_LOJA" \\
      --senha-stdin --dados-servidor $DADOS

e digite a senha guardada neste servidor em $CONF/senha-pg (veja com: sudo cat $CONF/senha-pg).

Depois, no arquivo cadastros.ini da mesma pasta de trabalho, na seção
[servicos], acrescente a chave da loja (veja com: sudo cat $CONF/chave-loja):

  [servicos]
  chave_loja=A_CHAVE_DA_LOJA

Sem ela o servidor de arquivos não atende a estação. Portas: as estações
usam a $PORTA_PG (banco) e a 12003 (arquivos) deste servidor; este servidor
busca as imagens enviadas na porta 80 de cada estação.
Cópias de segurança diárias: $COPIAS (as $MANTER mais novas).
FIM

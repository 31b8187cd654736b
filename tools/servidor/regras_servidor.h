#pragma once
// The rules of the shop's file server that need no network: which request
// names and folders it serves, and which client networks it answers.
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// A network of the allow-list: base address and prefix length.
struct RedePermitida {
    QHostAddress base;
    int prefixo = 32;
    QString texto() const;
};

// Reads "192.168.0.0/24,10.1.2.3" (commas or blanks between networks; a
// bare address is that one computer). False and erro filled on a bad item.
bool le_redes(const QString& texto, QList<RedePermitida>& redes, QString* erro);
// The default allow-list: this computer (loopback) and the private networks
// (10/8, 172.16/12, 192.168/16, fc00::/7) its interfaces are attached to.
QList<RedePermitida> redes_privadas_locais();
// True when endereco belongs to one of the networks (IPv4-mapped IPv6
// addresses count as IPv4).
bool rede_permite(const QList<RedePermitida>& redes, const QHostAddress& endereco);

// A file name the server accepts: a bare name, no separators, not "." or
// "..", no leading dot, no control or reserved characters, no device names
// (CON, NUL, COM1, LPT1 ...), no trailing dot or blank, at most 255 bytes.
bool nome_arquivo_valido(const QString& nome);

// The four folders beside the data.
const QStringList& subpastas_dados();

// The local folder a request's `pasta` names: the data folder itself or one
// of its four sub-folders, written as the server's own path (raiz) or as one
// of the spellings the workstations use for it (apelidos, e.g. the
// "c:\xel\rv17-x\dados" of a workstation whose settings name no folder), or
// just the sub-folder's name. Either separator is accepted. Empty when the
// request names anything else ("..", another absolute path, deeper folders).
QString pasta_local(const QString& raiz, const QStringList& apelidos, const QString& pasta);

#pragma once
// Network helpers: names and addresses of this computer and of other hosts.
#include <QString>

// The computer name, at most 15 characters.
QString nome_computador();
// The first IPv4 address of this computer as "a.b.c.d" (see the .cpp for the
// order in which addresses are tried).
QString ip_local();
// The first IPv4 address of `host` (of this computer when empty); empty on
// any error. Blocks while the name is resolved.
QString ip_do_host(const QString& host);
// TRUE when the system has a way out to other networks (a default route).
// Sends nothing anywhere.
bool internet_conectada();

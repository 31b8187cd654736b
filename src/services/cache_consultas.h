#pragma once
// The local cache of lookup answers: one SQLite file, "consultas.db" in the
// working folder, private to this computer. It keeps every answer with the
// moment it was fetched; the chain decides what is fresh. A cache is never
// the only copy of anything: deleting the file loses nothing but speed.
//
// Each thread uses its own connection (the background refresh writes from a
// worker thread). Keys and answers always go as bound values.
#include "services/provedores_consulta.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct EntradaCache {
    bool achou = false; // false: the key does not exist (negative answer)
    QJsonObject dados;  // the record's fields
    QString fonte;      // who answered: "loja", a provider's name, "nenhum"
    QDateTime quando;   // when it was fetched (UTC)
    // When the sources ranked above fonte were last asked for this key
    // (UTC); invalid: never.
    QDateTime conferido;
};

// One line of the cache's listing.
struct ResumoCache {
    QString tipo; // "cep", "cnpj", "produto"
    QString chave;
    bool achou = false;
    QString fonte;
    QDateTime quando;
};

class CacheConsultas
{
public:
    // arquivo: the SQLite file; empty = "consultas.db" in the working folder.
    explicit CacheConsultas(QString arquivo = {});

    std::optional<EntradaCache> le(TipoConsulta tipo, const QString& chave) const;
    // Keeps (or replaces) the answer for the key. False when the file cannot
    // be written: the lookup still works, only without the cache.
    bool grava(TipoConsulta tipo, const QString& chave, const EntradaCache& entrada) const;
    // Notes that the sources above the entry's were asked now and none of
    // them answered better.
    bool marca_conferido(TipoConsulta tipo, const QString& chave) const;
    // Empties the cache; gives how many answers were removed (-1: the file
    // could not be opened).
    int limpa() const;
    // Removes the answers of one source; how many (-1: no file).
    int remove_fonte(const QString& fonte) const;
    // The answers kept, of one source or (empty) of all, oldest first.
    QList<ResumoCache> lista(const QString& fonte = {}) const;
    QString arquivo() const { return arquivo_; }
    // Closes this thread's connection (a worker thread, before it ends).
    void fecha_conexao() const;

    static QString arquivo_padrao();

private:
    QString conexao() const;
    QString arquivo_;
};

// The records as the cache keeps them.
QJsonObject para_json(const TEndereco& e);
QJsonObject para_json(const TCadastro_cliente& c);
QJsonObject para_json(const TCadastro_prod& p);
TEndereco endereco_de_json(const QJsonObject& o);
TCadastro_cliente empresa_de_json(const QJsonObject& o);
TCadastro_prod produto_de_json(const QJsonObject& o);

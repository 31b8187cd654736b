#pragma once
// A small client register for the client tests: a working folder with its
// data module, the company row (branch 1) and a few clients, on either engine.
// The outside services are replaced so nothing leaves the machine and the
// tests can see what was asked.
#include "banco_teste.h"
#include "clients/servicos_clientes.h"
#include "data/banco.h"

#include <QDate>
#include <QMap>
#include <QStringList>

struct FixtureClientes {
    PastaTeste pasta;
    QMap<QString, QString> arquivos_obs;          // notes files written
    QList<TCadastro_cliente> empresas_enviadas;   // companies offered to the lookup service
    QList<QUrl> paginas_abertas;

    explicit FixtureClientes(const QString& motor) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, razao, filial, endereco, nro, bairro, cidade, uf, "
                                 "cep, telefone) values (?,?,?,?,?,?,?,?,?,?)"),
                  {QStringLiteral("LOJA MODELO"), QStringLiteral("LOJA MODELO LTDA"), 1,
                   QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"), QStringLiteral("CENTRO"),
                   QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("13010-000"),
                   QStringLiteral("(19) 3232-0000")});
        // Client 1 is the shop's anonymous client; 2 to 5 are ordinary.
        cliente(1, QStringLiteral("CONSUMIDOR"), true, false);
        cliente(2, QStringLiteral("JOAO SILVA"), true, false, QStringLiteral("111.444.777-35"),
                QStringLiteral("CAMPINAS"));
        cliente(3, QStringLiteral("MARIA SOUZA"), true, true, QString(), QStringLiteral("SANTOS"));
        cliente(4, QStringLiteral("DISTRIBUIDORA JOAQUIM"), false, true, QStringLiteral("11.222.333/0001-81"),
                QStringLiteral("SAO PAULO"));
        cliente(5, QStringLiteral("JOSE DA SILVA"), false, false, QString(), QStringLiteral("CAMPINAS"));
        b.executa(QStringLiteral("update sistema set CLI_Numero_sequencial = 5"));

        ServicosClientes& s = servicos_clientes();
        s.le_obs = [this](const QString& arquivo) { return arquivos_obs.value(arquivo); };
        s.grava_obs = [this](const QString& texto, const QString& arquivo) {
            arquivos_obs.insert(arquivo, texto);
            return true;
        };
        s.cadastra_empresa = [this](const TCadastro_cliente& e) { empresas_enviadas << e; };
        s.consulta_empresa = [](const QString&) { return TCadastro_cliente(); };
        s.consulta_cep = [](const QString&, const QString&) { return TEndereco(); };
        s.abre_pagina = [this](const QUrl& u) {
            paginas_abertas << u;
            return true;
        };
    }
    ~FixtureClientes() { restaura_servicos_clientes(); }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    void cliente(int codigo, const QString& nome, bool e_cliente, bool fornecedor, const QString& cnpj = {},
                 const QString& cidade = {})
    {
        banco().executa(QStringLiteral("insert into cliente (codigo, nome, cliente, fornecedor, cnpj, cidade) "
                                       "values (?,?,?,?,?,?)"),
                        {codigo, nome, e_cliente, fornecedor, cnpj, cidade});
    }

    // One column of one client (null when there is no such client).
    QVariant campo(int codigo, const QString& coluna)
    {
        const QList<QVariantMap> r = banco().consulta(
            QStringLiteral("select %1 from cliente where codigo = ?").arg(coluna), {codigo});
        return r.isEmpty() ? QVariant() : r.first().value(coluna.toLower());
    }
    int quantos() { return banco().escalar(QStringLiteral("select count(*) from cliente")).toInt(); }
};

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo()));                                                                     \
    } while (0)

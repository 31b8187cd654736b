#pragma once
// A small fiscal and financial register for the tests: a working folder with
// its data module, the company row (state given), a few NCM classes, accounts
// and cost centres, on either engine; helpers to write table files in the
// published formats.
#include "banco_teste.h"
#include "data/banco.h"
#include "fiscal/servicos_fiscal.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

struct FixtureFiscal {
    PastaTeste pasta;

    explicit FixtureFiscal(const QString& motor, const QString& uf = QStringLiteral("SP")) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, razao, cnpj, uf, cidade, filial) values (?,?,?,?,?,?)"),
                  {QStringLiteral("LOJA MODELO"), QStringLiteral("LOJA MODELO LTDA"),
                   QStringLiteral("11.222.333/0001-81"), uf, QStringLiteral("CAMPINAS"), 1});
        b.executa(QStringLiteral("insert into confignf (operacao) values (1)"));
        ncm(QStringLiteral("22030000"), QStringLiteral("CERVEJAS DE MALTE"));
        ncm(QStringLiteral("01012100"), QStringLiteral("CAVALOS REPRODUTORES"));
        b.executa(QStringLiteral("insert into contas (codigo, descricao) values (1, 'CAIXA'), (2, 'BANCO DO BRASIL')"));
        b.executa(QStringLiteral("insert into cc (codigo, descricao, custo) values (1, 'VENDAS', ?), (2, 'COMPRAS', ?)"),
                  {false, true});
    }
    ~FixtureFiscal() { restaura_servicos_fiscal(); }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    void ncm(const QString& cf, const QString& descricao)
    {
        banco().executa(QStringLiteral("insert into cf (cf, descricao) values (?, ?)"), {cf, descricao});
    }
    // One row of a table as name → value (lower-case names); empty when none.
    QVariantMap linha(const QString& sql, const QVariantList& valores = {})
    {
        const QList<QVariantMap> r = banco().consulta(sql, valores);
        return r.isEmpty() ? QVariantMap() : r.first();
    }
    QVariantMap cf(const QString& codigo)
    {
        return linha(QStringLiteral("select * from cf where cf = ?"), {codigo});
    }
    int conta(const QString& tabela)
    {
        return banco().escalar(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }
    // Writes bytes to a file of the working folder and returns its path.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = QDir(pasta.pasta()).filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
        return caminho;
    }
};

// The published IBPT header line.
inline const QByteArray cabecalho_ibpt =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
    "chave;versao;fonte\r\n";

// One item line of the IBPT table.
inline QByteArray linha_ibpt(const QByteArray& codigo, const QByteArray& descricao, const QByteArray& federal,
                             const QByteArray& estadual, const QByteArray& municipal = "0.00")
{
    return codigo + ";;0;" + descricao + ";" + federal + ";6.00;" + estadual + ";" + municipal +
           ";01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT/empresometro.com.br\r\n";
}

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo()));                                                                     \
    } while (0)

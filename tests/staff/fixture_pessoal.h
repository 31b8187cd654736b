#pragma once
// A small staff and service register for the staff tests: a working folder
// with its data module, the company row (branch 1, cash account 7), two cost
// centres, three employees, a few services, classes and products, on either
// engine. The notes files and the product lookups are replaced so nothing
// leaves the machine and the tests see what was asked.
#include "banco_teste.h"
#include "clients/servicos_clientes.h"
#include "data/banco.h"
#include "staff/servicos_pessoal.h"

#include <QMap>
#include <QStringList>

struct FixturePessoal {
    PastaTeste pasta;
    QMap<QString, QString> arquivos_obs;  // notes files written
    QStringList produtos_pedidos;         // texts handed to localiza_produto
    int produto_da_busca = 0;             // what the product search window chooses

    explicit FixturePessoal(const QString& motor) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, razao, filial, endereco, nro, complemento, bairro, "
                                 "cidade, uf, cep, telefone, contacaixa, movimento) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {QStringLiteral("LOJA MODELO"), QStringLiteral("LOJA MODELO LTDA"), 1,
                   QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"), QStringLiteral("SALA 2"),
                   QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                   QStringLiteral("13010-000"), QStringLiteral("(19) 3232-0000"), 7, 40});
        b.executa(QStringLiteral("insert into cc (codigo, descricao, custo) values (3, 'ADMINISTRATIVO', ?)"), {true});
        b.executa(QStringLiteral("insert into cc (codigo, descricao, custo) values (5, 'VENDAS', ?)"), {false});
        funcionario(1, QStringLiteral("ANA PAULA"), 5, 2500, QStringLiteral("ANA"));
        funcionario(2, QStringLiteral("BRUNO LIMA"), 3, 1800, QStringLiteral("BRUNO"));
        funcionario(3, QStringLiteral("CARLOS D'ALVA"), 5, 3000, QString());
        servico(1, QStringLiteral("TROCA DE OLEO"), 80, QStringLiteral("MECANICA"), QStringLiteral("MOTOR"));
        servico(2, QStringLiteral("ALINHAMENTO"), 120, QStringLiteral("MECANICA"), QStringLiteral("SUSPENSAO"));
        servico(3, QStringLiteral("ENTREGA URBANA"), 15.5, QStringLiteral("LOGISTICA"), QStringLiteral("FRETE"));
        servico(4, QStringLiteral("LAVAGEM SIMPLES"), 40, QString(), QStringLiteral("ESTETICA"));
        b.executa(QStringLiteral("insert into classemo (codigo, descricao) values ('01.01', 'ANALISE DE SISTEMAS')"));
        b.executa(QStringLiteral("insert into classemo (codigo, descricao) values ('14.01', 'LUBRIFICACAO E REVISAO')"));
        b.executa(QStringLiteral("insert into produtos (codigo, ref, descricao, venda) values (10, 'PNEU-13', "
                                 "'PNEU ARO 13', 350)"));
        b.executa(QStringLiteral("insert into produtos (codigo, ref, descricao, venda) values (11, 'OLEO-5W', "
                                 "'OLEO 5W30', 45.9)"));

        ServicosPessoal& s = servicos_pessoal();
        s.le_obs = [this](const QString& arquivo) { return arquivos_obs.value(arquivo); };
        s.grava_obs = [this](const QString& texto, const QString& arquivo) {
            arquivos_obs.insert(arquivo, texto);
            return true;
        };
        s.localiza_produto = [this](QWidget*, const QString& texto) {
            produtos_pedidos << texto;
            const QVariant c = banco().escalar(QStringLiteral("select codigo from produtos where ref = ?"), {texto});
            return c.isNull() ? 0 : c.toInt();
        };
        s.busca_produto = [this](QWidget*) { return produto_da_busca; };
    }
    ~FixturePessoal()
    {
        restaura_servicos_pessoal();
        restaura_servicos_clientes();
    }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    void funcionario(int codigo, const QString& nome, int cc, double salario, const QString& usuario)
    {
        banco().executa(QStringLiteral("insert into funcion (codigo, nome, codigo_cc, salario, codenome) "
                                       "values (?,?,?,?,?)"),
                        {codigo, nome, cc, salario, usuario});
    }
    void servico(int codigo, const QString& descricao, double valor, const QString& grupo, const QString& subgrupo)
    {
        banco().executa(QStringLiteral("insert into servicos (codigo, descricao, valor, grupo, subgrupo) "
                                       "values (?,?,?,?,?)"),
                        {codigo, descricao, valor, grupo, subgrupo});
    }
    // The rows of a query, for comparing.
    QList<QVariantMap> linhas(const QString& sql, const QVariantList& valores = {})
    {
        return banco().consulta(sql, valores);
    }
    QVariant um(const QString& sql, const QVariantList& valores = {}) { return banco().escalar(sql, valores); }
};

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo()));                                                                     \
    } while (0)

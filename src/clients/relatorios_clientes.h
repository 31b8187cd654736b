#pragma once
// The client reports as page descriptions: the history, the relation of
// clients by salesman, the client list, the address label and the loyalty
// cards. They take what they print as arguments, so tests and the PDF
// command build them without a window.
#include "reports/cabecalho.h"

#include <QDate>
#include <QStringList>
#include <QTime>

class Banco;
class Cursor;

// When a report is printed and the logo it shows.
struct CarimboRelatorio {
    QDate data = QDate::currentDate();
    QTime hora = QTime::currentTime();
    QString logo = arquivo_logo();
};

// The history lines (linhas_historico) under the company heading, titled
// "HISTÓRICO DE CLIENTE - " + code + " " + name, "Courier" 8 pt, A4.
Documento documento_historico(const DadosEmpresa& empresa, const QString& titulo, const QStringList& linhas,
                              const CarimboRelatorio& carimbo = {});

// Lines of the relation by salesman: each employee by name, then the clients
// he represents in the order of the index `indice_clientes` of `cliente`.
QStringList linhas_relacao_vendedor(Banco& banco, const QString& indice_clientes = {});
Documento documento_relacao_vendedor(const DadosEmpresa& empresa, const QStringList& linhas,
                                     const CarimboRelatorio& carimbo = {});

// One client as the list, the label and the cards print it.
struct ClienteImpresso {
    QString codigo, nome, endereco, numero, bairro, cep, cidade, uf, fone, email, cnpj, ie, im, pagina, id;
};
// Every row of the cursor as it is filtered and ordered now (the cursor's
// position is kept).
QList<ClienteImpresso> clientes_do_cursor(Cursor& tblcli);
ClienteImpresso cliente_atual(const Cursor& tblcli);

// "Lista de clientes cadastrados", Letter portrait, one block per client.
Documento documento_lista_clientes(const DadosEmpresa& empresa, const QList<ClienteImpresso>& clientes,
                                   const CarimboRelatorio& carimbo = {});

// The sender lines of the address label, from the `sistema` row.
struct Remetente {
    QString endereco, nro, bairro, cidade, uf, cep;
};
Remetente le_remetente(Banco& banco);
Documento documento_endereco(const DadosEmpresa& empresa, const Remetente& remetente,
                             const ClienteImpresso& cliente, const CarimboRelatorio& carimbo = {});

// "Cartão Fidelidade": one card per client with its EAN-13 `id` in bars and
// digits, two cards across.
Documento documento_cartoes(const DadosEmpresa& empresa, const QList<ClienteImpresso>& clientes);

// Registers the client reports for the PDF command (cadastros-pdf), with the
// options the windows would pass: "historico-cliente" (cliente, data),
// "relacao-vendedor" (ordem), "lista-clientes" and "cartoes-fidelidade"
// (tipo, ordem, busca, as the list shows them), "endereco-cliente" (cliente).
void registra_relatorios_clientes();

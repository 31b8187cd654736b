#pragma once
// Products from a supplier's NF-e: each item of the invoice matched to a
// product of the catalogue, reviewed, and written in one transaction.
//
// Matching, item by item, in this order:
//   1. the supplier's own code (cProd) for this supplier, remembered in
//      `fornecedor_produto` from earlier invoices (with the factor of the
//      purchase unit);
//   2. the GTIN against the product's bar code, then its references (ref,
//      ref1 to ref4);
//   3. otherwise a new product.
// The clerk may choose another product, or a new one, for any item.
//
// The purchase-unit factor: a box of 12 sold by the unit has factor 12; the
// cost of one of our units is the item's cost divided by the factor, the
// quantity is multiplied by it. The item's cost is its value with what the
// shop paid on top of it: vProd - vDesc + vFrete + vSeg + vOutro + vIPI +
// vICMSST.
//
// The sale price follows the new cost by the product's margin, exactly as
// the product editor does when its cost changes (the margin is the one the
// current cost and price give), or is kept; a choice for the whole invoice
// and for each item.
//
// Writing (grava_nfe) is one transaction: the supplier created (through the
// client save) or updated from `emit`, new products through the product
// editor's save (code from the counter, internal bar code where there is no
// GTIN, searchable text, record of changes), cost and price of existing
// products, the supplier's codes remembered, and — when the shop turns it on
// (`confignf.NFe_Importacao_Estoque`) — the purchase in `compra`/`compra1`
// with the stock moved. The invoice's key is recorded: the same invoice is
// refused afterwards, naming the date of its first import.
#include "nfe/le_nfe.h"
#include "planilhas/importacao_comum.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

class Banco;

enum class RegraPreco { Margem, Mantem };
enum class Casamento { Fornecedor, Barra, Referencia, Escolhido, Novo };

struct OpcoesNfe {
    RegraPreco regra = RegraPreco::Margem;  // for the whole invoice (each item may differ)
    bool estoque = false;                   // write the purchase and move the stock
    double margem_novos = 0;                // margin % of new products' price over their cost
    int operador = 0;                       // written on new products' stock rows
};

// One item of the invoice as the review shows it.
struct ItemRevisao {
    ItemNfe item;
    Casamento casamento = Casamento::Novo;
    qint64 produto = 0;  // 0: a new product
    // The matched product as it is now.
    QString descricao_atual, barra_atual;
    double custo_atual = 0, venda_atual = 0, estoque_atual = 0;
    double fator = 1;
    bool fator_lembrado = false;  // from fornecedor_produto
    QString gtin;           // the valid GTIN of our unit ("" none)
    QString gtin_invalido;  // a GTIN given with a wrong check digit (shown, never written)
    qint64 dono_gtin = 0;   // a new product whose GTIN is already another product's bar code
    QString ncm;            // 8 digits, or "" when the invoice's is not an NCM
    bool ncm_cadastrado = false;  // found in the NCM table
    QString cest;
    bool cest_sugerido = false;   // from the NCM and CEST tables, not the invoice
    QString unidade;              // our unit (2 characters)
    QString descricao;            // the product's description (60 characters, no accents)
    RegraPreco regra = RegraPreco::Margem;
    QString recusa;     // why the item cannot be written ("" when it can)
    QStringList avisos; // what the clerk should know

    double quantidade() const { return item.quantidade * fator; }
    // What the item cost, all added (see the top of this file).
    double custo_total() const;
    // Cost of one of our units.
    double custo_novo() const;
    // Sale price after the import.
    double venda_nova(double margem_novos) const;
};

struct RevisaoNfe {
    NotaNfe nota;
    QString arquivo;
    OpcoesNfe opcoes;
    qint64 fornecedor = 0;       // 0: created from `emit` when written
    QString nome_fornecedor;     // as registered
    QDateTime importada_em;      // valid: the invoice was imported already
    QStringList avisos;          // about the whole invoice
    QList<ItemRevisao> itens;

    bool ja_importada() const { return importada_em.isValid(); }
};

// The moment of the import (tests give a fixed one).
struct MomentoNfe {
    QDateTime agora = QDateTime::currentDateTime();
};

// Matches every item and reads what the review shows. Reads only.
RevisaoNfe revisa_nfe(Banco& banco, const NotaNfe& nota, const OpcoesNfe& opcoes, const QString& arquivo = {});

// The clerk's choices on one item: a product of the catalogue (its current
// values read), a new product, the factor, the price rule. Each one checks
// the item again.
void escolhe_produto_item(Banco& banco, ItemRevisao& item, qint64 produto);
void novo_produto_item(Banco& banco, ItemRevisao& item);
void define_fator_item(ItemRevisao& item, double fator);
void define_regra_item(ItemRevisao& item, RegraPreco regra);
// The whole invoice's rule: every item follows it.
void define_regra_nota(RevisaoNfe& revisao, RegraPreco regra);

// The dry-run summary: one line per item (the item number as the line) with
// what would be done, and the notes of the whole invoice first.
ResultadoImportacao resumo_nfe(const RevisaoNfe& revisao);

// Writes the invoice in one transaction (see the top of this file). Refuses
// (throws ErroCadastros, nothing written) an invoice imported before and
// one with refused items; on any failure nothing at all is written.
ResultadoImportacao grava_nfe(Banco& banco, const RevisaoNfe& revisao, const MomentoNfe& momento = {});

// The shop's setting: does the import write the purchase and move the stock?
bool estoque_na_importacao_nfe(Banco& banco);
void define_estoque_na_importacao_nfe(Banco& banco, bool ligado);

// Without a display: reads a file, reviews it with the automatic matches and
// writes it unless simulacao. The report has the summary's lines. Throws
// ErroArquivo for a file that is not an NF-e; an invoice imported before or
// with refused items is reported (gravou FALSE), not thrown.
ResultadoImportacao importa_nfe(Banco& banco, const QString& arquivo, const OpcoesNfe& opcoes, bool simulacao);

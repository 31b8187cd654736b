#pragma once
// Reader of a supplier's electronic invoice (NF-e, layout 4.00): the
// authorised invoice as the supplier sends it (`nfeProc`: the signed `NFe`
// with its authorisation protocol) or the bare `NFe`, in the national
// namespace, signed or not.
//
// Only what the catalogue needs is kept: the invoice's key, number, series
// and date, the supplier (`emit`), the recipient (`dest`), the totals and
// every item (`det`/`prod`) with its ICMS, IPI, PIS and COFINS codes.
//
// The file comes from outside, so the reader is strict about its form: a
// size cap, no document type declaration (so no entity of any kind, internal
// or external, is ever expanded or fetched), the national namespace on the
// root, and a plain message for a file that is some other document (an
// NFC-e, an event, a cancellation, an invoice that was not authorised, any
// other XML).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A party of the invoice: the supplier or the recipient.
struct ParticipanteNfe {
    QString cnpj, cpf;  // digits as written (one of them)
    QString nome, fantasia, ie;
    QString logradouro, numero, complemento, bairro;
    QString codigo_municipio, municipio, uf, cep, fone, email;

    QString documento() const { return cnpj.isEmpty() ? cpf : cnpj; }
};

// One item (`det`) of the invoice: its `prod` group and the codes of its
// taxes.
struct ItemNfe {
    int numero = 0;  // nItem
    QString codigo;  // cProd: the supplier's own code
    QString gtin;    // cEAN ("SEM GTIN" as written)
    QString descricao;
    QString ncm, cest, cfop;
    QString unidade;  // uCom
    double quantidade = 0;       // qCom
    double valor_unitario = 0;   // vUnCom
    QString gtin_tributavel;     // cEANTrib
    QString unidade_tributavel;  // uTrib
    double quantidade_tributavel = 0;  // qTrib
    double valor_produto = 0;    // vProd
    double desconto = 0;         // vDesc
    double frete = 0;            // vFrete
    double seguro = 0;           // vSeg
    double outras = 0;           // vOutro
    // Taxes of the item.
    QString origem;      // ICMS orig
    QString cst_icms;    // ICMS CST, or CSOSN for a supplier in the simple regime
    double valor_icms_st = 0;    // vICMSST
    QString cst_ipi;
    double aliquota_ipi = 0, valor_ipi = 0;
    QString cst_pis;
    double valor_pis = 0;
    QString cst_cofins;
    double valor_cofins = 0;
};

struct NotaNfe {
    QString chave;   // 44 digits
    QString modelo;  // "55"
    QString numero, serie;
    QDateTime emissao;
    QString natureza;  // natOp
    ParticipanteNfe emitente, destinatario;
    QList<ItemNfe> itens;
    double valor_produtos = 0, valor_nota = 0;
    bool assinada = false;  // a Signature element was present
    QString protocolo;      // nProt of the authorisation (empty for a bare NFe)
};

// Largest file read (a 990-item invoice is about 2 MB).
constexpr qint64 tamanho_maximo_nfe = 10 * 1024 * 1024;

// Reads an invoice from its bytes. Throws ErroArquivo with a message the
// person can act on when the text is not an NF-e this reader takes.
NotaNfe le_nfe(const QByteArray& xml);
// Reads a file (refused unread when larger than tamanho_maximo_nfe).
NotaNfe le_arquivo_nfe(const QString& arquivo);

// TRUE for 44 digits whose last one is the check digit of the other 43.
bool chave_nfe_valida(const QString& chave);

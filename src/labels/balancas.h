#pragma once
// Export of the products sold on the counter scales: the window's settings
// file "confbal.xml", the scale code and internal bar code given to flagged
// products that have none, the items handed to a scale model's load-file
// writer, and the load files written whole into the chosen folder.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Banco;
class Cursor;
class LeitorRegistro;

// --- settings ------------------------------------------------------------

struct ConfigBalanca {
    QString pasta;
    int modelo = 0;
    QString codigo_setor = QStringLiteral("1");
    QString descricao_setor = QStringLiteral("GERAL");
};

QString arquivo_config_balanca(); // "confbal.xml" in the working folder
// The saved settings; false (and the defaults, folder = `pasta_padrao`) when
// the file is missing or unreadable.
bool le_config_balanca(ConfigBalanca& config, const QString& pasta_padrao,
                       const QString& arquivo = arquivo_config_balanca());
// Throws ErroArquivo when the file cannot be written.
void grava_config_balanca(const ConfigBalanca& config, const QString& arquivo = arquivo_config_balanca());

// The scale models in the order of the window's list.
QStringList modelos_balanca();

// --- items ---------------------------------------------------------------

struct ItemBalanca {
    qint64 produto = 0;      // the product's code (named in messages)
    bool por_peso = false;   // unit exactly "KG"
    qint64 codigo = 0;       // the product's scale code
    QString descricao;
    double valor = 0;        // four decimal places
    int validade = 0;        // days
    int setor = 1;
    QString descricao_setor = QStringLiteral("GERAL");
    int modelo_etiqueta = 1;
};

// The item of the product's current row (scale code as stored).
ItemBalanca item_balanca(const LeitorRegistro& produto);

// --- scale codes ---------------------------------------------------------

// The product's scale code; gives it one when it has none: its bar code read
// as a whole number becomes the scale code and, unless that bar code is a
// valid GTIN (kept), the product receives the internal bar code of a new
// product number. Counter, code and bar code change in one transaction.
// A bar code that is no whole number up to 2,147,483,647 gives 0 and changes
// nothing. Throws ErroBanco.
qint64 garante_codigo_balanca(Banco& banco, qint64 codigo_produto, qint64 empresa);
// The same for several products in one transaction that takes the product
// numbers of their new bar codes: all are coded or, on any error, none (the
// counter is left as it was). Returns product → scale code for the products
// that have one now. Throws ErroCadastros.
QHash<qint64, qint64> garante_codigos_balanca(Banco& banco, const QList<qint64>& produtos, qint64 empresa);

// --- load files ----------------------------------------------------------

struct ArquivoCarga {
    QString nome;
    QByteArray conteudo;
};

// Whether the model index is one of the list's nine.
bool modelo_balanca_suportado(int modelo);
// One message per product whose scale code, price or validity the model's
// fields cannot hold (and one when the list is longer than a model's
// sequence field counts); empty when every item fits. Nothing is ever
// written cut.
QStringList itens_fora_da_balanca(int modelo, const QList<ItemBalanca>& itens);
// The load files of the model for the items (cargas_balanca.cpp): the
// product file and the extra files the model takes (sector or department
// file, nutrition file), in Windows-1252 with CR LF line ends. Throws
// ErroCadastros, one line per product out of the fields, when any item
// does not fit.
QList<ArquivoCarga> arquivos_carga(int modelo, const QList<ItemBalanca>& itens);
// Each file written under a temporary name in the folder and renamed when
// whole. Throws ErroArquivo.
void grava_arquivos_carga(const QString& pasta, const QList<ArquivoCarga>& arquivos);

// --- the export ----------------------------------------------------------

struct ResultadoBalanca {
    int marcados = 0;     // flagged products
    int exportados = 0;   // items written
    QStringList arquivos; // files written, in order
};

// Walks the flagged products (`balanca` true, in code order), gives scale
// codes, builds the items and writes the model's load files into the folder;
// the product list's cursor keeps its filter and row and is read again.
// Scale codes are given `por_lote` products at a time, each block in one
// transaction: a failure leaves the failed block untouched (earlier blocks
// keep their codes), writes no load file and is thrown with a message that
// says so. `progresso` is called with (done, total) after each block, so a
// window repaints a few dozen times, not once per product. When no flagged
// product has a scale code nothing is written (`exportados` 0). Throws
// ErroCadastros (database errors, items out of the model's fields: one line
// per product).
ResultadoBalanca exporta_balanca(Cursor& produtos, Banco& banco, int modelo, const QString& pasta,
                                 const std::function<void(int, int)>& progresso = {}, int por_lote = 500);
// The closing message of an export: how many products went to which files
// in which folder, or why nothing was written.
QString mensagem_exportacao_balanca(const ResultadoBalanca& r, int modelo, const QString& pasta);

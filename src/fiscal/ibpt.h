#pragma once
// The approximate tax-burden table published by IBPT (one file per state):
// our reader of its semicolon-separated format and the update of `cf` from
// it, and the whole "F8 - Atualizar tabela" flow of the NCM list (download,
// IBPT table, CEST table) with its title texts and progress.
//
// Format: a header line "codigo;ex;tipo;descricao;nacionalfederal;
// importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;
// versao;fonte", then one item per line with as many fields; the description
// may be enclosed in double quotes (a doubled quote inside stands for one);
// rates use "." as decimal separator. Windows-1252 or UTF-8, with or
// without BOM.
#include "fiscal/ncm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class Banco;

struct ItemIbpt {
    QString codigo, ex, tipo, descricao;
    double nacional = 0, importado = 0, estadual = 0, municipal = 0;
};

struct TabelaIbpt {
    QList<ItemIbpt> itens;
    int invalidas = 0;  // lines skipped: wrong field count, code or rate
    QString erro;       // not the table (empty, a web page, cut short): nothing to apply
    bool valida() const { return erro.isEmpty(); }
};

// Reads the file's bytes. Every line is checked; a bad line is skipped and
// counted. A file without the header, without any good item or whose last
// line was cut short is not the table (erro says why, itens stays empty).
TabelaIbpt le_tabela_ibpt(const QByteArray& bytes);

// Applies the items to `cf` in one transaction. Only NCM lines (tipo 0)
// without an exception number reach `cf`: the service codes of the table
// (NBS, tipo 1; service list, tipo 2, whose four digits would otherwise
// become a false NCM) and the exception lines of an NCM (`ex` "01", "02" ...,
// rates of a few products of that NCM only) are left out and counted, so
// an NCM keeps its general rates; an NCM the table lists only with
// exceptions is left as it is (or not created). A code shorter than 8
// characters gets "0"s on the right; the row with that NCM is updated or a
// new one appended; federal, state, municipal rates and their total, the
// description upper-cased; for a company in "RS" also `IRS` and `IVRS` = the
// state rate. `progresso(i, total)` after each item (may be empty). Any
// database error rolls everything back and is thrown.
ResultadoCarga aplica_ibpt(Banco& banco, const TabelaIbpt& tabela, const QString& uf_empresa,
                           const std::function<void(int, int)>& progresso = {});

// What the window shows while the update runs.
struct TelaAtualizacao {
    std::function<void(const QString& texto, bool destaque)> titulo;  // destaque: red; otherwise navy
    std::function<void(int atual, int maximo)> progresso;
    // Fetches a URL into a file (the program: baixa_url); tests replace it.
    std::function<bool(const QString& url, const QString& arquivo)> baixa;
};

// The title of the NCM list when no update runs.
QString titulo_cf();

// "F8 - Atualizar tabela": downloads "http://" + host + "/ibpt/TabelaIBPTax"
// + state + ".csv" into the working folder and applies it, then downloads and
// loads the CEST table. Says at the end what happened (updated items, skipped
// lines, or why nothing changed); a failed download of the IBPT table is
// reported and the CEST table is still tried.
void atualiza_tabela_ibpt(Banco& banco, const QString& host, const QString& uf_empresa, const QString& trabalho,
                          const TelaAtualizacao& tela);

// "Alíquotas estaduais": downloads base + "/icms.csv" into the working
// folder and applies it with atualiza_icms. "Atualização concluída !" only
// when the table was updated; a failed download or a file that is not the
// table is reported as such.
void atualiza_aliquotas_icms(Banco& banco, const QString& base, const QString& trabalho,
                             const TelaAtualizacao& tela);

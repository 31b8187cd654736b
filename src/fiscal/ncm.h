#pragma once
// The NCM classes (`cf`), the CEST and ANP tables: look-ups, the CEST
// suggestion for an NCM, the NCM editor's save and the two table updates that
// read files (CEST list, per-state ICMS rates). No widgets: the windows and
// the tests call these directly.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Banco;
class Cursor;

// The 27 states in the order of each per-state group of `cf`.
const std::array<QString, 27>& ufs_ncm();

// Positions `tblcf` (no filter, index "cf") on that NCM; false when there is
// none.
bool acha_ncm(const QString& ncm);

// Word search of the NCM windows: a row passes when every word typed begins a
// word of the description or of the NCM. An empty text removes the search;
// a text some description begins with only moves to that row.
void procura_ncm(Cursor& tblcf, const QString& texto);

// The CEST suggestion for an NCM: the CEST rows whose NCM is the text, tried
// with the whole text and then one character less down to 4 characters.
// One row: its CEST. Several: `escolhe` is asked (the CEST choice window on
// `tblcest`, which stays filtered to those rows) and its answer returned.
// None: empty, and nothing is asked.
QString busca_cest(const QString& ncm, const std::function<QString()>& escolhe);

// What the NCM editor's boxes hold (display texts, as typed).
struct FichaNcm {
    QString codigo;  // empty: a new row
    QString cf, descricao;
    QString federal, estadual, municipal, total;
    QString cfop, cstpis_cofins, pis_aliq, cofins_aliq, cst_csosn;
    // Per state (in ufs_ncm() order): M.V.A. %, internal ICMS, ICMS on sales,
    // base reduction %.
    std::array<QString, 27> mva, icms_interno, icms_venda, reducao;
};
// Fills the record from `tblcf`'s current row (display texts).
FichaNcm ficha_do_registro(const Cursor& tblcf);
// The editor's save: refuses an empty NCM or description with the message
// of the window (ErroCadastros); otherwise in one transaction updates the row
// with that code (appends it with the code when it no longer exists) or
// appends a row. Returns the row's code.
int salva_ncm(Banco& banco, const FichaNcm& ficha);

// Result of a table update read from a file.
struct ResultadoCarga {
    bool feito = false;       // the table was changed (committed)
    int gravadas = 0;         // rows written
    int ignoradas = 0;        // lines skipped: malformed, or (ICMS) NCM not in `cf` / unknown state
    int invalidas = 0;        // of those, the malformed lines
    int servicos = 0;         // (IBPT) service lines left out: NBS (tipo 1) and service list (tipo 2)
    int excecoes = 0;         // (IBPT) exception lines of an NCM (`ex` filled) left out
    QString erro;             // why nothing was changed (file missing, not the table, database error)
};

// Replaces the `cest` table from a CEST text file ("CEST;NCM;description"
// per line, dots removed, description upper-cased). Lines that are not of
// that form are skipped and counted; a file with no good line is not the
// table and changes nothing. One transaction: an error leaves the old rows.
ResultadoCarga carrega_cest(Banco& banco, const QString& arquivo);

// Applies a per-state ICMS file ("NCM;UF;rate" after a header line) to the
// internal ICMS column of that state of `cf`. Lines whose NCM is not in `cf`
// or whose state is not one of the 27 are skipped; a rate that is not a
// number makes the line malformed. One transaction. `progresso` (may be
// empty) sees each line's NCM and state.
ResultadoCarga atualiza_icms(Banco& banco, const QString& arquivo,
                             const std::function<void(const QString& ncm, const QString& uf)>& progresso = {});

// Reads a downloaded text file as Unicode: UTF-8 (with or without BOM) when
// the bytes are valid UTF-8, otherwise Windows-1252.
QString le_texto_baixado(const QByteArray& bytes);

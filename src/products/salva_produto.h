#pragma once
// Saving a product from the editor's boxes: the validation codes, the INSERT
// or UPDATE with every column the editor writes, the new code from the
// counter, the internal bar code, the searchable text `produto`, the stock
// change row, the notes document and the sharing document.
//
// Every value goes to the database as a bound value. The duplicate bar-code
// check, the counter, the product row and the stock row are one transaction
// that first takes the write lock (the `sistema` row), so two workstations
// saving the same new bar code at once cannot both succeed, and a failure
// leaves nothing behind.
#include "clients/obs_registro.h"  // arquivo_obs_produto
#include "products/regras_produto.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

class Banco;

// The moment of a save and who makes it (tests give fixed ones).
struct MomentoProduto {
    QDateTime agora = QDateTime::currentDateTime();
    int operador = 0;  // `quem`: written as attendant and seller of the stock row
};

// Validation of the boxes alone (the save runs it after the common exit
// step): 0 when they pass, otherwise the code of the last failing check —
// 2 scale product without validity or scale code, 3 no description,
// 5 bar code that is no GTIN, 6 NCM not of 8 characters. Code 4 (bar code of
// another product) needs the database and is found by grava_produto.
int valida_produto(const FichaProduto& f);
// The message of a validation code ("Está faltando a descrição do produto !").
QString mensagem_validacao(int codigo);
// What cannot be written as it stands (a text longer than its column, a
// number box that holds no number, a code too long): the message to show,
// empty when the boxes can be written.
QString confere_ficha_produto(const FichaProduto& f);

// Codes of the products whose `barra` is exactly this text.
QList<qint64> produtos_com_barra(Banco& banco, const QString& barra);
// The searchable text of a product from the boxes as they are written.
QString texto_busca_produto(const FichaProduto& f);
// The sharing document's lines (values escaped as XML text).
QStringList documento_compartilhamento(const FichaProduto& f, const QString& cnpj, const QDateTime& agora);

struct GravacaoProduto {
    int validacao = 0;       // 0: written; 4: bar code of another product (nothing written)
    qint64 codigo = 0;       // the product written
    double diferenca_estoque = 0;  // the stock change recorded (0: none)
};

// Writes the product in one transaction (see the top of this file). A new
// product (empty code box) takes its code from the counter. On success the
// ficha holds what was written: code, bar code, reference, unit and similar
// code. `alterar_qtde`: the local setting that lets the editor change the
// stock; when false the stored stock is left as it is. Throws ErroCadastros
// (a refusal of confere_ficha_produto, a product to change that is gone) or
// ErroBanco; on any throw, and for code 4, nothing was written.
GravacaoProduto grava_produto(Banco& banco, FichaProduto& f, bool alterar_qtde, const MomentoProduto& momento = {});

// Many saves inside the caller's transaction (an import of a sheet): each
// statement is prepared once for the whole run rather than once per product
// (SQLite compiles a table's triggers, the record of changes and the word
// index, at every preparation, which costs more than the save itself), the
// write lock and the company row are taken once, and the product counter
// moves in memory and is written by termina(), which the caller runs before
// it confirms. Codes, rows and stock rows are those the same saves made one
// by one with grava_produto write. Throws as grava_produto does; after a
// throw the caller's transaction must be rolled back.
struct EstadoLoteProdutos;
class LoteProdutos {
public:
    explicit LoteProdutos(Banco& banco);
    ~LoteProdutos();
    LoteProdutos(const LoteProdutos&) = delete;
    LoteProdutos& operator=(const LoteProdutos&) = delete;

    GravacaoProduto grava(FichaProduto& f, bool alterar_qtde, const MomentoProduto& momento = {});
    void termina();
    // After a throw because a waiting new product's bar code was saved
    // meanwhile by another product: that bar code ("" otherwise).
    QString barra_recusada() const;

private:
    std::unique_ptr<EstadoLoteProdutos> e_;
};

// The editor's "&Salvar" on the data module: common exit step, validation
// (beep and message, window stays), grava_produto, then the notes document
// (a failure is reported), `tblprod` positioned on the product, and the
// sharing document when the bar code may be published. On a refusal or
// failure `f` keeps what was typed.
enum class ResultadoSalvaProduto { gravado, recusado, falhou };
ResultadoSalvaProduto salva_produto(FichaProduto& f, const MomentoProduto& momento, int* codigo_validacao = nullptr);

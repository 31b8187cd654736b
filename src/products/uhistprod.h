#pragma once
// The product history window `Tfrmhistprod` ("Histórico de Produtos"): every
// movement of the product (or of its similar or composition products) since
// a start date, coloured by kind, with the sales statistics.
#include "products/ganchos_produtos.h"

#include <QDate>
#include <QDialog>

class Cursor;
class GrupoOpcoes;
class ModeloGrade;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class Tfrmhistprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmhistprod(QWidget* pai = nullptr);
    ~Tfrmhistprod() override;

    // The header as the opener shows the product.
    void define_cabecalho(const CabecalhoHistorico& c);
    // The day the window counts from (tests set it before showing).
    QDate hoje = QDate::currentDate();

    QLineEdit *edtcodigo, *edtref, *edtdescricao, *edtun, *edtmarca, *edtcusto, *edtvenda, *edtestoque;
    QLineEdit* edtdti;
    QPushButton *btrecalcula, *btvolta;
    GrupoOpcoes *rghistorico, *rgtipo;
    QProgressBar* barra;
    QLabel* status;
    QTableView* dbgridhist;
    QLineEdit *edtqtdecompra, *edtqtde_venda_total, *edtqtde_dias, *edtmedia_diaria, *edtmedia_mes, *edtestoque_dias;

    void recalcula();               // "&Recalcular"
    void filtra_tipo(int item);     // the kind filter
    void reject() override;         // "ESC - Voltar"

    // The background of a row of each kind (1 sale .. 5 inventory); invalid: default.
    static QVariant cor_do_tipo(int tipo);

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void corrige_data();
    QDate inicio() const;
    Cursor& histprod;
    ModeloGrade* modelo_ = nullptr;
    bool ativada_ = false;
};

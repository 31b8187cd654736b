#pragma once
// The utilities window `Tfrmlista` ("Utilitários"): the printed lists and
// posters of the product list's current selection, the product filter, and
// the import of products from a spreadsheet (when that part is built).
#include <QDialog>

class QPushButton;

class Tfrmlista : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlista(QWidget* pai = nullptr);

    QPushButton *btprecos, *btestoque, *btcustos, *btinventario, *btcartaz, *btcartazmeia, *btfiltro, *btimporta, *btimportanfe,
        *btvolta;

    void lista_precos();      // P
    void lista_estoque();     // L
    void lista_custos();      // B
    void inventario();        // I
    void cartaz(bool meia);   // "Cartaz A4", "Cartaz 1/2 A4"
    void filtragem();         // F10

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

#pragma once
// The CEST choice `Tfrmbuscacest` ("Pesquisa CEST"): the CEST rows that fit
// an NCM (left filtered on `tblcest` by the caller); ENTER chooses the current
// one, ESC none (`tblcest` is left showing no row).
#include <QDialog>

class Cursor;
class QPushButton;
class QTableView;

class Tfrmbuscacest : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscacest(QWidget* pai = nullptr);

    QString escolhido;  // the chosen CEST; empty after ESC

    QTableView* dbgridanp;
    QPushButton *btok, *btvoltar;

    void escolhe();
    void desiste();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Cursor& tblcest;
};

// Opens the choice over the rows `tblcest` shows and returns the chosen CEST.
QString escolhe_cest(QWidget* pai);

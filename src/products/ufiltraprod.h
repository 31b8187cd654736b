#pragma once
// The product filter `Tfrmfiltraprod` ("Filtragem de produtos"): narrows the
// product list (`tblprod`) by field texts, group, scale, kind, status and
// stock. The texts match anywhere in the field, typed characters taken as
// they are ("%" and "_" included).
#include <QDialog>

class GrupoOpcoes;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmfiltraprod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmfiltraprod(QWidget* pai = nullptr);

    // FALSE when opened from the utilities window: the filter goes to `tblprod`.
    bool busca = false;

    QLineEdit *edtref, *edtdescricao, *edtun, *edtmarca, *edtprateleira, *edtbox, *edtgrupo;
    QLabel* lbgrupo;
    QPushButton* btgrupo;
    GrupoOpcoes *rgbalanca, *rgtipo, *rgstatus;
    QCheckBox *cksemestoque, *ckestoquebaixo, *ckestoquenegativo;
    QPushButton *btaplica, *btdesfiltra, *btvolta;

    void aplica();      // "&Aplicar"
    void desfiltra();   // "F11 - Desfiltrar"
    void grupo_digitado();
    void busca_grupo();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

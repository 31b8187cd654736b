#pragma once
// "Controle de Acessos": the codes granted to the current operator of
// `tblfunc` (left) and the whole catalogue (right), with grant, revoke, grant
// all and revoke all.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class ModeloGrade;
class Cursor;

class Tfrmacessos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmacessos(QWidget* pai = nullptr);
    ~Tfrmacessos() override;

    QLabel* lbnome;
    QLabel* lbconcedidos;
    QLabel* lbcatalogo;
    QLabel* lbcracha;           // whether this operator may enter with his badge
    QTableView* dbgridacesso;   // granted to the operator
    QTableView* dbgridacessos;  // catalogue
    QPushButton* btok;          // grant
    QPushButton* btapaga;       // revoke
    QPushButton* btbotatudo;    // grant all
    QPushButton* btapagatudo;   // revoke all
    QPushButton* btvolta;

    int operador_codigo() const { return codigo_; }

    void concede();
    void revoga();
    void concede_tudo();
    void revoga_tudo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void atualiza();
    Cursor& concedidos();
    Cursor& catalogo();

    int codigo_ = 0;
    ModeloGrade* modelo_concedidos_ = nullptr;
    ModeloGrade* modelo_catalogo_ = nullptr;
};

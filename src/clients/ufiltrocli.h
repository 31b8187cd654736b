#pragma once
// The filter window `Tfrmfiltro` ("Filtragem de Cadastros"): a filter of the
// shared client cursor from up to eleven boxes and two kind switches.
#include "clients/filtro_clientes.h"

#include <QDialog>
#include <QHash>

class GrupoOpcoes;
class QLineEdit;
class QPushButton;

class Tfrmfiltro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmfiltro(QWidget* pai = nullptr);

    QLineEdit* caixa(const QString& nome) const;
    GrupoOpcoes* rgcli;
    GrupoOpcoes* rgforn;
    QPushButton *btaplica, *btcancela, *btlimpa, *btbuscarepresentante;

    CriteriosFiltro criterios() const;
    void aplicar();
    void limpar();
    void busca_representante(bool janela);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QHash<QString, QLineEdit*> caixas_;
};

#pragma once
// The client editor `Tfrmcadcli` ("Cadastro de Cliente / Fornecedor"):
// creates or edits one client in its own boxes, looks documents, addresses,
// cities, services and representatives up, keeps the client's contacts, and
// saves through salva_cliente.
#include "clients/salva_cliente.h"

#include <QDialog>
#include <QHash>

class Cursor;
class ModeloGrade;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
struct TCadastro_cliente;

class Tfrmcadcli : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcadcli(QWidget* pai = nullptr);
    ~Tfrmcadcli() override;

    bool novo = false;        // set by the caller: TRUE creates a client
    bool novocontato = false; // the contact being edited is new

    // Boxes by control name ("edtnome", "edtcep" ...).
    QLineEdit* caixa(const QString& nome) const;
    QPlainTextEdit* edtobs;
    QCheckBox *cbserv, *cbbloqueio, *cblimite, *cbcliente, *cbfornece, *cbalerta;
    QPushButton *btsalva, *btcancela, *btbuscacli, *btbuscacep, *btbuscacidade, *btbuscaserv,
        *btbuscarepresentante, *btbuscacnpj, *btbuscacnpjrfb;
    QTabWidget* pgc;
    QTableView* dbgridcli;  // the contacts grid
    QPushButton *btnovocontato, *btalteracontato, *btapagacontato, *btsalvacontato, *btcancelacontato;

    // What the boxes hold now.
    FichaCliente ficha() const;
    // Fills the boxes from the current row of the client cursor.
    void preenche_do_cadastro();

    // Actions (buttons and keys).
    void salvar();
    void busca_documento();
    void busca_cep();
    void busca_cidade();        // "..." beside the city
    void cidade_digitada();     // ENTER in edtcidade
    void busca_servico(bool janela);
    void busca_representante(bool janela);
    void consulta_sefaz();
    void consulta_rfb();
    void novo_contato();
    void altera_contato();
    void apaga_contato();
    void salva_contato();
    void cancela_contato();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void monta();
    void saida(QLineEdit* caixa);
    void preenche_empresa(const TCadastro_cliente& empresa, bool ie, bool fone_email);
    void mostra_contatos();
    QString texto(const char* nome) const;
    void poe(const char* nome, const QString& texto);

    Cursor& tblcli;
    Cursor& tblcli1;
    QHash<QString, QLineEdit*> caixas_;
    QWidget* area_principal_ = nullptr;
    ModeloGrade* modelo_contatos_ = nullptr;
    bool ativada_ = false;
};

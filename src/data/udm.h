#pragma once
// The main data module `dm`: the two databases, the shared statement runners
// and the shared table cursors that windows use by name.
#include "data/banco.h"
#include "data/cursor.h"
#include <QHash>
#include <QObject>
#include <memory>

// The local `path` row: where the registry data is and how to reach it.
struct ConfigPath {
    QString dados;          // data folder
    bool local = false;     // TRUE only when the text upper-cased is "TRUE"
    bool preview = false;
    QString ipserver, hostserver, banco, portabanco, id;
    bool alterar_qtde_produto = false;
    QString camera_host_ip;
    QString user, pw;       // pw is never logged or shown
    bool ca_infos_prod = false;
};

class Tdm : public QObject {
    Q_OBJECT
public:
    // Creates the module in the working folder (the current directory):
    // makes "temp", opens the local database, reads `path`, opens the
    // registry data. Throws ErroCadastros with a clear message naming what is
    // wrong (never the password).
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    Banco& dbdados();
    Banco& dblocal();
    Consulta& qru();   // on dbdados
    Consulta& qrul();  // on dblocal
    bool sessao_remota() const;

    // Re-reads the `path` row.
    ConfigPath path();

    // Shared cursors by component name ("tblcli", "tblprod", "tblfunc", ...),
    // created on first use over the table the system assigns to that name.
    Cursor& tabela(const QString& componente);

    bool aparece_infos = false;

    // The two table passwords (settings "tabelas/senha1" and "tabelas/senha2"
    // of cadastros.ini in the working folder). Never logged or shown.
    QStringList senhas_tabelas() const;
    // File names: the local database in the working folder and the registry
    // database in the data folder of a local session.
    static QString arquivo_local();
    static QString arquivo_dados();
    // Every component name tabela() knows.
    static QStringList componentes_conhecidos();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The module in force (created by the program or by a test).
Tdm& dm();
void instala_dm(Tdm* modulo);


#pragma once
// Live refresh between workstations: the notifier of the registry data.
// When another computer saves or deletes a row of a table a list shows, the
// list hears of it and reads its rows again, keeping its row, search and
// marks.
//
// PostgreSQL: triggers announce "tabela:rowkey:pid" on a channel (never the
// row's values); the notifier listens on a connection of its own and drops
// announcements of this program's own connection. SQLite: the file's data
// version is polled on a timer (it changes when another connection commits);
// the table is then unknown and every subscriber hears of it.
//
//   AvisoMudancas::de(dm()).assina(this, {"cliente"}, [this](const QString&, qint64) { ... });
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class Banco;
class QTimer;
class Tdm;

class AvisoMudancas : public QObject
{
    Q_OBJECT
public:
    using Quando = std::function<void(const QString& tabela, qint64 chave)>;

    // The notifier of the data module (made on first use, owned by it).
    static AvisoMudancas& de(Tdm& modulo);

    // dados: the program's connection (its own changes are not announced
    // to it). ouvinte: PostgreSQL only, a second connection to the same
    // database that waits for the announcements.
    AvisoMudancas(Banco& dados, std::unique_ptr<Banco> ouvinte, QObject* pai = nullptr);
    ~AvisoMudancas() override;

    // Calls quando for every change another workstation makes to one of
    // tabelas, while janela lives. chave: the hidden row key, 0 when not
    // known (SQLite). Changes that arrive together are given once per table.
    void assina(QObject* janela, const QStringList& tabelas, Quando quando);
    // How often SQLite's data version is read (ms).
    void setIntervalo(int ms);
    // True when changes are announced by the server (false: polling).
    bool por_canal() const { return ouvinte_ != nullptr; }

Q_SIGNALS:
    // Every change heard (tabela empty when unknown).
    void mudou(const QString& tabela, qint64 chave);

private:
    void ouviu(const QString& carga);
    void confere_versao();
    void entrega();

    struct Assinatura {
        QObject* janela;
        QSet<QString> tabelas;
        Quando quando;
    };
    Banco& dados_;
    std::unique_ptr<Banco> ouvinte_;
    qint64 pid_proprio_ = 0;
    qint64 versao_ = -1;
    QTimer* relogio_ = nullptr;
    QTimer* junta_ = nullptr;
    QList<Assinatura> assinaturas_;
    QHash<QString, qint64> pendentes_; // table → last key heard ("" = unknown table)
};

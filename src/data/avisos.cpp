#include "data/avisos.h"

#include "data/banco.h"
#include "data/dialeto.h"
#include "data/udm.h"

#include <QPointer>
#include <QSqlDriver>
#include <QTimer>

AvisoMudancas& AvisoMudancas::de(Tdm& modulo)
{
    if (auto* a = modulo.findChild<AvisoMudancas*>(QString(), Qt::FindDirectChildrenOnly))
        return *a;
    Banco& dados = modulo.dbdados();
    std::unique_ptr<Banco> ouvinte;
    if (!dados.dialeto().canal_avisos().isEmpty()) {
        // A connection of its own, so waiting for announcements never mixes
        // with the statements of the windows.
        const ConfigPath p = modulo.path();
        const QString host = !p.ipserver.trimmed().isEmpty() ? p.ipserver.trimmed() : p.hostserver.trimmed();
        ouvinte = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
        try {
            ouvinte->abre_postgres(host, p.portabanco.trimmed().toInt(), p.banco.trimmed(), p.user.trimmed(),
                                   p.pw);
        } catch (const ErroCadastros&) {
            // Without it the lists simply refresh only when they come back
            // from their own windows.
            ouvinte.reset();
        }
    }
    return *new AvisoMudancas(dados, std::move(ouvinte), &modulo);
}

AvisoMudancas::AvisoMudancas(Banco& dados, std::unique_ptr<Banco> ouvinte, QObject* pai)
    : QObject(pai), dados_(dados), ouvinte_(std::move(ouvinte))
{
    junta_ = new QTimer(this);
    junta_->setSingleShot(true);
    junta_->setInterval(30);
    connect(junta_, &QTimer::timeout, this, &AvisoMudancas::entrega);
    const QString canal = dados_.dialeto().canal_avisos();
    if (ouvinte_ && !canal.isEmpty()) {
        pid_proprio_ = dados_.escalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        QSqlDriver* driver = ouvinte_->conexao().driver();
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString&, QSqlDriver::NotificationSource, const QVariant& carga) {
                    ouviu(carga.toString());
                });
        driver->subscribeToNotification(canal);
        return;
    }
    ouvinte_.reset();
    if (dados_.dialeto().consulta_versao().isEmpty())
        return;
    versao_ = dados_.escalar(dados_.dialeto().consulta_versao()).toLongLong();
    relogio_ = new QTimer(this);
    relogio_->setInterval(250);
    connect(relogio_, &QTimer::timeout, this, &AvisoMudancas::confere_versao);
    relogio_->start();
}

AvisoMudancas::~AvisoMudancas() = default;

void AvisoMudancas::setIntervalo(int ms)
{
    if (relogio_)
        relogio_->setInterval(ms);
}

void AvisoMudancas::assina(QObject* janela, const QStringList& tabelas, Quando quando)
{
    QSet<QString> t;
    for (const QString& n : tabelas)
        t.insert(n.toLower());
    assinaturas_.append({janela, t, std::move(quando)});
    connect(janela, &QObject::destroyed, this, [this, janela] {
        assinaturas_.removeIf([janela](const Assinatura& a) { return a.janela == janela; });
    });
}

void AvisoMudancas::ouviu(const QString& carga)
{
    // "tabela:rowkey:pid" as the triggers write it.
    const QStringList partes = carga.split(QLatin1Char(':'));
    if (partes.size() < 2)
        return;
    if (partes.size() >= 3 && partes.at(2).toLongLong() == pid_proprio_)
        return;
    pendentes_.insert(partes.at(0).toLower(), partes.at(1).toLongLong());
    junta_->start();
}

void AvisoMudancas::confere_versao()
{
    // A transaction of this program in progress: the version is read after it.
    if (dados_.em_transacao())
        return;
    qint64 v = -1;
    try {
        v = dados_.escalar(dados_.dialeto().consulta_versao()).toLongLong();
    } catch (const ErroCadastros&) {
        return; // busy or gone for a moment: the next tick tries again
    }
    if (v == versao_)
        return;
    versao_ = v;
    pendentes_.insert(QString(), 0);
    junta_->start();
}

void AvisoMudancas::entrega()
{
    const QHash<QString, qint64> mudadas = std::exchange(pendentes_, {});
    for (auto it = mudadas.begin(); it != mudadas.end(); ++it)
        Q_EMIT mudou(it.key(), it.value());
    // A copy: a subscriber may open or close windows while it is called.
    const QList<Assinatura> lista = assinaturas_;
    for (const Assinatura& a : lista) {
        QPointer<QObject> viva(a.janela);
        for (auto it = mudadas.begin(); it != mudadas.end() && viva; ++it) {
            if (it.key().isEmpty() || a.tabelas.contains(it.key())) {
                a.quando(it.key(), it.value());
                break; // once per delivery: the list reads all its rows again anyway
            }
        }
    }
}

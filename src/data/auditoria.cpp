#include "data/auditoria.h"

#include "data/banco.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "comum/funcoes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QSqlDatabase>

namespace
{
QMutex trava_sessao;
QString estacao_;
QString operador_;

QString texto_json(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::String: return v.toString();
    default: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    }
}
} // namespace

// The marks of `prod8` are not here: they are each workstation's selection,
// not registry data, and marking the whole catalogue would write a record
// row per product.
const QStringList& tabelas_auditadas()
{
    static const QStringList lista = {
        QStringLiteral("cliente"),  QStringLiteral("cliente1"), QStringLiteral("cliente2"),
        QStringLiteral("produtos"), QStringLiteral("prod1"),    QStringLiteral("prod2"),
        QStringLiteral("prod3"),    QStringLiteral("prod4"),
        QStringLiteral("ofertas"),  QStringLiteral("atalhos"),  QStringLiteral("grupos"),
        QStringLiteral("servicos"), QStringLiteral("classemo"), QStringLiteral("funcion"),
        QStringLiteral("funcion1"), QStringLiteral("acessos"),  QStringLiteral("formas"),
        QStringLiteral("desdobra"), QStringLiteral("contas"),   QStringLiteral("cc"),
        QStringLiteral("cf"),       QStringLiteral("cfop"),     QStringLiteral("cest"),
        QStringLiteral("anp"),      QStringLiteral("sistema"),  QStringLiteral("confignf"),
    };
    return lista;
}

QStringList campos_auditados(const DefTabela& t)
{
    QStringList r;
    for (const DefCampo& c : t.campos) {
        const QString n = c.nome.toLower();
        // The sequence counters move at every new code: not a change anybody made.
        if (t.nome.compare(QLatin1String("sistema"), Qt::CaseInsensitive) == 0
            && n.endsWith(QLatin1String("_numero_sequencial")))
            continue;
        if (c.tipo == TipoCampo::Grafico)
            continue;  // pictures: too large to copy into the record
        // The product's search text is composed from fields recorded on
        // their own (by the program, or by a trigger for other programs).
        if (n == QLatin1String("produto") && t.nome.compare(QLatin1String("produtos"), Qt::CaseInsensitive) == 0)
            continue;
        r << n;
    }
    return r;
}

bool campo_senha(const QString& campo)
{
    // Passwords, and the fiscal authority's secret code of the consumer
    // receipt (whoever holds it can sign receipts in the shop's name).
    static const QStringList segredos = {QStringLiteral("nfce_token")};
    return campo.contains(QLatin1String("senha"), Qt::CaseInsensitive)
           || segredos.contains(campo.toLower());
}

const DefTabela& def_auditoria()
{
    static const DefTabela t = [] {
        DefTabela d;
        d.nome = QStringLiteral("auditoria");
        auto campo = [](const char* nome, TipoCampo tipo, int tamanho = 0) {
            DefCampo c;
            c.nome = QString::fromLatin1(nome);
            c.tipo = tipo;
            c.tamanho = tamanho;
            return c;
        };
        d.campos = {campo("momento", TipoCampo::DataHora), campo("estacao", TipoCampo::Texto, 40),
                    campo("operador", TipoCampo::Texto, 60), campo("tabela", TipoCampo::Texto, 30),
                    campo("chave", TipoCampo::Texto, 120),  campo("operacao", TipoCampo::TextoFixo, 1),
                    campo("campos", TipoCampo::Memo)};
        return d;
    }();
    return t;
}

void define_sessao_auditoria(const QString& estacao, const QString& operador)
{
    {
        QMutexLocker l(&trava_sessao);
        estacao_ = estacao;
        operador_ = operador;
    }
    // The connections already open carry the new identity too.
    for (const QString& nome : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen() && db.driverName() == QLatin1String("QPSQL"))
            aplica_sessao_auditoria(*cria_dialeto_postgres(), db);
    }
}

QString estacao_auditoria()
{
    QMutexLocker l(&trava_sessao);
    return estacao_;
}

QString operador_auditoria()
{
    QMutexLocker l(&trava_sessao);
    return operador_;
}

void aplica_sessao_auditoria(const Dialeto& dialeto, QSqlDatabase& db)
{
    dialeto.aplica_sessao_auditoria(db, estacao_auditoria(), operador_auditoria());
}

QStringList ddl_auditoria(const Dialeto& d, const QList<DefTabela>& tabelas)
{
    QList<const DefTabela*> seguidas;
    for (const DefTabela& t : tabelas)
        if (!t.local && tabelas_auditadas().contains(t.nome.toLower()))
            seguidas << &t;
    if (seguidas.isEmpty())
        return {};
    QStringList r;
    r << QStringLiteral("create table if not exists auditoria (%1, momento %2, estacao varchar(40), "
                        "operador varchar(60), tabela varchar(30), chave varchar(120), operacao char(1), "
                        "campos text)")
             .arg(d.coluna_chave_linha(), d.tipo_sql(TipoCampo::DataHora, 0));
    r << QStringLiteral("create index if not exists auditoria_momento on auditoria (momento)");
    r << QStringLiteral("create index if not exists auditoria_tabela on auditoria (tabela, chave)");
    r << QStringLiteral("create index if not exists auditoria_operador on auditoria (operador)");
    r << d.ddl_preparo_auditoria();
    for (const DefTabela* t : seguidas) {
        const QStringList campos = campos_auditados(*t);
        QStringList senhas;
        for (const QString& c : campos)
            if (campo_senha(c))
                senhas << c;
        r << d.ddl_auditoria(*t, campos, senhas);
    }
    return r;
}

QList<CampoAlterado> campos_de_json(const QString& json)
{
    QList<CampoAlterado> r;
    const QJsonArray lista = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue& item : lista) {
        const QJsonArray a = item.toArray();
        if (a.isEmpty())
            continue;
        CampoAlterado c;
        c.campo = a.at(0).toString();
        c.senha = a.size() == 1;
        if (!c.senha) {
            c.antes = texto_json(a.at(1));
            c.depois = texto_json(a.at(2));
        }
        r << c;
    }
    return r;
}

QString RegistroAuditoria::resumo() const
{
    QStringList partes;
    for (const CampoAlterado& c : campos) {
        if (c.senha)
            partes << c.campo + QStringLiteral(": alterada");
        else if (operacao == QStringLiteral("Inclusão"))
            partes << c.campo + QStringLiteral(": ") + c.depois;
        else if (operacao == QStringLiteral("Exclusão"))
            partes << c.campo + QStringLiteral(": ") + c.antes;
        else
            partes << c.campo + QStringLiteral(": ") + c.antes + QStringLiteral(" → ") + c.depois;
    }
    return partes.join(QStringLiteral("; "));
}

namespace {
// A recorded value as the program shows that field: numbers with the
// field's display rule, or as an amount ("1.234,50") when it has none.
QString texto_exibido(const DefTabela* tabela, const QString& campo, const QString& gravado)
{
    const DefCampo* def = tabela ? tabela->campo(campo) : nullptr;
    if (!def || gravado.isEmpty() || def->tipo != TipoCampo::Real)
        return gravado;
    bool ok = false;
    const double numero = gravado.toDouble(&ok);
    if (!ok)
        return gravado;
    if (def->exibe)
        return def->exibe(QVariant(numero)).trimmed();
    return formata_valor(numero).trimmed();
}

// The fields as shown; a field whose shown value is the same before and
// after (a null written as an empty text, 5 written as 5.0) did not change
// for the person reading the record and is left out.
QList<CampoAlterado> campos_exibidos(const QString& tabela, const QString& operacao, QList<CampoAlterado> campos)
{
    const DefTabela* def = def_tabela(tabela);
    QList<CampoAlterado> r;
    for (CampoAlterado& c : campos) {
        if (!c.senha) {
            c.antes = texto_exibido(def, c.campo, c.antes);
            c.depois = texto_exibido(def, c.campo, c.depois);
            if (operacao == QLatin1String("U") && c.antes.trimmed() == c.depois.trimmed())
                continue;
        }
        r << c;
    }
    return r;
}
} // namespace

QList<RegistroAuditoria> consulta_auditoria(Banco& banco, const FiltroAuditoria& f)
{
    QStringList condicoes;
    QVariantList valores;
    if (f.desde.isValid()) {
        condicoes << QStringLiteral("momento >= ?");
        valores << f.desde;
    }
    if (f.ate.isValid()) {
        condicoes << QStringLiteral("momento <= ?");
        valores << f.ate;
    }
    if (!f.operador.isEmpty()) {
        condicoes << banco.dialeto().condicao_contem(QStringLiteral("operador"), f.operador, valores);
    }
    if (!f.tabela.isEmpty()) {
        condicoes << QStringLiteral("tabela = ?");
        valores << f.tabela.toLower();
    }
    if (!f.chave.isEmpty()) {
        condicoes << QStringLiteral("chave = ?");
        valores << f.chave;
    }
    QString sql = QStringLiteral("select rowkey, momento, estacao, operador, tabela, chave, operacao, campos "
                                 "from auditoria");
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by rowkey desc");
    if (f.limite > 0)
        sql += QStringLiteral(" limit %1").arg(f.limite);
    QList<RegistroAuditoria> r;
    for (const QVariantMap& l : banco.consulta(sql, valores)) {
        RegistroAuditoria a;
        a.id = l.value(QStringLiteral("rowkey")).toLongLong();
        const QVariant m = l.value(QStringLiteral("momento"));
        a.momento = m.typeId() == QMetaType::QDateTime ? m.toDateTime()
                                                       : QDateTime::fromString(m.toString().left(19), Qt::ISODate);
        a.estacao = l.value(QStringLiteral("estacao")).toString();
        a.operador = l.value(QStringLiteral("operador")).toString();
        a.tabela = l.value(QStringLiteral("tabela")).toString();
        a.chave = l.value(QStringLiteral("chave")).toString();
        const QString op = l.value(QStringLiteral("operacao")).toString().trimmed();
        a.operacao = op == QLatin1String("I")   ? QStringLiteral("Inclusão")
                     : op == QLatin1String("D") ? QStringLiteral("Exclusão")
                                                : QStringLiteral("Alteração");
        a.campos = campos_exibidos(a.tabela, op, campos_de_json(l.value(QStringLiteral("campos")).toString()));
        r << a;
    }
    return r;
}

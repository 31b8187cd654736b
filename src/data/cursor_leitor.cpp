// Forward-only reader of a cursor's rows (see leitor_cursor.h).
#include "data/leitor_cursor.h"

#include "data/cursor_interno.h"
#include "data/cursor_selecao.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

using namespace cursor_interno;

namespace
{
QString texto_erro(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.driverText().trimmed() : t;
}

// A failed read, with the engine's own words at the end for whoever has to
// look into it.
ErroBanco erro_leitura(const QString& sql, const QSqlError& e)
{
    return ErroBanco(QStringLiteral("Não foi possível ler os registros do banco de dados. (%1)").arg(texto_erro(e)),
                     sql, texto_erro(e));
}

// Rows per statement: a small first batch so the first page comes at once,
// then larger ones.
constexpr int LOTE_INICIAL = 200;
constexpr int LOTE_MAXIMO = 500;
// "limit" written for "no limit" where an offset needs one (both engines take it).
const QString sem_limite = QString::number(std::numeric_limits<qint64>::max());
} // namespace

struct LeitorCursor::Impl {
    Banco& banco;
    DefTabela def;
    QString colunas, tabela, selecao, ordem;
    QVariantList valores;
    // The order is one field and the row key (or the row key alone): the
    // rows after the last one read are found through the index from it
    // ("keyset"), batch after batch. Any other order is read by one
    // statement kept open.
    bool por_chave = false;
    QString campo_ordem; // empty: the row key alone
    int coluna_ordem = -1;

    // Batches: rows read and not yet handed over.
    QList<QVariantList> lote;
    int no_lote = -1;
    int tamanho_lote = LOTE_INICIAL;
    qint64 inicio = 0;
    bool primeiro_lote = true;
    bool nulos_acabaram = false; // past the rows whose order field is null
    bool acabou = false;
    // The last row handed over (the key the next batch starts after).
    QVariantList ultima;

    // The single open statement of the other orders.
    std::unique_ptr<QSqlQuery> q;

    QHash<QString, int> coluna; // stored field → column (rowkey is column 0)
    qint64 pos = -1;
    bool no_fim = false;
    mutable QHash<QString, QVariant> lookups;

    Impl(Banco& b, const DefTabela& d) : banco(b), def(d) {}

    bool na_linha() const { return pos >= 0 && !no_fim; }

    const QVariantList& atual() const { return q ? ultima : lote.at(no_lote); }

    QVariant armazenado(const DefCampo& f) const
    {
        if (!na_linha())
            return {};
        return do_motor(atual().value(coluna.value(f.nome.toLower())), f.tipo);
    }

    QString onde(const QString& extra) const
    {
        QStringList partes;
        if (!selecao.isEmpty())
            partes << u'(' + selecao + u')';
        if (!extra.isEmpty())
            partes << extra;
        return partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
    }

    static QVariantList linha_de(const QSqlQuery& c)
    {
        const int n = c.record().count();
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << c.value(i);
        return r;
    }

    // Runs one statement of a batch and gives its rows.
    QList<QVariantList> consulta(const QString& sql, const QVariantList& vals)
    {
        QSqlQuery c(banco.conexao());
        c.setForwardOnly(true);
        bool ok = c.prepare(sql);
        for (int i = 0; ok && i < vals.size(); ++i)
            c.bindValue(i, vals.at(i));
        if (!ok || !c.exec())
            throw erro_leitura(sql, c.lastError());
        QList<QVariantList> r;
        while (c.next())
            r << linha_de(c);
        if (c.lastError().isValid())
            throw erro_leitura(sql, c.lastError());
        return r;
    }

    // The next batch of an order read through its key; false at the end.
    // Each batch starts after the last row handed over (`ultima`): with the
    // order field null, first the other null rows (by row key), then the
    // rows with a value; with a value, the rows after (value, row key).
    bool proximo_lote()
    {
        lote.clear();
        no_lote = -1;
        while (lote.isEmpty() && !acabou) {
            QString depois, salto;
            QVariantList vals = valores;
            bool entre_nulos = false;
            if (primeiro_lote) {
                if (inicio > 0)
                    salto = QStringLiteral(" offset %1").arg(inicio);
            } else if (campo_ordem.isEmpty()) {
                depois = QStringLiteral("rowkey > ?");
                vals << ultima.value(0);
            } else if (ultima.value(coluna_ordem).isNull() && !nulos_acabaram) {
                entre_nulos = true;
                depois = campo_ordem + QStringLiteral(" is null and rowkey > ?");
                vals << ultima.value(0);
            } else if (ultima.value(coluna_ordem).isNull()) {
                depois = campo_ordem + QStringLiteral(" is not null");
            } else {
                depois = u'(' + campo_ordem + QStringLiteral(", rowkey) > (?, ?)");
                vals << ultima.value(coluna_ordem) << ultima.value(0);
            }
            const QString sql = QStringLiteral("select %1 from %2%3 order by %4 limit %5%6")
                                    .arg(colunas, tabela, onde(depois), ordem)
                                    .arg(tamanho_lote)
                                    .arg(salto);
            lote = consulta(sql, vals);
            primeiro_lote = false;
            if (lote.size() < tamanho_lote) {
                // A short batch ends the null rows, or all of them.
                if (entre_nulos)
                    nulos_acabaram = true;
                else
                    acabou = true;
            }
            tamanho_lote = qMin(LOTE_MAXIMO, tamanho_lote * 4);
        }
        return !lote.isEmpty();
    }

    // The value of a lookup field for a key: the row of the other table read
    // once and kept, as the cursor does.
    QVariant valor_lookup(const DefDerivado& dv, const QVariant& chave) const
    {
        if (chave.isNull())
            return {};
        const QString k = dv.nome.toLower() + u'\x1f' + chave.toString();
        auto it = lookups.constFind(k);
        if (it != lookups.constEnd())
            return it.value();
        QVariant v;
        const DefTabela* alvo = def_tabela(dv.tabela);
        const DefCampo* fc = alvo ? alvo->campo(dv.chave_externa) : nullptr;
        const DefCampo* fr = alvo ? alvo->campo(dv.resultado) : nullptr;
        if (fc && fr) {
            const Dialeto& di = banco.dialeto();
            const QString sql = QStringLiteral("select %1 from %2 where %3 = ? limit 1")
                                    .arg(di.identificador(dv.resultado), di.identificador(alvo->nome),
                                         di.identificador(dv.chave_externa));
            v = do_motor(banco.escalar(sql, {para_motor(chave, *fc, banco.motor())}), fr->tipo);
        }
        if (lookups.size() > 5000)
            lookups.clear();
        lookups.insert(k, v);
        return v;
    }

    // The single statement of the other orders, from row `desde` on.
    void abre_comando(qint64 desde)
    {
        QString sql = QStringLiteral("select %1 from %2%3 order by %4").arg(colunas, tabela, onde({}), ordem);
        if (desde > 0)
            sql += QStringLiteral(" limit %1 offset %2").arg(sem_limite).arg(desde);
        q = std::make_unique<QSqlQuery>(banco.conexao());
        q->setForwardOnly(true);
        bool ok = q->prepare(sql);
        for (int i = 0; ok && i < valores.size(); ++i)
            q->bindValue(i, valores.at(i));
        if (!ok || !q->exec())
            throw erro_leitura(sql, q->lastError());
    }

    bool proximo_comando()
    {
        if (q->next()) {
            ultima = linha_de(*q);
            return true;
        }
        if (!q->lastError().isValid())
            return false;
        // An engine that streams the rows of one statement at a time drops
        // them when another statement runs on the connection meanwhile (a
        // window refreshing itself while a report is read): the reading goes
        // on from the next row, once; a second failure is a real one.
        abre_comando(pos + 1);
        if (q->next()) {
            ultima = linha_de(*q);
            return true;
        }
        if (q->lastError().isValid())
            throw erro_leitura(q->lastQuery(), q->lastError());
        return false;
    }
};

LeitorCursor::LeitorCursor(const Cursor& cursor, qint64 inicio)
    : d(std::make_unique<Impl>(cursor.banco(), cursor.definicao()))
{
    const Dialeto& di = d->banco.dialeto();

    // The cursor's order: the fields of its index, then the row key that
    // closes every order.
    QStringList ordem;
    QStringList campos_ordem;
    bool descendente = false;
    const QString nome_indice = cursor.salva_visao().indice;
    const DefIndice* ix = d->def.indice(nome_indice);
    if (!nome_indice.isEmpty() && !ix)
        throw ErroCadastros(QStringLiteral("A tabela %1 não tem o índice \"%2\".").arg(d->def.nome, nome_indice));
    if (ix)
        for (QString c : ix->campos) {
            const bool desc = c.startsWith(u'-');
            if (desc)
                c = c.mid(1);
            descendente = descendente || desc;
            campos_ordem << c;
            ordem << di.ordem(c, desc);
        }
    ordem << di.ordem(QStringLiteral("rowkey"), false);
    d->ordem = ordem.join(QStringLiteral(", "));

    QStringList colunas{QStringLiteral("rowkey")};
    for (const DefCampo& f : d->def.campos) {
        d->coluna.insert(f.nome.toLower(), int(colunas.size()));
        colunas << di.identificador(f.nome);
    }
    d->colunas = colunas.join(QStringLiteral(", "));
    d->tabela = di.identificador(d->def.nome);

    const Condicao selecao = condicao_da_selecao(cursor);
    d->selecao = selecao.sql.trimmed();
    d->valores = selecao.valores;
    for (const QVariant& v : d->valores)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            throw ErroBanco(QStringLiteral("O texto informado contém um caractere nulo (código 0), que não "
                                           "pode ser pesquisado. Apague-o e tente de novo."),
                            selecao.sql, QString());

    d->por_chave = !descendente && campos_ordem.size() <= 1 &&
                   (campos_ordem.isEmpty() || d->def.campo(campos_ordem.first()));
    if (d->por_chave && !campos_ordem.isEmpty()) {
        d->campo_ordem = di.identificador(d->def.campo(campos_ordem.first())->nome);
        d->coluna_ordem = d->coluna.value(campos_ordem.first().toLower());
    }
    d->inicio = inicio;
    d->pos = inicio - 1;
    if (!d->por_chave)
        d->abre_comando(inicio);
}

LeitorCursor::~LeitorCursor() = default;

bool LeitorCursor::proximo()
{
    if (d->no_fim)
        return false;
    bool tem;
    if (d->q) {
        tem = d->proximo_comando();
    } else {
        tem = d->no_lote + 1 < d->lote.size() || d->proximo_lote();
        if (tem) {
            ++d->no_lote;
            d->ultima = d->lote.at(d->no_lote);
        }
    }
    if (!tem) {
        d->no_fim = true;
        return false;
    }
    ++d->pos;
    return true;
}

qint64 LeitorCursor::posicao() const
{
    return d->na_linha() ? d->pos : -1;
}

QVariant LeitorCursor::valor(const QString& campo) const
{
    if (const DefCampo* f = d->def.campo(campo))
        return d->armazenado(*f);
    if (const DefDerivado* dv = d->def.derivado(campo)) {
        if (!d->na_linha())
            return {};
        if (dv->tipo == DefDerivado::Tipo::Lookup)
            return d->valor_lookup(*dv, valor(dv->chave_local));
        return dv->calcula ? QVariant(dv->calcula(*this)) : QVariant();
    }
    if (campo.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) == 0)
        return d->na_linha() ? QVariant(d->atual().value(0).toLongLong()) : QVariant();
    throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, d->def.nome));
}

QString LeitorCursor::texto(const QString& campo) const
{
    if (const DefCampo* f = d->def.campo(campo)) {
        const QVariant v = d->armazenado(*f);
        if (f->exibe)
            return f->exibe(v);
        return texto_padrao(v, f->tipo, f->tamanho > 0 ? f->tamanho : 20);
    }
    if (const DefDerivado* dv = d->def.derivado(campo)) {
        if (dv->tipo == DefDerivado::Tipo::Calculado)
            return dv->calcula ? dv->calcula(*this) : QString();
        const QVariant v = valor(campo);
        if (dv->exibe)
            return dv->exibe(v);
        return texto_padrao(v, dv->tipo_valor, dv->tamanho);
    }
    return valor(campo).toString();
}

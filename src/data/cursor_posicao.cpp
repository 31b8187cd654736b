// Positions of the table cursor: the record number, moving to a
// position, and the locates by key, partial key and field value.
#include "data/cursor_interno.h"

using namespace cursor_interno;

// 0-based position of a row in the current order: the rows before it.
int Cursor::Impl::posicao_de(const QVariantMap& r) const
{
    // Counted by the word index, never by testing each row before r.
    auto e_conta = [this](const QString& extra) {
        return onde_conta.isEmpty() ? QStringLiteral(" where ") + extra
                                    : onde_conta + QStringLiteral(" and (") + extra + u')';
    };
    // One ascending field and the row key: a row comparison the engines
    // answer from the index range, plus the nulls that sort first.
    if (ordem.size() == 2 && !ordem.first().second) {
        const QString& c = ordem.first().first;
        const QVariant v = valor_para_motor(c, r.value(c.toLower()));
        const qint64 k = r.value(QStringLiteral("rowkey")).toLongLong();
        QVariantList vals = valores_conta;
        if (v.isNull()) {
            vals << k;
            return banco.escalar(QStringLiteral("select count(*) from %1%2")
                                     .arg(tabela(), e_conta(QStringLiteral("%1 is null and rowkey < ?").arg(id(c)))),
                                 vals)
                .toInt();
        }
        const int nulos =
            banco.escalar(QStringLiteral("select count(*) from %1%2").arg(tabela(), e_conta(id(c) + QStringLiteral(" is null"))),
                          valores_conta)
                .toInt();
        vals << v << k;
        return nulos + banco.escalar(QStringLiteral("select count(*) from %1%2")
                                         .arg(tabela(), e_conta(QStringLiteral("(%1, rowkey) < (?, ?)").arg(id(c)))),
                                     vals)
                           .toInt();
    }
    const Dialeto& d = banco.dialeto();
    QStringList ous;
    QVariantList vals;
    for (int i = 0; i < ordem.size(); ++i) {
        QStringList e;
        QVariantList ve;
        for (int j = 0; j < i; ++j) {
            e << d.igual_ou_nulo(ordem.at(j).first);
            ve << valor_para_motor(ordem.at(j).first, r.value(ordem.at(j).first.toLower()));
        }
        const QString& c = ordem.at(i).first;
        const QVariant v = valor_para_motor(c, r.value(c.toLower()));
        const bool desc = ordem.at(i).second;
        if (!desc) {
            if (v.isNull())
                continue; // nothing comes before a null in ascending order
            e << QStringLiteral("(%1 is null or %1 < ?)").arg(id(c));
            ve << v;
        } else {
            if (v.isNull()) {
                e << QStringLiteral("%1 is not null").arg(id(c));
            } else {
                e << QStringLiteral("%1 > ?").arg(id(c));
                ve << v;
            }
        }
        ous << u'(' + e.join(QStringLiteral(" and ")) + u')';
        vals << ve;
    }
    if (ous.isEmpty())
        return 0;
    QString sql = QStringLiteral("select count(*) from %1%2").arg(tabela(), e_conta(ous.join(QStringLiteral(" or "))));
    QVariantList todos = valores_conta;
    todos << vals;
    return banco.escalar(sql, todos).toInt();
}

QVariant Cursor::Impl::valor_para_motor(const QString& campo, const QVariant& v) const
{
    if (campo.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) == 0)
        return v.toLongLong();
    const DefCampo* f = def.campo(campo);
    return f ? para_motor(v, *f, banco.motor()) : v;
}

// First row (in the current order) that meets cond, or an empty map.
QVariantMap Cursor::Impl::primeira(const QString& cond, const QVariantList& vals) const
{
    // Under sorted word-search matches the range is tested by onde_faixa
    // (the same rows as onde).
    const QString where = onde_faixa.isEmpty() ? QStringLiteral(" where ") + cond
                                               : onde_faixa + QStringLiteral(" and (") + cond + u')';
    const QString sql = QStringLiteral("select %1 from %2%3 order by %4 limit 1")
                            .arg(colunas, tabela(), where, order_by(false));
    QVariantList todos = valores_faixa;
    todos << vals;
    const auto r = banco.consulta(sql, todos);
    return r.isEmpty() ? QVariantMap() : converte(r.first());
}

bool Cursor::Impl::forma_ancoravel(const QVariantMap& r) const
{
    if (ordem.size() == 1)
        return true;
    return ordem.size() == 2 && !ordem.first().second && !r.value(ordem.first().first.toLower()).isNull();
}

bool Cursor::Impl::ancoravel(const QVariantMap& r) const
{
    return ancora_ligada && forma_ancoravel(r);
}

void Cursor::Impl::revela() const
{
    if (ancorado && ancora_oculta)
        const_cast<Impl*>(this)->resolve();
}

QString Cursor::Impl::cond_antes(const QVariantMap& r, QVariantList& v) const
{
    const qint64 k = r.value(QStringLiteral("rowkey")).toLongLong();
    if (ordem.size() == 1) {
        v << k;
        return QStringLiteral("rowkey < ?");
    }
    const QString& c = ordem.first().first;
    v << valor_para_motor(c, r.value(c.toLower())) << k;
    return QStringLiteral("(%1, rowkey) < (?, ?)").arg(id(c));
}

QString Cursor::Impl::cond_desde(const QVariantMap& r, QVariantList& v) const
{
    const qint64 k = r.value(QStringLiteral("rowkey")).toLongLong();
    if (ordem.size() == 1) {
        v << k;
        return QStringLiteral("rowkey >= ?");
    }
    const QString& c = ordem.first().first;
    v << valor_para_motor(c, r.value(c.toLower())) << k;
    return QStringLiteral("(%1, rowkey) >= (?, ?)").arg(id(c));
}

qint64 Cursor::Impl::conta_ate(const QString& cond, const QVariantList& v, int limite) const
{
    QVariantList todos = valores;
    todos << v;
    return banco
        .escalar(QStringLiteral("select count(*) from (select 1 from %1%2 limit %3) limitadas")
                     .arg(tabela(), e_onde(cond))
                     .arg(limite),
                 todos)
        .toLongLong();
}

QList<QVariantMap> Cursor::Impl::le_ancorado(int ini, int n) const
{
    QList<QVariantMap> r;
    if (ini >= ANTES) {
        // From the anchor on, forwards.
        QVariantList v = valores;
        const QString c = cond_desde(ancora, v);
        const QString sql = le_sql(e_onde(c), order_by(false), n, ini - ANTES);
        for (const QVariantMap& m : banco.consulta(sql, v))
            r.append(converte(m));
        if (r.size() < n)
            contagem = ini + r.size();
        return r;
    }
    // Above the anchor: row ANTES - j is the j-th row before it. The nearest
    // antes_nn have a value in the first order field; beyond them come the
    // nulls, which sort first.
    const int fim = qMin(ini + n, ANTES);
    const int j_min = ANTES - fim + 1, j_max = ANTES - ini;
    QList<QVariantMap> por_distancia; // j_min first
    if (j_min <= antes_nn) {
        QVariantList v = valores;
        const QString c = cond_antes(ancora, v);
        const QString sql = le_sql(e_onde(c), order_by(true), qMin(j_max, antes_nn) - j_min + 1, j_min - 1);
        for (const QVariantMap& m : banco.consulta(sql, v))
            por_distancia.append(converte(m));
    }
    if (j_max > antes_nn && ordem.size() == 2) {
        const int de = qMax(j_min, antes_nn + 1);
        const QString sql = le_sql(e_onde(id(ordem.first().first) + QStringLiteral(" is null")),
                                   QStringLiteral("rowkey desc"), j_max - de + 1, de - antes_nn - 1);
        for (const QVariantMap& m : banco.consulta(sql, valores))
            por_distancia.append(converte(m));
    }
    for (const QVariantMap& m : por_distancia)
        r.prepend(m);
    return r;
}

QVariantMap Cursor::Impl::ultima() const
{
    const QString sql = le_sql(onde, order_by(true), 1, 0);
    const auto r = banco.consulta(sql, valores);
    return r.isEmpty() ? QVariantMap() : converte(r.first());
}

void Cursor::Impl::solta_ancora()
{
    if (!ancorado)
        return;
    ancorado = false;
    ancora_oculta = false;
    ancora.clear();
    antes_nn = 0;
    blocos.clear();
    uso.clear();
    maior_lido = 0;
    contagem = total;
}

// A located row becomes the current one. Near the start (at most ANTES rows
// before it) a bounded read gives its exact position; further down the rows
// are anchored on it and the rows before it are not counted, so a locate
// costs the same anywhere in a table of any size.
void Cursor::Impl::posiciona_em(const QVariantMap& r)
{
    eof = bof = false;
    // A hidden anchor was never shown to a grid: leaving it says nothing.
    const bool estava = ancorado && !ancora_oculta;
    const bool oculta = !ancora_ligada && forma_ancoravel(r);
    if (!ancoravel(r) && !oculta) {
        solta_ancora();
        pos = posicao_de(r);
        linha(pos);
        if (estava)
            Q_EMIT q->linhas_reposicionadas();
        return;
    }
    QVariantList v;
    const QString c = cond_antes(r, v);
    const qint64 nn = conta_ate(c, v, ANTES + 1);
    qint64 nulos = 0;
    if (nn <= ANTES && ordem.size() == 2)
        nulos = conta_ate(id(ordem.first().first) + QStringLiteral(" is null"), {}, int(ANTES + 1 - nn));
    if (nn + nulos <= ANTES) {
        solta_ancora();
        pos = int(nn + nulos);
        linha(pos); // its window, so the grid knows the row exists
        if (estava)
            Q_EMIT q->linhas_reposicionadas();
        return;
    }
    blocos.clear();
    uso.clear();
    ancorado = true;
    ancora_oculta = oculta;
    ancora = r;
    antes_nn = int(qMin<qint64>(nn, ANTES));
    contagem = -1;
    maior_lido = ANTES + 1;
    pos = ANTES;
    if (!oculta || estava)
        Q_EMIT q->linhas_reposicionadas();
}

void Cursor::Impl::resolve()
{
    if (!ancorado)
        return;
    const qint64 antes = posicao_de(ancora);
    const int base = int(antes) - ANTES;
    const bool oculta = ancora_oculta;
    ancorado = false;
    ancora_oculta = false;
    ancora.clear();
    antes_nn = 0;
    blocos.clear();
    uso.clear();
    if (base <= 0) {
        // Rows were deleted meanwhile: start the grid again on the positions.
        pos = qMax(0, pos + base);
        contagem = total;
        maior_lido = 0;
        if (!oculta)
            Q_EMIT q->linhas_reposicionadas();
        return;
    }
    pos += base;
    maior_lido += base;
    if (contagem >= 0) {
        contagem += base;
        total = contagem;
    } else {
        contagem = total;
    }
    // Nobody saw the rows of a hidden anchor: the positions are simply known now.
    if (!oculta)
        Q_EMIT q->linhas_antes(base);
}

int Cursor::numero_registro() const
{
    if (!d->aberto)
        return 0;
    d->resolve();
    return d->pos + 1;
}

int Cursor::quantidade() const { return d->aberto ? int(d->conta()) : 0; }

void Cursor::vai_para(int n)
{
    if (!d->aberto)
        return;
    if (n < 1)
        n = 1;
    d->resolve();
    if (d->linha(n - 1)) {
        d->pos = n - 1;
    } else {
        d->pos = int(d->conta()) - 1;
    }
    d->bof = d->pos <= 0;
    d->eof = d->pos < 0;
    Q_EMIT registro_mudou();
}

bool Cursor::localiza_chave(const QVariantList& chave)
{
    if (!d->aberto)
        abre();
    QStringList conds;
    QVariantList vals;
    for (int i = 0; i < chave.size() && i + 1 < d->ordem.size(); ++i) {
        const QString& c = d->ordem.at(i).first;
        if (chave.at(i).isNull()) {
            conds << d->id(c) + QStringLiteral(" is null");
        } else {
            conds << d->id(c) + QStringLiteral(" = ?");
            vals << d->valor_para_motor(c, chave.at(i));
        }
    }
    if (conds.isEmpty())
        return false;
    const QVariantMap m = d->primeira(conds.join(QStringLiteral(" and ")), vals);
    if (m.isEmpty())
        return false;
    d->posiciona_em(m);
    Q_EMIT registro_mudou();
    return true;
}

bool Cursor::localiza_parcial(const QString& texto)
{
    if (!d->aberto)
        abre();
    if (d->ordem.size() < 2)
        return false;
    const QString c = d->ordem.first().first;
    const DefCampo* f = d->def.campo(c);
    QVariantMap m;
    const bool desc = d->ordem.first().second;
    QVariant v = f ? para_motor(texto, *f, d->banco.motor()) : QVariant(texto);
    if (f && f->tipo != TipoCampo::Texto && f->tipo != TipoCampo::TextoFixo && f->tipo != TipoCampo::Memo) {
        bool ok = false;
        const double n = texto.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        v = f->tipo == TipoCampo::Real ? QVariant(n) : QVariant(int(n));
    }
    m = d->primeira(QStringLiteral("%1 %2 ?").arg(d->id(c), desc ? QStringLiteral("<=") : QStringLiteral(">=")), {v});
    if (m.isEmpty()) {
        // Nothing at or after the text: the nearest row is the last one.
        if (d->linha(0)) {
            ultimo();
        }
        return false;
    }
    d->posiciona_em(m);
    Q_EMIT registro_mudou();
    const QString achado = m.value(c.toLower()).toString();
    return dobra_texto(achado).startsWith(dobra_texto(texto));
}

bool Cursor::localiza(const QString& campo, const QVariant& valor, bool parcial, bool sem_caixa)
{
    if (!d->aberto)
        abre();
    const DefCampo* f = d->def.campo(campo);
    if (!f)
        throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, d->def.nome));
    QString cond;
    QVariantList vals;
    if (valor.isNull()) {
        cond = d->id(campo) + QStringLiteral(" is null");
    } else if (sem_caixa) {
        const Condicao c = parcial ? Condicao::comeca(campo, valor.toString())
                                   : Condicao{QStringLiteral("cad_dobra(%1) = ?").arg(d->id(campo)),
                                              {dobra_texto(valor.toString())}};
        cond = c.sql;
        vals = c.valores;
    } else if (parcial) {
        const QString t = valor.toString();
        cond = QStringLiteral("substr(%1, 1, %2) = ?").arg(d->id(campo)).arg(t.size());
        vals << t;
        // On the first field of the current index the first row that begins
        // with the text is the first row at or after it: let the index seek.
        if (d->ordem.size() > 1 && d->ordem.first().first.compare(campo, Qt::CaseInsensitive) == 0 &&
            !d->ordem.first().second) {
            // Every text that begins with t sorts in [t, t + U+10FFFF) by code
            // point, which is the order of both engines' text columns. The
            // range alone: with a further test on the text the planner takes
            // the range for a few rows and sorts all of a common prefix
            // (50,000 names that begin with "MARIA") instead of reading the
            // first row of the range.
            cond = d->id(campo) + QStringLiteral(" >= ? and ") + d->id(campo) + QStringLiteral(" < ?");
            vals = {t, t + QString::fromUcs4(U"\U0010FFFF")};
        }
    } else {
        cond = d->id(campo) + QStringLiteral(" = ?");
        vals << para_motor(valor, *f, d->banco.motor());
    }
    const QVariantMap m = d->primeira(cond, vals);
    if (m.isEmpty())
        return false;
    d->posiciona_em(m);
    Q_EMIT registro_mudou();
    return true;
}

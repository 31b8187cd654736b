// Table cursor: rows are read by windows of BLOCO rows in the current order
// (index fields, then the hidden row key), so a table of any size opens at
// once and only a few windows stay in memory.
#include "data/cursor.h"
#include "data/banco.h"
#include "data/dialeto.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <cmath>

namespace {

constexpr int BLOCO = 100;
constexpr int BLOCOS_GUARDADOS = 40;
// Below this many word-index matches a search takes the matches and sorts
// them; above it, it walks the ordering index and tests each row.
constexpr int LIMIAR_PALAVRAS = 3000;

QVariant do_motor(const QVariant& v, TipoCampo tipo)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo:
    case TipoCampo::Memo: return v.toString();
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc: return v.toInt();
    case TipoCampo::Real: return v.toDouble();
    case TipoCampo::Logico:
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed().toUpper();
            return t == QLatin1String("TRUE") || t == QLatin1String("1") || t == QLatin1String("T");
        }
        return v.toBool();
    case TipoCampo::Data:
        if (v.typeId() == QMetaType::QDate)
            return v;
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    case TipoCampo::Hora:
        if (v.typeId() == QMetaType::QTime)
            return v;
        return QTime::fromString(v.toString().left(8), Qt::ISODate);
    case TipoCampo::DataHora: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        QString t = v.toString();
        t.replace(u' ', u'T');
        return QDateTime::fromString(t, Qt::ISODate);
    }
    case TipoCampo::Grafico: return v.toByteArray();
    }
    return v;
}

// A value as it is bound for the engine: typed by the field.
QVariant para_motor(const QVariant& v, const DefCampo& c, Banco::Motor motor)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo: {
        // A string field keeps at most its size, as the engine's string
        // fields always did, on both engines alike.
        const QString t = v.toString();
        const int n = c.tamanho > 0 ? c.tamanho : 20;
        return t.size() > n ? t.left(n) : t;
    }
    case TipoCampo::Memo: return v.toString();
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc: return v.toInt();
    case TipoCampo::Real: return v.toDouble();
    case TipoCampo::Logico:
        if (v.typeId() == QMetaType::QString)
            return v.toString().trimmed().toUpper() == QLatin1String("TRUE");
        return v.toBool();
    case TipoCampo::Data: {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid())
            return {};
        return motor == Banco::Motor::SQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
    }
    case TipoCampo::Hora: {
        const QTime h = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), Qt::ISODate);
        if (!h.isValid())
            return {};
        return motor == Banco::Motor::SQLite ? QVariant(h.toString(QStringLiteral("HH:mm:ss"))) : QVariant(h);
    }
    case TipoCampo::DataHora: {
        const QDateTime d = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                               : QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid())
            return {};
        return motor == Banco::Motor::SQLite ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                             : QVariant(d);
    }
    case TipoCampo::Grafico: return v.toByteArray();
    }
    return v;
}

QString texto_padrao(const QVariant& v, TipoCampo tipo, int tamanho)
{
    if (v.isNull() || !v.isValid()) {
        if (tipo == TipoCampo::TextoFixo)
            return QString(tamanho, u' ');
        return {};
    }
    switch (tipo) {
    case TipoCampo::TextoFixo: return v.toString().leftJustified(tamanho, u' ');
    case TipoCampo::Real: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        t.replace(u'.', u',');
        return t;
    }
    case TipoCampo::Logico: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TipoCampo::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoCampo::Hora: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TipoCampo::DataHora: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case TipoCampo::Grafico: return QStringLiteral("(GRAPHIC)");
    default: return v.toString();
    }
}

} // namespace

struct Cursor::Impl {
    Cursor* q;
    Banco& banco;
    DefTabela def;
    Condicao filtro;
    bool filtrado = false;
    QStringList busca_campos;
    QString busca_padrao;
    QString indice;
    Cursor* mestre = nullptr;
    QStringList campos_mestre, campos_detalhe;
    QList<QMetaObject::Connection> ligacoes;

    bool aberto = false;
    Estado estado = Estado::Fechado;

    // The WHERE of the current rows: for walking in order and for counting
    // (they differ only in the word-search plan).
    QString onde, onde_conta;
    QVariantList valores, valores_conta;
    QList<QPair<QString, bool>> ordem; // fields and descending flag, rowkey last
    QString colunas;

    mutable QHash<int, QList<QVariantMap>> blocos;
    mutable QList<int> uso;
    mutable qint64 contagem = -1;
    mutable int maior_lido = 0; // rows known to exist (fetched so far)
    mutable bool fim_lido = false;
    mutable QHash<QString, QVariant> lookups;

    int pos = -1;
    bool eof = true, bof = true;
    QVariantMap buffer;
    QSet<QString> alterados;

    Impl(Cursor* c, Banco& b, const DefTabela& d) : q(c), banco(b), def(d)
    {
        QStringList cols{QStringLiteral("rowkey")};
        for (const DefCampo& f : def.campos)
            cols << banco.dialeto().identificador(f.nome);
        colunas = cols.join(QStringLiteral(", "));
    }

    QString id(const QString& n) const { return banco.dialeto().identificador(n); }
    QString tabela() const { return id(def.nome); }

    QVariantMap converte(const QVariantMap& bruto) const
    {
        QVariantMap r;
        r.insert(QStringLiteral("rowkey"), bruto.value(QStringLiteral("rowkey")).toLongLong());
        for (const DefCampo& f : def.campos) {
            const QString n = f.nome.toLower();
            r.insert(n, do_motor(bruto.value(n), f.tipo));
        }
        return r;
    }

    void invalida() const
    {
        blocos.clear();
        uso.clear();
        contagem = -1;
        maior_lido = 0;
        fim_lido = false;
        lookups.clear();
    }

    void monta_ordem()
    {
        ordem.clear();
        const DefIndice* ix = def.indice(indice);
        if (!indice.isEmpty() && !ix)
            throw ErroCadastros(QStringLiteral("A tabela %1 não tem o índice \"%2\".").arg(def.nome, indice));
        if (ix)
            for (QString c : ix->campos) {
                const bool desc = c.startsWith(u'-');
                if (desc)
                    c = c.mid(1);
                ordem.append({c, desc});
            }
        ordem.append({QStringLiteral("rowkey"), false});
    }

    QString order_by(bool invertida) const
    {
        QStringList partes;
        for (const auto& o : ordem)
            partes << banco.dialeto().ordem(o.first, o.second != invertida);
        return partes.join(QStringLiteral(", "));
    }

    void monta_onde()
    {
        QStringList partes, partes_conta;
        QVariantList vals, vals_conta;
        auto junta = [&](const QString& s, const QVariantList& v) {
            partes << u'(' + s + u')';
            vals << v;
            partes_conta << u'(' + s + u')';
            vals_conta << v;
        };
        if (mestre) {
            bool sem_mestre = !mestre->aberto() || mestre->vazio();
            QVariantList vm;
            if (!sem_mestre)
                for (const QString& c : campos_mestre) {
                    const QVariant v = mestre->valor(c);
                    if (v.isNull())
                        sem_mestre = true;
                    vm << v;
                }
            if (sem_mestre) {
                junta(QStringLiteral("1=0"), {});
            } else {
                QStringList eq;
                for (const QString& c : campos_detalhe)
                    eq << id(c) + QStringLiteral(" = ?");
                QVariantList vb;
                for (int i = 0; i < campos_detalhe.size(); ++i) {
                    const DefCampo* f = def.campo(campos_detalhe.at(i));
                    vb << (f ? para_motor(vm.value(i), *f, banco.motor()) : vm.value(i));
                }
                junta(eq.join(QStringLiteral(" and ")), vb);
            }
        }
        if (filtrado && !filtro.vazia())
            junta(filtro.sql, filtro.valores);
        if (!busca_padrao.isEmpty() && !busca_campos.isEmpty() && !palavras_busca(busca_padrao).isEmpty()) {
            const Dialeto& d = banco.dialeto();
            QVariantList vi;
            const QString indexada = d.condicao_palavras(def, busca_campos, busca_padrao, vi);
            // How selective is the search? Few matches: take them and sort;
            // many: walk the ordering index and test each row, so the first
            // screen comes without reading every match.
            // Walking costs about BLOCO * N / M row tests for M matches in N
            // rows, sorting about M index reads: the walk wins above
            // M = sqrt(BLOCO * N * cost of a row test).
            const double n = banco.escalar(QStringLiteral("select max(rowkey) from %1").arg(tabela())).toDouble();
            const int limiar = qMax(LIMIAR_PALAVRAS, int(std::sqrt(BLOCO * n * d.custo_teste_linha())));
            int achados = 0;
            if (d.estima_pelo_plano()) {
                // EXPLAIN takes no bound values; the values here are the
                // word-index queries built from letters and digits only
                // (palavras_busca), quoted as literals.
                QVariantList ve;
                QString c = d.condicao_palavras(def, busca_campos, busca_padrao, ve);
                for (const QVariant& v : ve) {
                    QString lit = v.toString();
                    lit.replace(u'\'', QStringLiteral("''"));
                    c.replace(c.indexOf(u'?'), 1, u'\'' + lit + u'\'');
                }
                const QVariant plano =
                    banco.escalar(QStringLiteral("explain (format json) select 1 from %1 where %2").arg(tabela(), c));
                const QJsonDocument j = QJsonDocument::fromJson(plano.toString().toUtf8());
                achados = int(j.array().at(0).toObject().value(QStringLiteral("Plan")).toObject()
                                  .value(QStringLiteral("Plan Rows")).toDouble());
            } else {
                QVariantList va;
                const QString amostra = d.amostra_palavras(def, busca_campos, busca_padrao, limiar, va);
                achados = banco.escalar(QStringLiteral("select count(*) from (%1) amostra").arg(amostra), va).toInt();
            }
            partes_conta << u'(' + indexada + u')';
            vals_conta << vi;
            if (achados < limiar) {
                partes << u'(' + indexada + u')';
                vals << vi;
            } else {
                QVariantList vl;
                partes << u'(' + d.condicao_palavras_linha(def, busca_campos, busca_padrao, vl) + u')';
                vals << vl;
            }
        }
        onde = partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
        onde_conta =
            partes_conta.isEmpty() ? QString() : QStringLiteral(" where ") + partes_conta.join(QStringLiteral(" and "));
        valores = vals;
        valores_conta = vals_conta;
    }

    QString e_onde(const QString& extra) const
    {
        return onde.isEmpty() ? QStringLiteral(" where ") + extra : onde + QStringLiteral(" and (") + extra + u')';
    }

    const QList<QVariantMap>* bloco(int b) const
    {
        auto it = blocos.constFind(b);
        if (it != blocos.constEnd()) {
            uso.removeOne(b);
            uso.append(b);
            return &it.value();
        }
        const int inicio = b * BLOCO;
        QList<QVariantMap> linhas;
        if (contagem >= 0 && inicio > contagem / 2) {
            // Near the end: read backwards from the last row.
            const int fim = int(qMin<qint64>(inicio + BLOCO, contagem));
            if (fim <= inicio)
                return nullptr;
            const QString sql = QStringLiteral("select %1 from %2%3 order by %4 limit %5 offset %6")
                                    .arg(colunas, tabela(), onde, order_by(true))
                                    .arg(fim - inicio)
                                    .arg(contagem - fim);
            for (const QVariantMap& m : banco.consulta(sql, valores))
                linhas.prepend(converte(m));
        } else {
            const QString sql = QStringLiteral("select %1 from %2%3 order by %4 limit %5 offset %6")
                                    .arg(colunas, tabela(), onde, order_by(false))
                                    .arg(BLOCO)
                                    .arg(inicio);
            for (const QVariantMap& m : banco.consulta(sql, valores))
                linhas.append(converte(m));
            if (linhas.size() < BLOCO) {
                fim_lido = true;
                contagem = inicio + linhas.size();
            }
        }
        if (linhas.isEmpty())
            return nullptr;
        maior_lido = qMax(maior_lido, inicio + int(linhas.size()));
        blocos.insert(b, linhas);
        uso.append(b);
        while (uso.size() > BLOCOS_GUARDADOS)
            blocos.remove(uso.takeFirst());
        return &blocos[b];
    }

    const QVariantMap* linha(int i) const
    {
        if (i < 0 || (contagem >= 0 && i >= contagem))
            return nullptr;
        const QList<QVariantMap>* bl = bloco(i / BLOCO);
        if (!bl || i % BLOCO >= bl->size())
            return nullptr;
        return &bl->at(i % BLOCO);
    }

    qint64 conta() const
    {
        if (contagem < 0) {
            const QString sql = QStringLiteral("select count(*) from %1%2").arg(tabela(), onde_conta);
            contagem = banco.escalar(sql, valores_conta).toLongLong();
        }
        return contagem;
    }

    // 0-based position of a row in the current order: the rows before it.
    int posicao_de(const QVariantMap& r) const
    {
        // One ascending field and the row key: a row comparison the engines
        // answer from the index range, plus the nulls that sort first.
        if (ordem.size() == 2 && !ordem.first().second) {
            const QString& c = ordem.first().first;
            const QVariant v = valor_para_motor(c, r.value(c.toLower()));
            const qint64 k = r.value(QStringLiteral("rowkey")).toLongLong();
            QVariantList vals = valores;
            if (v.isNull()) {
                vals << k;
                return banco.escalar(QStringLiteral("select count(*) from %1%2")
                                         .arg(tabela(), e_onde(QStringLiteral("%1 is null and rowkey < ?").arg(id(c)))),
                                     vals)
                    .toInt();
            }
            const int nulos =
                banco.escalar(QStringLiteral("select count(*) from %1%2").arg(tabela(), e_onde(id(c) + QStringLiteral(" is null"))),
                              valores)
                    .toInt();
            vals << v << k;
            return nulos + banco.escalar(QStringLiteral("select count(*) from %1%2")
                                             .arg(tabela(), e_onde(QStringLiteral("(%1, rowkey) < (?, ?)").arg(id(c)))),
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
        QString sql = QStringLiteral("select count(*) from %1%2").arg(tabela(), e_onde(ous.join(QStringLiteral(" or "))));
        QVariantList todos = valores;
        todos << vals;
        return banco.escalar(sql, todos).toInt();
    }

    QVariant valor_para_motor(const QString& campo, const QVariant& v) const
    {
        if (campo.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) == 0)
            return v.toLongLong();
        const DefCampo* f = def.campo(campo);
        return f ? para_motor(v, *f, banco.motor()) : v;
    }

    // First row (in the current order) that meets cond, or an empty map.
    QVariantMap primeira(const QString& cond, const QVariantList& vals) const
    {
        const QString sql = QStringLiteral("select %1 from %2%3 order by %4 limit 1")
                                .arg(colunas, tabela(), e_onde(cond), order_by(false));
        QVariantList todos = valores;
        todos << vals;
        const auto r = banco.consulta(sql, todos);
        return r.isEmpty() ? QVariantMap() : converte(r.first());
    }

    void posiciona_em(const QVariantMap& r)
    {
        pos = posicao_de(r);
        eof = bof = false;
    }

    const QVariantMap* atual() const { return (aberto && pos >= 0) ? linha(pos) : nullptr; }

    QVariant valor_lookup(const DefDerivado& dv, const QVariant& chave) const
    {
        if (chave.isNull())
            return {};
        const QString k = dv.nome.toLower() + u'\x1f' + chave.toString();
        auto it = lookups.constFind(k);
        if (it != lookups.constEnd())
            return it.value();
        const DefTabela* alvo = def_tabela(dv.tabela);
        QVariant v;
        if (alvo) {
            const DefCampo* fc = alvo->campo(dv.chave_externa);
            const DefCampo* fr = alvo->campo(dv.resultado);
            if (fc && fr) {
                const QString sql = QStringLiteral("select %1 from %2 where %3 = ? limit 1")
                                        .arg(id(dv.resultado), id(alvo->nome), id(dv.chave_externa));
                v = do_motor(banco.escalar(sql, {para_motor(chave, *fc, banco.motor())}), fr->tipo);
            }
        }
        if (lookups.size() > 5000)
            lookups.clear();
        lookups.insert(k, v);
        return v;
    }

    QVariant valor_de(const QVariantMap& r, const QString& campo) const;
    QString texto_de(const QVariantMap& r, const QString& campo) const;

    // The fields of one row, for calculated fields and display rules.
    class LeitorLinha : public LeitorRegistro {
    public:
        LeitorLinha(const Impl& d, const QVariantMap& r) : d_(d), r_(r) {}
        QVariant valor(const QString& campo) const override { return d_.valor_de(r_, campo); }
        QString texto(const QString& campo) const override { return d_.texto_de(r_, campo); }

    private:
        const Impl& d_;
        const QVariantMap& r_;
    };
};

QVariant Cursor::Impl::valor_de(const QVariantMap& r, const QString& campo) const
{
    const QString n = campo.toLower();
    auto it = r.constFind(n);
    if (it != r.constEnd())
        return it.value();
    if (def.campo(campo))
        return {};
    if (const DefDerivado* dv = def.derivado(campo)) {
        if (dv->tipo == DefDerivado::Tipo::Lookup)
            return valor_lookup(*dv, r.value(dv->chave_local.toLower()));
        if (dv->calcula)
            return dv->calcula(LeitorLinha(*this, r));
        return {};
    }
    if (n == QLatin1String("rowkey"))
        return r.value(n);
    throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, def.nome));
}

QString Cursor::Impl::texto_de(const QVariantMap& r, const QString& campo) const
{
    if (const DefCampo* f = def.campo(campo)) {
        const QVariant v = r.value(f->nome.toLower());
        if (f->exibe)
            return f->exibe(v);
        return texto_padrao(v, f->tipo, f->tamanho > 0 ? f->tamanho : 20);
    }
    if (const DefDerivado* dv = def.derivado(campo)) {
        if (dv->tipo == DefDerivado::Tipo::Calculado)
            return dv->calcula ? dv->calcula(LeitorLinha(*this, r)) : QString();
        const QVariant v = valor_de(r, campo);
        if (dv->exibe)
            return dv->exibe(v);
        return texto_padrao(v, dv->tipo_valor, dv->tamanho);
    }
    return valor_de(r, campo).toString();
}

Cursor::Cursor(Banco& banco, const QString& tabela, QObject* parent) : QObject(parent), d(nullptr)
{
    const DefTabela* t = def_tabela(tabela);
    if (!t)
        throw ErroCadastros(QStringLiteral("A tabela \"%1\" não existe no cadastro.").arg(tabela));
    d = new Impl(this, banco, *t);
}

Cursor::Cursor(Banco& banco, const DefTabela& tabela, QObject* parent)
    : QObject(parent), d(new Impl(this, banco, tabela))
{
}

Cursor::~Cursor()
{
    for (const auto& c : d->ligacoes)
        disconnect(c);
    delete d;
}

const DefTabela& Cursor::definicao() const { return d->def; }
Banco& Cursor::banco() const { return d->banco; }
QString Cursor::nome_tabela() const { return d->def.nome; }

// A new filter or search shows its rows from the first one, as the table
// components do; no count of the rows before the old row is needed.
void Cursor::refiltra()
{
    if (!d->aberto)
        return;
    d->monta_onde();
    d->invalida();
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::setFiltro(const Condicao& filtro)
{
    d->filtro = filtro;
    if (d->aberto && d->filtrado)
        refiltra();
}

Condicao Cursor::filtro() const { return d->filtro; }

void Cursor::setFiltrado(bool ligado)
{
    if (d->filtrado == ligado)
        return;
    d->filtrado = ligado;
    if (d->aberto)
        refiltra();
}

bool Cursor::filtrado() const { return d->filtrado; }

void Cursor::setBuscaPalavras(const QStringList& campos, const QString& padrao)
{
    if (d->busca_campos == campos && d->busca_padrao == padrao)
        return;
    d->busca_campos = campos;
    d->busca_padrao = padrao;
    if (d->aberto)
        refiltra();
}

void Cursor::limpaBuscaPalavras() { setBuscaPalavras({}, {}); }

void Cursor::setFiltros(const Condicao& filtro, bool filtrado, const QStringList& campos, const QString& padrao)
{
    const bool igual = d->filtrado == filtrado && d->busca_campos == campos && d->busca_padrao == padrao &&
                       (!filtrado || (d->filtro.sql == filtro.sql && d->filtro.valores == filtro.valores));
    d->filtro = filtro;
    d->filtrado = filtrado;
    d->busca_campos = campos;
    d->busca_padrao = padrao;
    if (d->aberto && !igual)
        refiltra();
}

void Cursor::setIndice(const QString& nome)
{
    if (!nome.isEmpty() && !d->def.indice(nome))
        throw ErroCadastros(QStringLiteral("A tabela %1 não tem o índice \"%2\".").arg(d->def.nome, nome));
    d->indice = nome;
    if (d->aberto)
        atualiza();
}

QString Cursor::indice() const { return d->indice; }

void Cursor::abre()
{
    d->monta_ordem();
    d->monta_onde();
    d->invalida();
    d->aberto = true;
    d->estado = Estado::Navegando;
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::fecha()
{
    if (!d->aberto)
        return;
    d->aberto = false;
    d->estado = Estado::Fechado;
    d->invalida();
    d->pos = -1;
    d->eof = d->bof = true;
    d->buffer.clear();
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

bool Cursor::aberto() const { return d->aberto; }

void Cursor::atualiza()
{
    if (!d->aberto) {
        d->invalida();
        return;
    }
    const QVariantMap* r = d->atual();
    const qint64 chave = r ? r->value(QStringLiteral("rowkey")).toLongLong() : 0;
    const int pos_antiga = d->pos;
    d->monta_ordem();
    d->monta_onde();
    d->invalida();
    d->estado = Estado::Navegando;
    d->buffer.clear();
    bool achou = false;
    if (chave) {
        const QVariantMap m = d->primeira(QStringLiteral("rowkey = ?"), {chave});
        if (!m.isEmpty()) {
            d->posiciona_em(m);
            achou = true;
        }
    }
    if (!achou) {
        if (d->linha(0)) {
            d->pos = qMax(0, pos_antiga);
            if (!d->linha(d->pos))
                d->pos = int(d->conta()) - 1;
        } else {
            d->pos = -1;
        }
        d->bof = d->pos <= 0;
        d->eof = d->pos < 0;
    }
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::primeiro()
{
    if (!d->aberto)
        return;
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT registro_mudou();
}

void Cursor::ultimo()
{
    if (!d->aberto)
        return;
    d->pos = int(d->conta()) - 1;
    d->eof = d->pos < 0;
    d->bof = d->pos < 0;
    Q_EMIT registro_mudou();
}

void Cursor::proximo()
{
    if (!d->aberto || d->pos < 0) {
        d->eof = true;
        return;
    }
    if (d->linha(d->pos + 1)) {
        ++d->pos;
        d->bof = false;
        d->eof = false;
        Q_EMIT registro_mudou();
    } else {
        d->eof = true;
    }
}

void Cursor::anterior()
{
    if (!d->aberto || d->pos < 0) {
        d->bof = true;
        return;
    }
    if (d->pos > 0) {
        --d->pos;
        d->eof = false;
        d->bof = false;
        Q_EMIT registro_mudou();
    } else {
        d->bof = true;
    }
}

bool Cursor::fim() const { return !d->aberto || d->eof; }
bool Cursor::inicio() const { return !d->aberto || d->bof; }
bool Cursor::vazio() const { return !d->aberto || d->pos < 0; }
int Cursor::numero_registro() const { return d->aberto ? d->pos + 1 : 0; }

int Cursor::quantidade() const { return d->aberto ? int(d->conta()) : 0; }

void Cursor::vai_para(int n)
{
    if (!d->aberto)
        return;
    if (n < 1)
        n = 1;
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
            // point, which is the order of both engines' text columns.
            cond = d->id(campo) + QStringLiteral(" >= ? and ") + d->id(campo) + QStringLiteral(" < ? and ") + cond;
            vals.prepend(t + QString::fromUcs4(U"\U0010FFFF"));
            vals.prepend(t);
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

void Cursor::insere()
{
    if (!d->aberto)
        abre();
    d->buffer.clear();
    d->alterados.clear();
    if (d->mestre && d->mestre->aberto() && !d->mestre->vazio())
        for (int i = 0; i < d->campos_detalhe.size(); ++i) {
            d->buffer.insert(d->campos_detalhe.at(i).toLower(), d->mestre->valor(d->campos_mestre.at(i)));
            d->alterados.insert(d->campos_detalhe.at(i).toLower());
        }
    d->estado = Estado::Inserindo;
}

void Cursor::edita()
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando)
        return;
    const QVariantMap* r = d->atual();
    if (!r)
        throw ErroCadastros(QStringLiteral("Não há registro para alterar em %1.").arg(d->def.nome));
    d->buffer = *r;
    d->alterados.clear();
    d->estado = Estado::Editando;
}

void Cursor::grava()
{
    if (d->estado != Estado::Inserindo && d->estado != Estado::Editando)
        return;
    Banco& b = d->banco;
    qint64 chave = 0;
    {
        Transacao t(b);
        if (d->estado == Estado::Inserindo) {
            QStringList cols, marcas;
            QVariantList vals;
            for (const DefCampo& f : d->def.campos) {
                const QString n = f.nome.toLower();
                if (!d->alterados.contains(n))
                    continue;
                const QVariant v = para_motor(d->buffer.value(n), f, b.motor());
                if (v.isNull())
                    continue;
                cols << d->id(f.nome);
                marcas << QStringLiteral("?");
                vals << v;
            }
            const QString sql = cols.isEmpty()
                                    ? QStringLiteral("insert into %1 default values returning rowkey").arg(d->tabela())
                                    : QStringLiteral("insert into %1 (%2) values (%3) returning rowkey")
                                          .arg(d->tabela(), cols.join(u','), marcas.join(u','));
            const auto r = b.consulta(sql, vals);
            chave = r.isEmpty() ? 0 : r.first().value(QStringLiteral("rowkey")).toLongLong();
        } else {
            chave = d->buffer.value(QStringLiteral("rowkey")).toLongLong();
            QStringList sets;
            QVariantList vals;
            for (const DefCampo& f : d->def.campos) {
                const QString n = f.nome.toLower();
                if (!d->alterados.contains(n))
                    continue;
                sets << d->id(f.nome) + QStringLiteral(" = ?");
                vals << para_motor(d->buffer.value(n), f, b.motor());
            }
            if (!sets.isEmpty()) {
                vals << chave;
                b.executa(QStringLiteral("update %1 set %2 where rowkey = ?").arg(d->tabela(), sets.join(u',')), vals);
            }
        }
        t.confirma();
    }
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->alterados.clear();
    d->invalida();
    const QVariantMap m = chave ? d->primeira(QStringLiteral("rowkey = ?"), {chave}) : QVariantMap();
    if (!m.isEmpty()) {
        d->posiciona_em(m);
    } else {
        const int n = int(d->conta());
        d->pos = qMin(qMax(d->pos, 0), n - 1);
        d->eof = d->pos < 0;
    }
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::cancela()
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando)
        d->estado = Estado::Navegando;
    d->buffer.clear();
    d->alterados.clear();
}

void Cursor::apaga()
{
    if (d->estado == Estado::Inserindo) {
        cancela();
        return;
    }
    const QVariantMap* r = d->atual();
    if (!r)
        throw ErroCadastros(QStringLiteral("Não há registro para apagar em %1.").arg(d->def.nome));
    const qint64 chave = r->value(QStringLiteral("rowkey")).toLongLong();
    {
        Transacao t(d->banco);
        d->banco.executa(QStringLiteral("delete from %1 where rowkey = ?").arg(d->tabela()), {chave});
        t.confirma();
    }
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->invalida();
    const int n = int(d->conta());
    d->pos = qMin(d->pos, n - 1);
    d->eof = d->pos < 0;
    d->bof = d->pos <= 0;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

Cursor::Estado Cursor::estado() const { return d->estado; }

QVariant Cursor::valor(const QString& campo) const
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando) {
        if (d->def.campo(campo))
            return d->buffer.value(campo.toLower());
        return d->valor_de(d->buffer, campo);
    }
    const QVariantMap* r = d->atual();
    if (!r) {
        if (d->def.campo(campo) || d->def.derivado(campo) || campo.compare(QLatin1String("rowkey"), Qt::CaseInsensitive) == 0)
            return {};
        throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, d->def.nome));
    }
    return d->valor_de(*r, campo);
}

void Cursor::setValor(const QString& campo, const QVariant& valor)
{
    const DefCampo* f = d->def.campo(campo);
    if (!f)
        throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, d->def.nome));
    if (d->estado != Estado::Inserindo && d->estado != Estado::Editando)
        edita();
    QVariant v = valor;
    if ((f->tipo == TipoCampo::Texto || f->tipo == TipoCampo::TextoFixo) && !v.isNull()) {
        const int n = f->tamanho > 0 ? f->tamanho : 20;
        const QString t = v.toString();
        v = t.size() > n ? t.left(n) : t;
    }
    d->buffer.insert(f->nome.toLower(), v);
    d->alterados.insert(f->nome.toLower());
}

QString Cursor::texto(const QString& campo) const
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando)
        return d->texto_de(d->buffer, campo);
    const QVariantMap* r = d->atual();
    static const QVariantMap vazio;
    return d->texto_de(r ? *r : vazio, campo);
}

qint64 Cursor::chave_linha() const
{
    const QVariantMap* r = d->atual();
    return r ? r->value(QStringLiteral("rowkey")).toLongLong() : 0;
}

void Cursor::setMestre(Cursor* mestre, const QStringList& campos_mestre, const QStringList& campos_detalhe)
{
    for (const auto& c : d->ligacoes)
        disconnect(c);
    d->ligacoes.clear();
    d->mestre = mestre;
    d->campos_mestre = campos_mestre;
    d->campos_detalhe = campos_detalhe;
    if (mestre) {
        auto segue = [this] {
            if (d->aberto && d->estado == Estado::Navegando) {
                d->monta_onde();
                d->invalida();
                d->pos = d->linha(0) ? 0 : -1;
                d->bof = true;
                d->eof = d->pos < 0;
                Q_EMIT dados_mudaram();
                Q_EMIT registro_mudou();
            }
        };
        d->ligacoes << connect(mestre, &Cursor::registro_mudou, this, segue);
    }
    if (d->aberto)
        atualiza();
}

Cursor::Visao Cursor::salva_visao() const
{
    Visao v;
    v.filtro = d->filtro;
    v.filtrado = d->filtrado;
    v.indice = d->indice;
    v.busca_campos = d->busca_campos;
    v.busca_padrao = d->busca_padrao;
    v.chave_linha = chave_linha();
    v.aberto = d->aberto;
    return v;
}

void Cursor::restaura_visao(const Visao& v)
{
    d->filtro = v.filtro;
    d->filtrado = v.filtrado;
    d->indice = v.indice;
    d->busca_campos = v.busca_campos;
    d->busca_padrao = v.busca_padrao;
    if (!v.aberto) {
        fecha();
        return;
    }
    abre();
    if (v.chave_linha) {
        const QVariantMap m = d->primeira(QStringLiteral("rowkey = ?"), {v.chave_linha});
        if (!m.isEmpty()) {
            d->posiciona_em(m);
            Q_EMIT registro_mudou();
        }
    }
}

QVariantMap Cursor::linha(int i) const
{
    if (!d->aberto)
        return {};
    const QVariantMap* r = d->linha(i);
    return r ? *r : QVariantMap();
}

QString Cursor::texto_linha(int i, const QString& campo) const
{
    if (!d->aberto)
        return {};
    const QVariantMap* r = d->linha(i);
    if (!r)
        return {};
    const QVariantMap copia = *r; // the window may be dropped while derived fields read other rows
    return d->texto_de(copia, campo);
}

int Cursor::linhas_conhecidas() const
{
    if (!d->aberto)
        return 0;
    if (d->contagem >= 0)
        return int(d->contagem);
    if (d->maior_lido == 0)
        d->linha(0);
    return d->contagem >= 0 ? int(d->contagem) : d->maior_lido;
}

bool Cursor::contagem_conhecida() const { return d->aberto && d->contagem >= 0; }

bool Cursor::busca_mais() const
{
    if (!d->aberto || d->contagem >= 0)
        return false;
    const int antes = d->maior_lido;
    d->linha(d->maior_lido);
    return d->maior_lido > antes;
}

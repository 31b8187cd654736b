// Values of the table cursor: conversions between the program and the
// engines, stored, derived and lookup fields, display texts.
#include "data/cursor_interno.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace cursor_interno;

namespace cursor_interno {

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

} // namespace cursor_interno

QVariant Cursor::Impl::valor_lookup(const DefDerivado& dv, const QVariant& chave) const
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

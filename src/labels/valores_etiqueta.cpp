#include "labels/valores_etiqueta.h"

#include "comum/funcoes.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

RegistroEtiqueta::RegistroEtiqueta(const QVariantMap& linha)
{
    for (auto it = linha.begin(); it != linha.end(); ++it)
        campos.insert(it.key().toLower(), it.value());
}

QVariant RegistroEtiqueta::valor(const QString& campo) const
{
    return campos.value(campo.toLower());
}

QString RegistroEtiqueta::texto(const QString& campo) const
{
    const QVariant v = valor(campo);
    return v.isNull() ? QString() : v.toString();
}

int RegistroEtiqueta::numero(const QString& campo, int padrao) const
{
    const QVariant v = valor(campo);
    if (v.isNull())
        return padrao;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

void RegistroEtiqueta::define(const QString& campo, const QVariant& v)
{
    campos.insert(campo.toLower(), v);
}

int modulo_qrcode(const ElementoEtiqueta& elemento)
{
    return qBound(1, elemento.numero(QStringLiteral("LarguraModulo"), 1), 10);
}

QChar nivel_qrcode(const ElementoEtiqueta& elemento)
{
    static const char niveis[] = {'L', 'M', 'Q', 'H'};
    const int n = elemento.numero(QStringLiteral("ErrorLevel"), 1);
    return QLatin1Char(n >= 0 && n <= 3 ? niveis[n] : 'M');
}

int vertical_elemento(const LayoutEtiqueta& layout, const ElementoEtiqueta& elemento)
{
    return layout.numero(QStringLiteral("ETQ_PY"), 0) + elemento.numero(QStringLiteral("Vertical"), 0);
}

int horizontal_elemento(const LayoutEtiqueta& layout, const ElementoEtiqueta& elemento)
{
    return layout.numero(QStringLiteral("ETQ_PX"), 0) + elemento.numero(QStringLiteral("Horizontal"), 0);
}

QString corta_valor(const QString& valor, int inicio, int fim)
{
    if (inicio >= fim)
        return valor;
    const QString preenchido = valor + espacos(fim);
    return preenchido.mid(qMax(0, inicio - 1), fim - inicio);
}

namespace {

bool valor_logico(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("Y"))
        return true;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

// Reads what the engines return for dates: QDate/QDateTime, or ISO text.
QDateTime valor_data(const QVariant& v, bool* ok)
{
    *ok = true;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    QDateTime m = QDateTime::fromString(t, Qt::ISODate);
    if (!m.isValid())
        m = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid()) {
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid())
            m = QDateTime(d, QTime(0, 0));
    }
    if (!m.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            m = QDateTime(d, QTime(0, 0));
    }
    *ok = m.isValid();
    return m;
}

double valor_numerico(const QVariant& v, bool* ok)
{
    const int tipo = v.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
        tipo == QMetaType::Float || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong) {
        *ok = true;
        return v.toDouble();
    }
    const QString t = v.toString().trimmed();
    double n = t.toDouble(ok);
    if (!*ok) {
        try {
            n = valor_do_texto(t);
            *ok = !t.isEmpty();
        } catch (...) {
            *ok = false;
        }
    }
    return n;
}

QString texto_simples(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return formata_data_mascara(v.toDateTime(), QString());
    default:
        return v.toString();
    }
}

} // namespace

QString formata_numero_mascara(double valor, const QString& mascara)
{
    if (mascara.trimmed().isEmpty()) {
        QString t = QString::number(valor, 'g', 15);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // Literal text before and after the run of digit places; quoted text is
    // literal too.
    QString antes, depois, formato;
    bool dentro_aspas = false;
    QChar aspas;
    for (const QChar c : mascara) {
        if (dentro_aspas) {
            if (c == aspas)
                dentro_aspas = false;
            else
                (formato.isEmpty() ? antes : depois) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            dentro_aspas = true;
            aspas = c;
            continue;
        }
        const bool lugar = c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
                           c == QLatin1Char('.');
        if (lugar && depois.isEmpty())
            formato += c;
        else
            (formato.isEmpty() ? antes : depois) += c;
    }
    const int ponto = formato.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? formato : formato.left(ponto);
    const QString decimal = ponto < 0 ? QString() : formato.mid(ponto + 1);
    const bool milhares = inteira.contains(QLatin1Char(','));
    const int min_inteiros = inteira.count(QLatin1Char('0'));
    const int max_decimais = decimal.count(QLatin1Char('0')) + decimal.count(QLatin1Char('#'));
    const int min_decimais = decimal.count(QLatin1Char('0'));

    // Half away from zero, on the shortest decimal text of the number.
    const double escala = std::pow(10.0, max_decimais);
    double arredondado = std::round(std::fabs(valor) * escala + 1e-9) / escala;
    QString numero = QString::number(arredondado, 'f', max_decimais);
    QString parte_int = numero.section(QLatin1Char('.'), 0, 0);
    QString parte_dec = max_decimais > 0 ? numero.section(QLatin1Char('.'), 1, 1) : QString();
    while (parte_dec.size() > min_decimais && parte_dec.endsWith(QLatin1Char('0')))
        parte_dec.chop(1);
    if (parte_int == QLatin1String("0") && min_inteiros == 0)
        parte_int.clear();
    while (parte_int.size() < min_inteiros)
        parte_int.prepend(QLatin1Char('0'));
    if (milhares)
        for (int i = parte_int.size() - 3; i > 0; i -= 3)
            parte_int.insert(i, QLatin1Char('.'));
    QString resultado = parte_int;
    if (!parte_dec.isEmpty())
        resultado += QLatin1Char(',') + parte_dec;
    if (resultado.isEmpty())
        resultado = QStringLiteral("0");
    const bool negativo = valor < 0 && arredondado != 0;
    return antes + (negativo ? QStringLiteral("-") : QString()) + resultado + depois;
}

QString formata_data_mascara(const QDateTime& momento, const QString& mascara)
{
    if (mascara.trimmed().isEmpty()) {
        QString t = momento.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (momento.time() != QTime(0, 0))
            t += momento.time().toString(QStringLiteral(" HH:mm:ss"));
        return t;
    }
    const QString m = mascara;
    QString saida;
    bool depois_hora = false;
    int i = 0;
    auto conta = [&](QChar c) {
        int n = 0;
        while (i + n < m.size() && m.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < m.size()) {
        const QChar c = m.at(i).toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int fim = m.indexOf(m.at(i), i + 1);
            saida += m.mid(i + 1, (fim < 0 ? m.size() : fim) - i - 1);
            i = fim < 0 ? m.size() : fim + 1;
            continue;
        }
        int n = conta(c);
        if (c == QLatin1Char('d')) {
            saida += n >= 2 ? momento.toString(QStringLiteral("dd")) : QString::number(momento.date().day());
        } else if (c == QLatin1Char('m')) {
            if (depois_hora && n <= 2)
                saida += n == 2 ? momento.toString(QStringLiteral("mm")) : QString::number(momento.time().minute());
            else
                saida += n >= 2 ? momento.toString(QStringLiteral("MM")) : QString::number(momento.date().month());
            depois_hora = false;
        } else if (c == QLatin1Char('y')) {
            saida += n >= 4 ? momento.toString(QStringLiteral("yyyy")) : momento.toString(QStringLiteral("yy"));
        } else if (c == QLatin1Char('h')) {
            saida += n >= 2 ? momento.toString(QStringLiteral("HH")) : QString::number(momento.time().hour());
            depois_hora = true;
        } else if (c == QLatin1Char('n')) {
            saida += n >= 2 ? momento.toString(QStringLiteral("mm")) : QString::number(momento.time().minute());
            depois_hora = false;
        } else if (c == QLatin1Char('s')) {
            saida += n >= 2 ? momento.toString(QStringLiteral("ss")) : QString::number(momento.time().second());
        } else {
            n = 1;
            saida += m.at(i);
        }
        i += n;
    }
    return saida;
}

QString formata_valor_etiqueta(const QVariant& valor, int formato, const QString& mascara)
{
    if (valor.isNull())
        return QString();
    switch (formato) {
    case 1:
    case 2: {
        bool ok = false;
        const double n = valor_numerico(valor, &ok);
        return ok ? formata_numero_mascara(n, mascara) : texto_simples(valor);
    }
    case 3:
        return valor_logico(valor) ? QStringLiteral("True") : QStringLiteral("False");
    case 4:
    case 5: {
        bool ok = false;
        const QDateTime m = valor_data(valor, &ok);
        return ok ? formata_data_mascara(m, mascara) : texto_simples(valor);
    }
    default:
        return texto_simples(valor);
    }
}

QString valor_elemento(const ElementoEtiqueta& elemento, const FonteValores& fonte)
{
    const int origem = elemento.numero(QStringLiteral("dado_fonte"), 0);
    QString texto;
    if (origem == 0) {
        texto = elemento.texto(QStringLiteral("dado_literal"));
    } else if (origem >= 1 && origem <= 3) {
        const QString campo = elemento.texto(QStringLiteral("dado")).trimmed();
        const QVariant v = (campo.isEmpty() || !fonte) ? QVariant() : fonte(origem, campo);
        texto = formata_valor_etiqueta(v, elemento.numero(QStringLiteral("datatype"), 0),
                                       elemento.texto(QStringLiteral("dado_mascara")));
    }
    // A control character in a stored value (a CR pasted into a description)
    // would end the printer command early and start another one: values are
    // printed without them.
    texto.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (elemento.numero(QStringLiteral("operacao"), -1) == elemento_texto)
        texto = corta_valor(texto, elemento.numero(QStringLiteral("dado_pinicio"), 1),
                            elemento.numero(QStringLiteral("dado_pfim"), 1));
    return texto;
}

#include "reports/pagina.h"

#include <QStringList>

namespace
{
QString mm(double v)
{
    return QString::number(v, 'f', 2);
}

QString retangulo(const QRectF& r)
{
    return mm(r.x()) + QLatin1Char(' ') + mm(r.y()) + QLatin1Char(' ') + mm(r.width()) + QLatin1Char(' ') +
           mm(r.height());
}

QString alinhamento(Alinhamento a)
{
    switch (a) {
    case Alinhamento::Esquerda:
        return QStringLiteral("esq");
    case Alinhamento::Centro:
        return QStringLiteral("centro");
    case Alinhamento::Direita:
        return QStringLiteral("dir");
    }
    return {};
}

// Texts are quoted with line breaks and quotes escaped so one item stays one line.
QString citado(const QString& t)
{
    QString s = t;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

struct Despeja {
    QString operator()(const ItemTexto& t) const
    {
        QString f = t.fonte.familia + QLatin1Char(' ') + QString::number(t.fonte.pontos);
        if (t.fonte.negrito)
            f += QStringLiteral(" negrito");
        if (t.fonte.italico)
            f += QStringLiteral(" italico");
        QString s = QStringLiteral("texto ") + retangulo(t.caixa) + QStringLiteral(" [") + f +
                    QStringLiteral("] ") + alinhamento(t.alinhamento);
        if (t.quebra)
            s += QStringLiteral(" quebra");
        if (t.moldura)
            s += QStringLiteral(" moldura");
        return s + QLatin1Char(' ') + citado(t.texto);
    }
    QString operator()(const ItemLinha& l) const
    {
        return QStringLiteral("linha ") + mm(l.de.x()) + QLatin1Char(' ') + mm(l.de.y()) + QLatin1Char(' ') +
               mm(l.ate.x()) + QLatin1Char(' ') + mm(l.ate.y()) + QLatin1Char(' ') + mm(l.espessura);
    }
    QString operator()(const ItemCaixa& c) const
    {
        return QStringLiteral("caixa ") + retangulo(c.caixa) + QLatin1Char(' ') + mm(c.espessura) +
               (c.preenchida ? QStringLiteral(" preenchida") : QString());
    }
    QString operator()(const ItemFigura& f) const
    {
        return QStringLiteral("figura ") + retangulo(f.caixa) +
               (f.esticar ? QStringLiteral(" esticada") : QString()) + QLatin1Char(' ') + citado(f.origem) +
               (f.imagem.isNull() ? QStringLiteral(" vazia")
                                  : QStringLiteral(" %1x%2").arg(f.imagem.width()).arg(f.imagem.height()));
    }
    QString operator()(const ItemCodigoBarras& c) const
    {
        return QStringLiteral("barras ") + retangulo(c.caixa) + QLatin1Char(' ') + nome_simbologia(c.tipo) +
               (c.digitos ? QStringLiteral(" digitos") : QString()) + QLatin1Char(' ') + citado(c.dados);
    }
};
} // namespace

QString nome_simbologia(Simbologia tipo)
{
    switch (tipo) {
    case Simbologia::Ean13:
        return QStringLiteral("EAN-13");
    case Simbologia::Ean8:
        return QStringLiteral("EAN-8");
    case Simbologia::UpcA:
        return QStringLiteral("UPC-A");
    case Simbologia::Code128:
        return QStringLiteral("Code 128");
    case Simbologia::Code39:
        return QStringLiteral("Code 39");
    case Simbologia::Itf:
        return QStringLiteral("ITF");
    case Simbologia::QrCode:
        return QStringLiteral("QR Code");
    }
    return {};
}

QString Documento::despejo(const QList<int>& quais) const
{
    QStringList linhas;
    linhas << QStringLiteral("documento %1 folha %2 %3 paginas %4")
                  .arg(citado(titulo), mm(tamanho.width()), mm(tamanho.height()))
                  .arg(paginas.size());
    for (int i = 0; i < paginas.size(); ++i) {
        if (!quais.isEmpty() && !quais.contains(i))
            continue;
        linhas << QStringLiteral("pagina %1 itens %2").arg(i + 1).arg(paginas[i].itens.size());
        for (const ItemPagina& item : paginas[i].itens)
            linhas << QStringLiteral("  ") + std::visit(Despeja{}, item);
    }
    return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList Documento::textos() const
{
    QStringList r;
    for (const Pagina& p : paginas)
        for (const ItemPagina& item : p.itens)
            if (const auto* t = std::get_if<ItemTexto>(&item))
                r << t->texto;
    return r;
}

#include "reports/udmr.h"

int TabelaMemoria::indice(const QString& campo) const
{
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].nome.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TabelaMemoria::adiciona(const QVariantMap& valores)
{
    QVariantList linha;
    linha.reserve(campos_.size());
    for (const CampoMemoria& c : campos_) {
        QVariant v;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (it.key().compare(c.nome, Qt::CaseInsensitive) == 0)
                v = it.value();
        if (c.tipo == QMetaType::QString && !v.isNull()) {
            QString t = v.toString();
            if (c.tamanho > 0 && t.size() > c.tamanho)
                t.truncate(c.tamanho);
            v = t;
        }
        linha << v;
    }
    linhas_ << linha;
}

void TabelaMemoria::adiciona_linha(const QString& texto)
{
    if (campos_.isEmpty())
        return;
    adiciona({{campos_.first().nome, texto}});
}

QVariant TabelaMemoria::valor(int linha, const QString& campo) const
{
    const int i = indice(campo);
    if (i < 0 || linha < 0 || linha >= linhas_.size())
        return {};
    return linhas_[linha][i];
}

QStringList TabelaMemoria::coluna(const QString& campo) const
{
    QStringList r;
    const int i = indice(campo);
    if (i < 0)
        return r;
    for (const QVariantList& l : linhas_)
        r << l[i].toString();
    return r;
}

Tdmr::Tdmr()
    : tblcidades(QStringLiteral("tblcidades"), {{QStringLiteral("codigo"), QMetaType::Int, 0},
                                                {QStringLiteral("cidade"), QMetaType::QString, 30},
                                                {QStringLiteral("uf"), QMetaType::QString, 2}}),
      tblrelcli(QStringLiteral("tblrelcli"), {{QStringLiteral("descricao"), QMetaType::QString, 255}}),
      tbllista(QStringLiteral("tbllista"), {{QStringLiteral("descricao"), QMetaType::QString, 250}}),
      tblcartaoprevenda(QStringLiteral("tblcartaoprevenda"),
                        {{QStringLiteral("numero"), QMetaType::Int, 0},
                         {QStringLiteral("codigo_barras"), QMetaType::QString, 20},
                         {QStringLiteral("imagem_qrcode"), QMetaType::QImage, 0}})
{
}

Tdmr& dmr()
{
    static Tdmr modulo;
    return modulo;
}

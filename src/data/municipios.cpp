#include "data/municipios.h"

#include "comum/erros.h"

#include <QHash>
#include <QStringList>

namespace
{
const QHash<QString, QString>& ufs_por_codigo()
{
    static const QHash<QString, QString> h = {
        {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
        {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
        {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
        {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};
    return h;
}
// Size of `cidades.cidade`.
constexpr int tamanho_nome = 32;
} // namespace

QString nome_comparavel(const QString& nome)
{
    // Canonical decomposition splits "Ã" into "A" + tilde; the marks go.
    const QString d = nome.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(d.size());
    bool branco = false;
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing)
            continue;
        if (c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x00B4) || c == QLatin1Char('`'))
            continue;
        if (!c.isLetterOrNumber()) {
            branco = !r.isEmpty();
            continue;
        }
        if (branco)
            r += QLatin1Char(' ');
        branco = false;
        r += c.toUpper();
    }
    return r;
}

std::optional<Municipio> casa_municipio(Banco& banco, const QString& cidade, const QString& uf)
{
    const QString procurado = nome_comparavel(cidade);
    const QString estado = uf.trimmed().toUpper();
    if (procurado.isEmpty() || estado.size() != 2)
        return std::nullopt;
    // The usual case, a name written as the table writes it, goes through
    // the index on the name.
    const QList<QVariantMap> exata = banco.consulta(
        QStringLiteral("select id, cidade from cidades where cidade = ? and uf = ?"), {cidade.trimmed(), estado});
    if (exata.size() == 1)
        return Municipio{exata[0].value(QStringLiteral("id")).toString().trimmed(), estado,
                         exata[0].value(QStringLiteral("cidade")).toString()};
    // Otherwise every city of the state (at most some 850, Minas Gerais) is
    // compared here, which keeps the rule the same on both engines.
    for (const QVariantMap& l :
         banco.consulta(QStringLiteral("select id, uf, cidade from cidades where uf = ?"), {estado})) {
        const QString nome = l.value(QStringLiteral("cidade")).toString();
        if (nome_comparavel(nome) == procurado)
            return Municipio{l.value(QStringLiteral("id")).toString().trimmed(), estado, nome};
    }
    return std::nullopt;
}

QList<Municipio> le_municipios(const QByteArray& conteudo)
{
    QString texto = QString::fromUtf8(conteudo);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    QList<Municipio> r;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty())
            continue;
        const QStringList c = linha.split(QLatin1Char(';'));
        auto erro = [&](const QString& motivo) {
            return ErroCadastros(QStringLiteral("Lista de municípios, linha %1: %2.").arg(i + 1).arg(motivo));
        };
        if (c.size() != 3)
            throw erro(QStringLiteral("esperadas 3 colunas (id;uf;cidade)"));
        Municipio m{c[0].trimmed(), c[1].trimmed().toUpper(), c[2].trimmed()};
        bool numero = false;
        m.ibge.toInt(&numero);
        if (m.ibge.size() != 7 || !numero)
            throw erro(QStringLiteral("o código IBGE deve ter 7 dígitos"));
        if (ufs_por_codigo().value(m.ibge.left(2)) != m.uf)
            throw erro(QStringLiteral("a UF %1 não corresponde ao código %2").arg(m.uf, m.ibge));
        if (m.cidade.isEmpty() || m.cidade.size() > tamanho_nome)
            throw erro(QStringLiteral("nome vazio ou com mais de %1 letras").arg(tamanho_nome));
        r << m;
    }
    if (r.isEmpty())
        throw ErroCadastros(QStringLiteral("A lista de municípios está vazia."));
    return r;
}

ResultadoMunicipios grava_municipios(Banco& banco, const QList<Municipio>& lista)
{
    ResultadoMunicipios r;
    QHash<QString, QPair<QString, QString>> atuais;
    for (const QVariantMap& l : banco.consulta(QStringLiteral("select id, uf, cidade from cidades")))
        atuais.insert(
            l.value(QStringLiteral("id")).toString().trimmed(),
            {l.value(QStringLiteral("uf")).toString(), l.value(QStringLiteral("cidade")).toString()});
    Transacao tr(banco);
    for (const Municipio& m : lista) {
        const auto it = atuais.constFind(m.ibge);
        if (it == atuais.constEnd()) {
            banco.executa(
                QStringLiteral(
                    "insert into cidades (id, codigouf, uf, codigo, cidade) values (?, ?, ?, ?, ?)"),
                {m.ibge, m.ibge.left(2), m.uf, m.ibge.toInt(), m.cidade});
            atuais.insert(m.ibge, {m.uf, m.cidade});
            ++r.incluidos;
        } else if (it->first != m.uf || it->second != m.cidade) {
            banco.executa(QStringLiteral(
                              "update cidades set codigouf = ?, uf = ?, codigo = ?, cidade = ? where id = ?"),
                          {m.ibge.left(2), m.uf, m.ibge.toInt(), m.cidade, m.ibge});
            ++r.alterados;
        }
    }
    tr.confirma();
    return r;
}

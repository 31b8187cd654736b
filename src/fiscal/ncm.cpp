// NCM classes, CEST and ICMS updates (see ncm.h).
#include "fiscal/ncm.h"
#include "data/banco.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/udm.h"
#include "fiscal/comando_lote.h"
#include "fiscal/numeros_arquivo.h"
#include "services/texto_1252.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <optional>

const std::array<QString, 27>& ufs_ncm()
{
    static const std::array<QString, 27> ufs = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return ufs;
}

namespace {
int indice_uf(const QString& uf)
{
    const auto& ufs = ufs_ncm();
    for (int i = 0; i < 27; ++i)
        if (ufs[i] == uf)
            return i;
    return -1;
}
} // namespace

bool acha_ncm(const QString& ncm)
{
    Cursor& tblcf = dm().tabela(QStringLiteral("tblcf"));
    tblcf.fecha();
    tblcf.setFiltros({}, false);
    tblcf.setIndice(QStringLiteral("cf"));
    tblcf.abre();
    return !ncm.isEmpty() && tblcf.localiza_chave({ncm});
}

void procura_ncm(Cursor& tblcf, const QString& texto)
{
    if (texto.trimmed().isEmpty()) {
        tblcf.setFiltros({}, false);
        return;
    }
    // The partial-key locate: descriptions are kept in upper case, as the
    // box types them. Whether any description begins with the text is asked
    // of the description index first, so a text no description begins with
    // (the common case once a word search is wanted) costs no walk of the
    // table.
    const QList<QVariantMap> existe = tblcf.banco().consulta(
        QStringLiteral("select 1 as x from cf where descricao >= ? and descricao < ? limit 1"),
        {texto, texto + QString::fromUcs4(U"\U0010FFFF")});
    if (!existe.isEmpty() && tblcf.localiza(QStringLiteral("descricao"), texto, true, false))
        return;
    // "*" typed means nothing here: every word is already a beginning.
    QString padrao = texto;
    padrao.remove(QLatin1Char('*'));
    tblcf.setFiltros({}, false, {QStringLiteral("descricao"), QStringLiteral("cf")}, padrao.simplified());
}

QString busca_cest(const QString& ncm, const std::function<QString()>& escolhe)
{
    Cursor& tblcest = dm().tabela(QStringLiteral("tblcest"));
    QString texto = ncm.trimmed();
    if (texto.isEmpty())
        return {};
    for (;;) {
        tblcest.fecha();
        tblcest.setFiltros(Condicao::igual(QStringLiteral("NCM"), texto), true);
        tblcest.abre();
        if (!tblcest.vazio() || texto.size() < 5)
            break;
        texto.chop(1);
    }
    if (tblcest.vazio())
        return {};
    tblcest.primeiro();
    if (tblcest.quantidade() == 1)
        return tblcest.texto(QStringLiteral("CEST")).trimmed();
    return escolhe ? escolhe() : QString();
}

FichaNcm ficha_do_registro(const Cursor& tblcf)
{
    FichaNcm f;
    auto t = [&](const char* campo) { return tblcf.texto(QLatin1String(campo)); };
    f.codigo = t("codigo");
    f.cf = t("cf");
    f.descricao = t("descricao");
    f.federal = t("IBPT_Trib_Fed");
    f.estadual = t("IBPT_Trib_Est");
    f.municipal = t("IBPT_Trib_Mun");
    f.total = t("IBPT_Trib_Total");
    f.cfop = t("CFOP");
    f.cstpis_cofins = t("PIS_COFINS_CST");
    f.pis_aliq = t("PIS_Aliq");
    f.cofins_aliq = t("COFINS_Aliq");
    f.cst_csosn = t("ICMS_CST_CSOSN");
    const auto& ufs = ufs_ncm();
    for (int i = 0; i < 27; ++i) {
        f.mva[i] = tblcf.texto(ufs[i]);
        f.icms_interno[i] = tblcf.texto(QLatin1Char('I') + ufs[i]);
        f.icms_venda[i] = tblcf.texto(QStringLiteral("IV") + ufs[i]);
        f.reducao[i] = tblcf.texto(QLatin1Char('R') + ufs[i]);
    }
    return f;
}

int salva_ncm(Banco& banco, const FichaNcm& f)
{
    if (f.descricao.trimmed().isEmpty() || f.cf.trimmed().isEmpty())
        throw ErroCadastros(QStringLiteral("Está faltando dados para salvar o registro !"));
    // Every number is read before anything is written, so a box that holds
    // no number stops the save with its message and nothing half-written.
    QStringList colunas = {QStringLiteral("descricao"),     QStringLiteral("CFOP"),
                           QStringLiteral("IBPT_Trib_Fed"), QStringLiteral("IBPT_Trib_Est"),
                           QStringLiteral("IBPT_Trib_Mun"), QStringLiteral("IBPT_Trib_Total"),
                           QStringLiteral("PIS_COFINS_CST"), QStringLiteral("PIS_Aliq"),
                           QStringLiteral("COFINS_Aliq"),   QStringLiteral("ICMS_CST_CSOSN"),
                           QStringLiteral("cf")};
    QVariantList valores = {f.descricao.left(60),
                            f.cfop.trimmed().left(4),
                            valor_do_texto(f.federal),
                            valor_do_texto(f.estadual),
                            valor_do_texto(f.municipal),
                            valor_do_texto(f.total),
                            f.cstpis_cofins.trimmed().left(4),
                            valor_do_texto(f.pis_aliq),
                            valor_do_texto(f.cofins_aliq),
                            f.cst_csosn.trimmed().left(4),
                            f.cf.trimmed().left(12)};
    const auto& ufs = ufs_ncm();
    const std::pair<QString, const std::array<QString, 27>*> grupos[] = {
        {QString(), &f.mva}, {QStringLiteral("I"), &f.icms_interno}, {QStringLiteral("IV"), &f.icms_venda},
        {QStringLiteral("R"), &f.reducao}};
    for (const auto& [prefixo, caixas] : grupos)
        for (int i = 0; i < 27; ++i) {
            colunas << prefixo + ufs[i];
            valores << valor_do_texto((*caixas)[i]);
        }

    // "TO" (Tocantins) is a word SQL reserves: every name goes through the
    // dialect's quoting.
    for (QString& c : colunas)
        c = banco.dialeto().identificador(c);
    const int codigo = f.codigo.trimmed().toInt();
    Transacao t(banco);
    int resultado = codigo;
    bool gravou = false;
    if (codigo > 0) {
        QStringList sets;
        for (const QString& c : colunas)
            sets << c + QStringLiteral(" = ?");
        QVariantList v = valores;
        v << codigo;
        gravou = banco.executa(QStringLiteral("update cf set %1 where codigo = ?").arg(sets.join(QLatin1Char(','))),
                               v) > 0;
    }
    if (!gravou) {
        QStringList cols = colunas;
        QVariantList v = valores;
        if (codigo > 0) {
            cols << QStringLiteral("codigo");
            v << codigo;
        }
        banco.executa(QStringLiteral("insert into cf (%1) values (%2)")
                          .arg(cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                      v);
        if (codigo <= 0)
            resultado = banco.escalar(QStringLiteral("select max(codigo) from cf")).toInt();
    }
    t.confirma();
    return resultado;
}

QString le_texto_baixado(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(b);
    if (utf8.hasError())
        return de_1252(b);
    return texto;
}

namespace {
// The lines of a downloaded text file, and whether its last line was cut
// (no line break after it).
struct LinhasArquivo {
    QStringList linhas;
    bool ultima_sem_quebra = false;
};

std::optional<LinhasArquivo> le_linhas(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    LinhasArquivo r;
    QString texto = le_texto_baixado(bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    r.ultima_sem_quebra = !texto.isEmpty() && !texto.endsWith(QLatin1Char('\n'));
    r.linhas = texto.split(QLatin1Char('\n'));
    if (!r.ultima_sem_quebra && !r.linhas.isEmpty())
        r.linhas.removeLast();  // what follows the final line break
    return r;
}

bool so_numeros(const QString& t, int minimo, int maximo)
{
    if (t.size() < minimo || t.size() > maximo)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

ResultadoCarga carrega_cest(Banco& banco, const QString& arquivo)
{
    ResultadoCarga r;
    const auto lido = le_linhas(arquivo);
    if (!lido) {
        r.erro = QStringLiteral("O arquivo da tabela CEST não foi encontrado !");
        return r;
    }
    struct Linha {
        QString cest, ncm, conteudo;
    };
    QList<Linha> boas;
    for (int i = 0; i < lido->linhas.size(); ++i) {
        QString linha = lido->linhas[i];
        if (linha.trimmed().isEmpty())
            continue;
        linha.remove(QLatin1Char('.'));
        const int p1 = linha.indexOf(QLatin1Char(';'));
        const int p2 = p1 < 0 ? -1 : linha.indexOf(QLatin1Char(';'), p1 + 1);
        const QString cest = p1 < 0 ? linha.trimmed() : linha.left(p1).trimmed();
        const QString ncm = p2 < 0 ? QString() : linha.mid(p1 + 1, p2 - p1 - 1).trimmed();
        const bool boa = p2 >= 0 && so_numeros(cest, 1, 8) && so_numeros(ncm, 2, 8);
        if (!boa) {
            // A title line at the top is not a bad line.
            if (i == 0 && !cest.isEmpty() && !cest.at(0).isDigit())
                continue;
            if (i == lido->linhas.size() - 1 && lido->ultima_sem_quebra) {
                r.erro = QStringLiteral("O arquivo da tabela CEST está incompleto. Nada foi alterado !");
                return r;
            }
            ++r.invalidas;
            continue;
        }
        boas.append({cest, ncm, linha.mid(p2 + 1).trimmed().toUpper().left(200)});
    }
    r.ignoradas = r.invalidas;
    if (boas.isEmpty()) {
        r.erro = QStringLiteral("O arquivo baixado não é a tabela CEST. Nada foi alterado !");
        return r;
    }
    Transacao t(banco);
    banco.executa(QStringLiteral("delete from cest"));
    LoteLinhas insere(banco, QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values "),
                      QStringLiteral("(cast(? as varchar(8)),cast(? as varchar(8)),cast(? as varchar(200)))"), QString());
    for (const Linha& l : boas)
        insere.adiciona({l.cest, l.ncm, l.conteudo});
    insere.conclui();
    t.confirma();
    r.gravadas = int(boas.size());
    r.feito = true;
    return r;
}

ResultadoCarga atualiza_icms(Banco& banco, const QString& arquivo,
                             const std::function<void(const QString&, const QString&)>& progresso)
{
    ResultadoCarga r;
    const auto lido = le_linhas(arquivo);
    if (!lido) {
        r.erro = QStringLiteral("O arquivo de ICMS não foi encontrado !");
        return r;
    }
    // The NCMs on file, then the rates of each NCM gathered per state, so
    // every NCM is written once with all its states (the last line of a
    // state wins, as when each line was written in turn).
    QSet<QString> existentes;
    for (const QVariantMap& l : banco.consulta(QStringLiteral("select distinct cf from cf where cf is not null")))
        existentes.insert(l.value(QStringLiteral("cf")).toString());
    QHash<QString, std::array<std::optional<double>, 27>> taxas;
    QStringList ordem;
    int boas = 0;
    for (int i = 1; i < lido->linhas.size(); ++i) {  // the first line is the header
        const QString& linha = lido->linhas[i];
        if (linha.trimmed().isEmpty())
            continue;
        const QStringList partes = linha.split(QLatin1Char(';'));
        const QString ncm = partes.value(0).trimmed();
        const QString uf = partes.value(1).trimmed().toUpper();
        bool ok = partes.size() >= 3 && so_numeros(ncm, 2, 12) && uf.size() == 2;
        double taxa = 0;
        if (ok)
            taxa = numero_do_arquivo(partes.value(2), &ok);
        if (!ok) {
            if (i == lido->linhas.size() - 1 && lido->ultima_sem_quebra) {
                r.erro = QStringLiteral("O arquivo de ICMS está incompleto. Nada foi alterado !");
                return r;
            }
            ++r.invalidas;
            continue;
        }
        ++boas;
        if (progresso)
            progresso(ncm, uf);
        const int iu = indice_uf(uf);
        if (iu < 0 || !existentes.contains(ncm)) {
            ++r.ignoradas;
            continue;
        }
        auto it = taxas.find(ncm);
        if (it == taxas.end()) {
            it = taxas.insert(ncm, {});
            ordem << ncm;
        }
        (*it)[iu] = taxa;
    }
    r.ignoradas += r.invalidas;
    if (boas == 0) {
        r.erro = QStringLiteral("O arquivo baixado não é a tabela de ICMS. Nada foi alterado !");
        return r;
    }
    // NCMs with the same set of states go in blocks of rows: one statement
    // per block instead of one per NCM (a server recomputes each row's word
    // column on every write; the round trips would add to that).
    Transacao t(banco);
    QHash<quint32, std::shared_ptr<LoteLinhas>> lotes;
    const auto& ufs = ufs_ncm();
    const QString real = QStringLiteral("cast(? as double precision)");
    for (const QString& ncm : ordem) {
        const auto& linha = taxas[ncm];
        quint32 mascara = 0;
        QVariantList valores;
        for (int i = 0; i < 27; ++i)
            if (linha[i]) {
                mascara |= 1u << i;
                valores << *linha[i];
            }
        auto& lote = lotes[mascara];
        if (!lote) {
            QStringList sets, marcas;
            for (int i = 0; i < 27; ++i)
                if (mascara & (1u << i)) {
                    marcas << real;
                    sets << banco.dialeto().identificador(QLatin1Char('I') + ufs[i]) +
                                QStringLiteral(" = v.column%1").arg(marcas.size());
                }
            marcas << QStringLiteral("cast(? as varchar(12))");
            lote = std::make_shared<LoteLinhas>(
                banco, QStringLiteral("update cf set %1 from (values ").arg(sets.join(QLatin1Char(','))),
                QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                QStringLiteral(") as v where cf.cf = v.column%1").arg(marcas.size()), 100);
        }
        valores << ncm;
        lote->adiciona(valores);
        ++r.gravadas;
    }
    for (auto& lote : lotes)
        lote->conclui();
    t.confirma();
    r.feito = true;
    return r;
}

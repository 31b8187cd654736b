// Import of products from spreadsheets (see importa_produtos.h).
#include "planilhas/importa_produtos.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "products/regras_produto.h"
#include "products/salva_produto.h"

#include <QSet>

#include <optional>

#include <cmath>

namespace
{
// A field a column can fill: the editor's box behind it and, for a text,
// the size of its column.
struct Campo {
    QString nome;
    const CaixaProduto* caixa = nullptr;
    int tamanho = 0;
};

const QList<Campo>& campos()
{
    static const QList<Campo> lista = [] {
        QList<Campo> r;
        const DefTabela* t = def_tabela(QStringLiteral("produtos"));
        for (const CaixaProduto& c : caixas_produto()) {
            const QString nome = QString::fromLatin1(c.campo).toLower();
            if (nome.isEmpty() || (c.escrita == EscritaCaixa::nenhuma && nome != QLatin1String("codigo")))
                continue;
            int tamanho = 0;
            if (const DefCampo* d = t ? t->campo(nome) : nullptr;
                d && (d->tipo == TipoCampo::Texto || d->tipo == TipoCampo::TextoFixo))
                tamanho = d->tamanho > 0 ? d->tamanho : 20;
            r << Campo{nome, &c, tamanho};
        }
        return r;
    }();
    return lista;
}

int indice_campo(const QString& nome)
{
    const QList<Campo>& l = campos();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].nome == nome)
            return i;
    return -1;
}

// Numbers beyond this are typing accidents (the editor's own limit).
constexpr double maior_numero = 1e13;

// The text a cell puts in its box; a reason in `motivo` when it cannot.
QString valor_do_campo(const Campo& c, const QVariant& celula, QString& motivo)
{
    const EscritaCaixa escrita = c.caixa->escrita;
    if (c.nome == QLatin1String("codigo") || escrita == EscritaCaixa::inteiro) {
        const std::optional<QString> i = inteiro_da_celula(celula);
        if (!i || i->size() > 9)
            motivo = QStringLiteral("número não reconhecido em %1 (%2)").arg(c.nome, trecho(texto_da_celula(celula)));
        return i.value_or(QString());
    }
    if (escrita == EscritaCaixa::numero) {
        const std::optional<double> d = numero_da_celula(celula);
        if (!d)
            motivo = QStringLiteral("número não reconhecido em %1 (%2)").arg(c.nome, trecho(texto_da_celula(celula)));
        else if (std::fabs(*d) >= maior_numero)
            motivo = QStringLiteral("número grande demais em %1 (%2)").arg(c.nome, trecho(texto_da_celula(celula)));
        // The box's form: comma as the decimal sign, no grouping.
        return d ? QString::number(*d, 'f', 5).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
    }
    QString t = texto_da_celula(celula);
    switch (c.caixa->entrada) {
    case EntradaCaixa::digitos:
        // Codes of digits (NCM, CEST, ANP) are often written with points.
        t.remove(QLatin1Char('.'));
        t.remove(QLatin1Char('-'));
        t.remove(QLatin1Char(' '));
        if (!texto_numerico(t))
            motivo = QStringLiteral("código não reconhecido em %1 (%2)").arg(c.nome, trecho(texto_da_celula(celula)));
        break;
    case EntradaCaixa::qualquer:
    case EntradaCaixa::sem_aspas:
        t = t.toUpper();  // the editor's boxes take upper case only
        break;
    default: break;
    }
    if (motivo.isEmpty() && c.tamanho > 0 && t.size() > c.tamanho)
        motivo = QStringLiteral("texto maior que o campo %1 (%2 caracteres; máximo %3)")
                     .arg(c.nome)
                     .arg(t.size())
                     .arg(c.tamanho);
    return t;
}

// One line of the file once read: the values of its tied columns.
struct Lida {
    int linha = 0;
    QList<QPair<int, QString>> valores;  // index into campos() → box text
    QString motivo;                      // a cell that cannot be read
    QString chave;                       // the identifying value ("" = none)

    QString valor(const char* campo) const
    {
        const int i = indice_campo(QLatin1String(campo));
        for (const auto& [c, v] : valores)
            if (c == i)
                return v;
        return {};
    }
};

QString coluna_chave(IdentificaProduto por)
{
    switch (por) {
    case IdentificaProduto::Barra: return QStringLiteral("barra");
    case IdentificaProduto::Referencia: return QStringLiteral("ref");
    default: return QStringLiteral("codigo");
    }
}

// The identifying value as the product row holds it.
QString chave_da_linha(const Lida& l, IdentificaProduto por)
{
    switch (por) {
    case IdentificaProduto::Barra: return remove_acentos(l.valor("barra")).trimmed();
    case IdentificaProduto::Referencia: return remove_acentos(l.valor("ref")).trimmed();
    default: {
        const QString c = l.valor("codigo").trimmed();
        return c.toLongLong() > 0 ? QString::number(c.toLongLong()) : QString();
    }
    }
}

// Codes of the products whose column holds each of the values, asked in
// batches so a large file costs a few hundred statements.
QHash<QString, QList<qint64>> produtos_por(Banco& banco, const QString& coluna, const QSet<QString>& valores)
{
    QHash<QString, QList<qint64>> r;
    const QStringList lista(valores.cbegin(), valores.cend());
    constexpr int lote = 500;
    for (int i = 0; i < lista.size(); i += lote) {
        QVariantList args;
        QStringList marcas;
        for (int j = i; j < std::min<int>(i + lote, int(lista.size())); ++j) {
            if (coluna == QLatin1String("codigo"))
                args << lista[j].toLongLong();
            else
                args << lista[j];
            marcas << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("select codigo, %1 as chave from produtos where %1 in (%2) order by codigo")
                                .arg(coluna, marcas.join(QLatin1Char(',')));
        for (const QVariantMap& l : banco.consulta(sql, args)) {
            const QVariant k = l.value(QStringLiteral("chave"));
            const QString chave = coluna == QLatin1String("codigo") ? QString::number(k.toLongLong()) : k.toString();
            r[chave] << l.value(QStringLiteral("codigo")).toLongLong();
        }
    }
    return r;
}

// The rows of the registered products with these codes, their column
// names in lower case, asked in batches.
QHash<qint64, QVariantMap> linhas_produtos(Banco& banco, const QSet<qint64>& codigos)
{
    QHash<qint64, QVariantMap> r;
    const QList<qint64> lista(codigos.cbegin(), codigos.cend());
    constexpr int lote = 500;
    for (int i = 0; i < lista.size(); i += lote) {
        QVariantList args;
        for (int j = i; j < std::min<int>(i + lote, int(lista.size())); ++j)
            args << lista[j];
        const QString sql = QStringLiteral("select * from produtos where codigo in (%1)")
                                .arg(QStringList(args.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        for (const QVariantMap& lida : banco.consulta(sql, args)) {
            QVariantMap l;
            for (auto it = lida.cbegin(); it != lida.cend(); ++it)
                l.insert(it.key().toLower(), it.value());
            r.insert(l.value(QStringLiteral("codigo")).toLongLong(), l);
        }
    }
    return r;
}

// The boxes of a registered product (its row as linhas_produtos gives it),
// as the editor fills them.
FichaProduto ficha_gravada(const QVariantMap& l, qint64 codigo, const OpcoesImportacao& op)
{
    FichaProduto f = ficha_em_branco();
    for (const CaixaProduto& c : caixas_produto()) {
        const QString campo = QString::fromLatin1(c.campo).toLower();
        if (campo.isEmpty() || c.escrita == EscritaCaixa::nenhuma)
            continue;
        const QVariant v = l.value(campo);
        if (c.escrita == EscritaCaixa::numero)
            f.poe(c.nome, QString::number(v.toDouble(), 'f', 5).replace(QLatin1Char('.'), QLatin1Char(',')));
        else if (c.escrita == EscritaCaixa::inteiro)
            f.poe(c.nome, v.isNull() ? QString() : QString::number(v.toLongLong()));
        else
            f.poe(c.nome, v.isNull() ? QString() : v.toString());
    }
    f.poe("edtcodigo", QString::number(codigo));
    const QVariant balanca = l.value(QStringLiteral("balanca"));
    f.balanca = balanca.toBool() || texto_verdadeiro(balanca.toString());
    const int origem = l.value(QStringLiteral("origem")).toInt();
    f.origem = origem >= 0 && origem < origens_produto().size() ? origem : 0;
    f.estoque_antigo = l.value(QStringLiteral("qtde")).toDouble();
    if (op.le_obs_produto) {
        try {
            f.obs = op.le_obs_produto(codigo);
        } catch (const ErroCadastros&) {
            f.obs.clear();  // no notes document: the searchable text goes without it
        }
    }
    return f;
}

QString motivo_validacao(int codigo, const FichaProduto& f)
{
    switch (codigo) {
    case 2: return QStringLiteral("produto de balança sem validade ou código na balança");
    case 3: return QStringLiteral("descrição em branco");
    case 5: return QStringLiteral("código de barras inválido (%1)").arg(trecho(f["edtbarra"]));
    case 6: return QStringLiteral("NCM inválido (%1)").arg(trecho(f["edtncm"]));
    default: return {};
    }
}

struct Contexto {
    Banco& banco;
    const OpcoesImportacao& op;
    bool confere_grupo = false;     // a group column is tied
    QHash<qint64, QString> grupos;  // code → name
};

// The boxes to save for a line: the registered product (existente > 0, its
// row in `gravados`) or a blank one, the line's values over it, the group's
// name, then the editor's common exit step. A reason in `motivo` when the
// group is unknown.
FichaProduto monta_ficha(Contexto& ctx, const Lida& l, qint64 existente, const QHash<qint64, QVariantMap>& gravados,
                         QString& motivo)
{
    FichaProduto f = existente > 0 ? ficha_gravada(gravados.value(existente), existente, ctx.op) : ficha_em_branco();
    bool linha_dada = false;
    for (const auto& [i, valor] : l.valores) {
        const Campo& c = campos()[i];
        if (c.nome == QLatin1String("codigo"))
            continue;  // a registered product keeps its code; a new one takes the counter's
        f.poe(c.caixa->nome, valor);
        if (c.nome == QLatin1String("linha") && !valor.isEmpty())
            linha_dada = true;
    }
    const QString grupo = f["edtcodigo_grupo"].trimmed();
    if (!grupo.isEmpty() && ctx.confere_grupo) {
        const auto achado = ctx.grupos.constFind(grupo.toLongLong());
        if (achado == ctx.grupos.cend())
            motivo = QStringLiteral("grupo %1 não cadastrado").arg(grupo);
        else if (!linha_dada)
            f.poe("edtlinha", achado.value());  // as the editor fills it when the group is typed
    }
    if (existente <= 0)
        f.poe("edtcodigo", QString());
    saida_comum(f);
    return f;
}

// The columns tied to a field: column of the file → index into campos().
using Ligadas = QList<QPair<int, int>>;

// A line's tied cells as the texts of their boxes.
Lida le_linha(const LinhaPlanilha& celulas, int numero, const Ligadas& ligadas, IdentificaProduto por)
{
    Lida l;
    l.linha = numero;
    for (const auto& [coluna, campo] : ligadas) {
        QString motivo;
        l.valores << qMakePair(campo, valor_do_campo(campos()[campo], celulas.value(coluna), motivo));
        if (l.motivo.isEmpty())
            l.motivo = motivo;
    }
    l.chave = chave_da_linha(l, por);
    return l;
}

// Lines read, checked and written a block at a time: the look-ups of a
// block's keys and bar codes go in a few statements.
constexpr int linhas_por_bloco = 500;

// A refusal of the writing, saying that nothing was written.
QString com_nada_gravado(const QString& mensagem)
{
    if (mensagem.contains(QLatin1String("nada foi gravado"), Qt::CaseInsensitive))
        return mensagem;
    return mensagem + QStringLiteral(" Nada foi gravado !");
}

} // namespace

QStringList campos_importacao_produtos()
{
    QStringList r;
    for (const Campo& c : campos())
        r << c.nome;
    return r;
}

QString campo_do_titulo_produto(const QString& titulo)
{
    const QString t = dobra_texto(titulo).simplified();
    if (t.isEmpty())
        return {};
    // Usual titles, the product list's column titles among them.
    static const QHash<QString, QString> sinonimos = {
        {QStringLiteral("cod"), QStringLiteral("codigo")},
        {QStringLiteral("cod."), QStringLiteral("codigo")},
        {QStringLiteral("cod.barras"), QStringLiteral("barra")},
        {QStringLiteral("cod. barras"), QStringLiteral("barra")},
        {QStringLiteral("codigo de barras"), QStringLiteral("barra")},
        {QStringLiteral("barras"), QStringLiteral("barra")},
        {QStringLiteral("ean"), QStringLiteral("barra")},
        {QStringLiteral("gtin"), QStringLiteral("barra")},
        {QStringLiteral("cod.similar"), QStringLiteral("similar")},
        {QStringLiteral("referencia"), QStringLiteral("ref")},
        {QStringLiteral("descricao"), QStringLiteral("descricao")},
        {QStringLiteral("produto"), QStringLiteral("descricao")},
        {QStringLiteral("nome"), QStringLiteral("descricao")},
        {QStringLiteral("unidade"), QStringLiteral("un")},
        {QStringLiteral("estoque"), QStringLiteral("qtde")},
        {QStringLiteral("quantidade"), QStringLiteral("qtde")},
        {QStringLiteral("qtd"), QStringLiteral("qtde")},
        {QStringLiteral("preco"), QStringLiteral("venda")},
        {QStringLiteral("preco de venda"), QStringLiteral("venda")},
        {QStringLiteral("preco de custo"), QStringLiteral("custo")},
        {QStringLiteral("marca / fabrica"), QStringLiteral("marca")},
        {QStringLiteral("fabricante"), QStringLiteral("marca")},
        {QStringLiteral("grupo"), QStringLiteral("codigo_grupo")},
        {QStringLiteral("linha / grupo"), QStringLiteral("codigo_grupo")},
        {QStringLiteral("minimo"), QStringLiteral("minimo")},
        {QStringLiteral("estoque minimo"), QStringLiteral("minimo")},
        {QStringLiteral("ncm/sh"), QStringLiteral("ncm")},
    };
    if (sinonimos.contains(t))
        return sinonimos.value(t);
    for (const Campo& c : campos())
        if (t == c.nome || t == dobra_texto(QString::fromUtf8(c.caixa->rotulo)).simplified())
            return c.nome;
    return {};
}

ResultadoImportacao importa_produtos(Banco& banco, const OpcoesImportacao& op, bool simulacao,
                                     const std::function<void(int, int)>& progresso)
{
    ResultadoImportacao res;
    res.registro = QStringLiteral("produto");
    // The file is read once, a block of lines at a time: each block is
    // checked, then (real run) written in the run's one transaction. A
    // refused line, unless refused lines are to be skipped, stops the
    // writing and the transaction is rolled back at once: nothing written,
    // and the remaining lines are still checked for the report. Only the
    // report and one block are held, whatever the file's size.
    LinhasImportacao arquivo(op);
    res.titulos = arquivo.titulos();
    res.campos = liga_colunas(res.titulos, op.mapa, campo_do_titulo_produto, campos_importacao_produtos());
    if (!res.campos.contains(QStringLiteral("descricao")) && !res.campos.contains(coluna_chave(op.por_produto)))
        throw ErroArquivo(QStringLiteral("Nenhuma coluna da planilha corresponde à descrição do produto !"));
    arquivo.limita(res.campos);
    Ligadas ligadas;
    for (int c = 0; c < res.campos.size(); ++c)
        if (!res.campos[c].isEmpty())
            ligadas << qMakePair(c, indice_campo(res.campos[c]));
    if (res.campos.contains(QStringLiteral("qtde")) && !op.altera_estoque)
        res.avisos << QStringLiteral("A coluna de estoque não será gravada: este computador não permite alterar a "
                                     "quantidade em estoque pelo cadastro.");

    Contexto ctx{banco, op, res.campos.contains(QStringLiteral("codigo_grupo")), {}};
    if (ctx.confere_grupo)
        for (const QVariantMap& g : banco.consulta(QStringLiteral("select codigo, descricao from grupos")))
            ctx.grupos.insert(g.value(QStringLiteral("codigo")).toLongLong(),
                              g.value(QStringLiteral("descricao")).toString());

    QHash<QString, int> vistos, barras_vistas;  // value → line
    // Products this run created: for the lines after them they are not
    // registered products, as they were not when the dry run checked.
    QSet<qint64> novos;
    const auto registrados = [&novos](QList<qint64> codigos) {
        codigos.removeIf([&novos](qint64 c) { return novos.contains(c); });
        return codigos;
    };

    MomentoProduto momento;
    momento.operador = op.operador;
    std::optional<Transacao> tr;
    std::optional<LoteProdutos> lote;
    bool desistiu = false;  // a line was refused: nothing is written

    QList<Lida> bloco;
    QList<QPair<FichaProduto, int>> escrita;  // ficha to save, line
    const auto grava_escrita = [&] {
        if (!tr) {
            tr.emplace(banco);
            lote.emplace(banco);
        }
        for (auto& [f, linha] : escrita) {
            try {
                const GravacaoProduto g = lote->grava(f, op.altera_estoque, momento);
                if (g.validacao != 0)
                    throw ErroCadastros(
                        QStringLiteral("o código de barras %1 já é de outro produto.").arg(f["edtbarra"]));
                novos.insert(g.codigo);
            } catch (const ErroBanco&) {
                throw;
            } catch (const ErroCadastros& e) {
                // Rows wait and go a hundred at a time: a bar code taken
                // meanwhile names the line that holds it, not the one whose
                // save sent the rows.
                const int l = barras_vistas.value(lote->barra_recusada(), linha);
                throw ErroCadastros(QStringLiteral("Linha %1: %2").arg(l).arg(com_nada_gravado(e.mensagem())));
            }
        }
    };
    const auto confere_bloco = [&] {
        // What the database holds of the block's keys and bar codes.
        QSet<QString> chaves, barras;
        for (const Lida& l : std::as_const(bloco)) {
            if (!l.chave.isEmpty())
                chaves.insert(l.chave);
            const QString b = remove_acentos(l.valor("barra")).trimmed();
            if (!b.isEmpty())
                barras.insert(b);
        }
        const QHash<QString, QList<qint64>> existentes = produtos_por(banco, coluna_chave(op.por_produto), chaves);
        const QHash<QString, QList<qint64>> donos_barra = produtos_por(banco, QStringLiteral("barra"), barras);
        const auto existente_de = [&](const Lida& l) -> qint64 {
            return l.chave.isEmpty() ? 0 : registrados(existentes.value(l.chave)).value(0);
        };
        QSet<qint64> a_ler;
        for (const Lida& l : std::as_const(bloco))
            if (const qint64 e = existente_de(l); e > 0)
                a_ler.insert(e);
        const QHash<qint64, QVariantMap> gravados =
            op.atualiza_existentes ? linhas_produtos(banco, a_ler) : QHash<qint64, QVariantMap>();

        for (const Lida& lida : std::as_const(bloco)) {
            LinhaImportacao li;
            li.linha = lida.linha;
            QString motivo = lida.motivo;
            const qint64 existente = existente_de(lida);
            if (motivo.isEmpty() && !lida.chave.isEmpty() && vistos.contains(lida.chave))
                motivo = QStringLiteral("repetida no arquivo (linha %1)").arg(vistos.value(lida.chave));
            // Keys are short (codes, bar codes, references); a longer text is
            // already refused and need not be remembered.
            if (!lida.chave.isEmpty() && lida.chave.size() <= 64 && !vistos.contains(lida.chave))
                vistos.insert(lida.chave, lida.linha);
            if (motivo.isEmpty() && existente > 0 && !op.atualiza_existentes) {
                li.acao = LinhaImportacao::Acao::Ignora;
                li.motivo = QStringLiteral("já cadastrado (produto %1)").arg(existente);
                ++res.ignorados;
                res.linhas << li;
                continue;
            }
            FichaProduto f;
            if (motivo.isEmpty()) {
                f = monta_ficha(ctx, lida, existente, gravados, motivo);
                if (motivo.isEmpty())
                    motivo = motivo_validacao(valida_produto(f), f);
                if (motivo.isEmpty()) {
                    motivo = confere_ficha_produto(f);
                    if (motivo.endsWith(QLatin1String(" !")))
                        motivo.chop(2);
                }
                const QString barra = remove_acentos(f["edtbarra"]).trimmed();
                if (motivo.isEmpty() && !barra.isEmpty()) {
                    for (qint64 dono : registrados(donos_barra.value(barra)))
                        if (dono != existente) {
                            motivo = QStringLiteral("código de barras %1 já é do produto %2").arg(barra).arg(dono);
                            break;
                        }
                    if (motivo.isEmpty() && barras_vistas.contains(barra))
                        motivo = QStringLiteral("código de barras %1 repetido no arquivo (linha %2)")
                                     .arg(barra)
                                     .arg(barras_vistas.value(barra));
                    if (!barras_vistas.contains(barra))
                        barras_vistas.insert(barra, lida.linha);
                }
            }
            if (!motivo.isEmpty()) {
                li.acao = LinhaImportacao::Acao::Recusa;
                li.motivo = motivo;
                ++res.recusados;
            } else {
                if (existente > 0) {
                    li.acao = LinhaImportacao::Acao::Atualiza;
                    li.motivo = QString::number(existente);
                    ++res.atualizados;
                } else {
                    li.acao = LinhaImportacao::Acao::Inclui;
                    ++res.incluidos;
                }
                if (!simulacao && !desistiu)
                    escrita << qMakePair(std::move(f), lida.linha);
            }
            res.linhas << li;
        }
        bloco.clear();
        // The bar goes by the share of the file read, in thousandths.
        if (progresso)
            progresso(arquivo.milesimos(), 1000);
        if (!simulacao && !desistiu && res.recusados > 0 && !op.ignora_recusadas) {
            desistiu = true;  // what was written goes back; nothing more is
            lote.reset();
            tr.reset();
        }
        if (!simulacao && !desistiu && !escrita.isEmpty())
            grava_escrita();
        escrita.clear();
    };
    {
        LinhaPlanilha celulas;
        int numero = 0;
        while (arquivo.proxima(celulas, numero)) {
            bloco << le_linha(celulas, numero, ligadas, op.por_produto);
            if (bloco.size() >= linhas_por_bloco)
                confere_bloco();
        }
        confere_bloco();
    }
    if (simulacao || desistiu)
        return res;
    if (!tr) {
        tr.emplace(banco);
        lote.emplace(banco);
    }
    try {
        lote->termina();
    } catch (const ErroBanco&) {
        throw;
    } catch (const ErroCadastros& e) {
        if (barras_vistas.contains(lote->barra_recusada()))
            throw ErroCadastros(QStringLiteral("Linha %1: %2")
                                    .arg(barras_vistas.value(lote->barra_recusada()))
                                    .arg(com_nada_gravado(e.mensagem())));
        throw;
    }
    tr->confirma();
    res.gravou = true;
    return res;
}

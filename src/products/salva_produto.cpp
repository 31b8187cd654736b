// Saving a product (see salva_produto.h).
#include "products/salva_produto.h"

#include "clients/obs_registro.h"
#include "data/valores_iguais.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/contadores.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/udm.h"
#include "products/codigo_barras_interno.h"
#include "products/servicos_editor.h"
#include "services/texto_1252.h"
#include "services/validacao.h"

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <QSqlQuery>

#include <cmath>

// The prepared statements and what a run of saves keeps (see LoteProdutos).
struct EstadoLoteProdutos {
    Banco& banco;
    QHash<QString, QSqlQuery> comandos;
    bool travado = false;
    qint64 empresa = -1;
    qint64 ultimo_codigo = 0;  // 0: the counter was not taken yet
    qint64 codigo_gravado = 0; // the counter as written in the database
    qint64 ultimo_numero_estoque = 0;  // 0: no stock row written yet

    // New rows wait and go in multi-row INSERTs (the triggers still run row
    // by row), sparing a round trip to the server per row. The bar codes of
    // the waiting products are checked against the database before they go.
    struct Espera {
        QString cabeca;   // "insert into t (a,b) values "
        QString marcas;   // "(?,?)"
        QVariantList valores;
        int linhas = 0;
    };
    QList<Espera> esperas;  // in the order they first came: products before their stock rows
    QHash<QString, qint64> barras_esperando;  // bar code of a waiting new product → its code
    QString barra_recusada;  // the waiting bar code found taken (see LoteProdutos::barra_recusada)
    static constexpr int linhas_por_insert = 100;

    void espera(const QString& cabeca, const QString& marcas, const QVariantList& valores)
    {
        auto it = std::find_if(esperas.begin(), esperas.end(), [&](const Espera& e) { return e.cabeca == cabeca; });
        if (it == esperas.end())
            it = esperas.insert(esperas.end(), Espera{cabeca, marcas, {}, 0});
        it->valores << valores;
        if (++it->linhas >= linhas_por_insert)
            descarrega();
    }

    // Writes what waits: first the check of the waiting bar codes (a bar
    // code saved meanwhile by another product fails the run), then the rows.
    void descarrega()
    {
        const QStringList barras = barras_esperando.keys();
        for (int i = 0; i < barras.size(); i += 500) {
            const QStringList lote = barras.mid(i, 500);
            QVariantList args;
            for (const QString& b : lote)
                args << b;
            const QStringList marcas(lote.size(), QStringLiteral("?"));
            QSqlQuery q(banco.conexao());
            q.setForwardOnly(true);
            const QString sql = QStringLiteral("select codigo, barra from produtos where barra in (%1)")
                                    .arg(marcas.join(QLatin1Char(',')));
            if (!q.prepare(sql))
                throw ErroBanco(q.lastError().text(), sql, q.lastError().databaseText());
            for (int j = 0; j < args.size(); ++j)
                q.bindValue(j, args.at(j));
            if (!q.exec())
                throw ErroBanco(q.lastError().text(), sql, q.lastError().databaseText());
            while (q.next())
                if (q.value(0).toLongLong() != barras_esperando.value(q.value(1).toString())) {
                    barra_recusada = q.value(1).toString();
                    throw ErroCadastros(QStringLiteral("O código de barras %1 já é do produto %2; nada foi gravado !")
                                            .arg(q.value(1).toString())
                                            .arg(q.value(0).toLongLong()));
                }
        }
        barras_esperando.clear();
        for (Espera& e : esperas) {
            if (e.linhas == 0)
                continue;
            const QStringList linhas(e.linhas, e.marcas);
            roda(e.cabeca + linhas.join(QLatin1Char(',')), e.valores);
            e.valores.clear();
            e.linhas = 0;
        }
    }

    // Runs a prepared statement; the rows of the first column for a query.
    QList<QVariant> roda(const QString& sql, const QVariantList& valores, int* linhas = nullptr)
    {
        for (const QVariant& v : valores)
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                throw ErroBanco(QStringLiteral("O texto informado contém um caractere nulo (código 0), que não pode "
                                               "ser gravado."),
                                sql, QString());
        auto it = comandos.find(sql);
        if (it == comandos.end()) {
            QSqlQuery q(banco.conexao());
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw ErroBanco(q.lastError().text(), sql, q.lastError().databaseText());
            it = comandos.insert(sql, q);
        }
        QSqlQuery& q = it.value();
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores.at(i));
        if (!q.exec())
            throw ErroBanco(q.lastError().text(), sql, q.lastError().databaseText());
        QList<QVariant> r;
        while (q.isSelect() && q.next())
            r << q.value(0);
        if (linhas)
            *linhas = q.numRowsAffected();
        q.finish();  // the statement stays prepared for the next save
        return r;
    }
};

namespace {

// Numbers beyond this are typing accidents, not prices or quantities.
constexpr double maior_numero = 1e13;

QVariant inteiro_nulo()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// A number as the statement writes it: rounded to five places.
double numero_gravado(const QString& texto)
{
    return valor_sql(valor_do_texto(texto.trimmed())).toDouble();
}

QString rotulo(const CaixaProduto& c)
{
    return QString::fromUtf8(c.rotulo);
}

// The column size of a text column of `produtos` (0 when not a text).
int tamanho_coluna(const QString& campo)
{
    const DefTabela* t = def_tabela(QStringLiteral("produtos"));
    const DefCampo* c = t ? t->campo(campo) : nullptr;
    if (!c || (c->tipo != TipoCampo::Texto && c->tipo != TipoCampo::TextoFixo))
        return 0;
    return c->tamanho > 0 ? c->tamanho : 20;
}

struct Coluna {
    QString nome;
    QVariant valor;
};

} // namespace

int valida_produto(const FichaProduto& f)
{
    int codigo = 0;
    if (f.balanca && (f["edtvalidade"].isEmpty() || f["edtcodigo_balanca"].isEmpty()))
        codigo = 2;
    if (f["edtdescricao"].isEmpty())
        codigo = 3;
    if (!f["edtbarra"].isEmpty() && !valida_gtin(f["edtbarra"]))
        codigo = 5;
    if (!f["edtncm"].isEmpty() && f["edtncm"].size() != 8)
        codigo = 6;
    return codigo;
}

QString mensagem_validacao(int codigo)
{
    switch (codigo) {
    case 2:
        return QStringLiteral("Está faltando a validade do produto !");
    case 3:
        return QStringLiteral("Está faltando a descrição do produto !");
    case 4:
        return QStringLiteral("Produto já cadastrado !!");
    case 5:
        return QStringLiteral("Código de barras inválido !!");
    case 6:
        return QStringLiteral("NCM digitado inválido !!");
    default:
        return {};
    }
}

QString confere_ficha_produto(const FichaProduto& f)
{
    const QString codigo = f["edtcodigo"].trimmed();
    if (!codigo.isEmpty() && (!texto_numerico(codigo) || codigo.size() > 9))
        return QStringLiteral("O código do produto \"%1\" não é válido !").arg(codigo.left(20));
    for (const CaixaProduto& c : caixas_produto()) {
        const QString campo = QLatin1String(c.campo);
        const QString texto = f[c.nome];
        switch (c.escrita) {
        case EscritaCaixa::texto:
        case EscritaCaixa::bruto: {
            const int maximo = tamanho_coluna(campo);
            if (maximo > 0 && texto.size() > maximo)
                return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !").arg(rotulo(c)).arg(maximo);
            break;
        }
        case EscritaCaixa::numero:
            try {
                const double v = valor_do_texto(texto.trimmed());
                if (!std::isfinite(v) || std::fabs(v) >= maior_numero)
                    return QStringLiteral("O valor do campo \"%1\" é grande demais !").arg(rotulo(c));
            } catch (const ErroConversao&) {
                return QStringLiteral("O campo \"%1\" não contém um número válido !").arg(rotulo(c));
            }
            break;
        case EscritaCaixa::inteiro:
            if (!texto_numerico(texto.trimmed()) || texto.trimmed().size() > 9)
                return QStringLiteral("O campo \"%1\" não contém um código válido !").arg(rotulo(c));
            break;
        case EscritaCaixa::nenhuma:
            break;
        }
    }
    return {};
}

QList<qint64> produtos_com_barra(Banco& banco, const QString& barra)
{
    QList<qint64> r;
    for (const QVariantMap& l :
         banco.consulta(QStringLiteral("select codigo from produtos where barra = ? order by codigo"), {barra}))
        r << l.value(QStringLiteral("codigo")).toLongLong();
    return r;
}

QString texto_busca_produto(const FichaProduto& f)
{
    QStringList partes;
    for (const char* n : {"edtbarra", "edtref", "edtref1", "edtref2", "edtref3", "edtref4", "edtdescricao", "edtmarca",
                          "edtcomplemento1", "edtcomplemento2"})
        partes << remove_acentos(f[n]);
    partes << remove_acentos(f.obs.toUpper());
    // What a single-byte workstation would hold, then the characters that
    // the word search treats as glue turned into blanks.
    QString s = em_1252(partes.join(QLatin1Char(' ')));
    for (QChar& c : s)
        if (c == u'/' || c == u'\\' || c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            c = u' ';
    return s;
}

QStringList documento_compartilhamento(const FichaProduto& f, const QString& cnpj, const QDateTime& agora)
{
    auto xml = [](const QString& t) { return t.toHtmlEscaped(); };
    QStringList linhas;
    linhas << QStringLiteral("<cprod>");
    linhas << QStringLiteral("<CNPJ>") + so_digitos(cnpj) + QStringLiteral("</CNPJ>");
    linhas << QStringLiteral("<dh>") + agora.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss:zzz")) +
                  QStringLiteral("</dh>");
    const QList<QPair<const char*, const char*>> campos = {{"ref", "edtref"},   {"descricao", "edtdescricao"},
                                                           {"un", "edtun"},     {"barra", "edtbarra"},
                                                           {"marca", "edtmarca"}, {"ncm", "edtncm"},
                                                           {"CEST", "edtcest"}};
    for (const auto& [marca, caixa] : campos) {
        const QString valor = f[caixa];
        if (!valor.isEmpty())
            linhas << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(marca), xml(valor));
    }
    linhas << QStringLiteral("</cprod>");
    return linhas;
}

namespace {
GravacaoProduto grava(Banco& banco, FichaProduto& f, bool alterar_qtde, const MomentoProduto& momento,
                      EstadoLoteProdutos* lote)
{
    // Each statement runs on its own or, in a run of saves, prepared once.
    const auto executa = [&](const QString& sql, const QVariantList& valores) {
        if (!lote)
            return banco.executa(sql, valores);
        int linhas = 0;
        lote->roda(sql, valores, &linhas);
        return linhas;
    };
    if (const QString problema = confere_ficha_produto(f); !problema.isEmpty())
        throw ErroCadastros(problema);

    GravacaoProduto r;
    const bool novo = f["edtcodigo"].trimmed().isEmpty();
    const QString barra_digitada = f["edtbarra"];

    Transacao transacao(banco);
    // The write lock first: on PostgreSQL the company row, which every save
    // takes before it looks at bar codes; on SQLite the transaction already
    // holds the database. Two saves of one bar code thus take turns, and the
    // second sees the first's row.
    // A run of saves holds the lock from its first save to the caller's commit.
    if (!lote || !lote->travado)
        banco.consulta(QStringLiteral("select codigo from sistema") + banco.dialeto().trava_linhas());
    if (lote)
        lote->travado = true;

    if (!barra_digitada.isEmpty()) {
        const qint64 proprio = novo ? -1 : f["edtcodigo"].trimmed().toLongLong();
        QList<qint64> outros;
        if (lote) {
            // A waiting new product of the run; the database is asked now for
            // a product to change, and when the rows go for a new one.
            if (const auto it = lote->barras_esperando.constFind(barra_digitada); it != lote->barras_esperando.cend())
                outros << it.value();
            if (!novo)
                for (const QVariant& v :
                     lote->roda(QStringLiteral("select codigo from produtos where barra = ? order by codigo"),
                                {barra_digitada}))
                    outros << v.toLongLong();
        } else {
            outros = produtos_com_barra(banco, barra_digitada);
        }
        for (qint64 outro : outros)
            if (outro != proprio) {
                r.validacao = 4;
                return r;  // rolled back: nothing written
            }
    }

    qint64 codigo = 0;
    if (!novo)
        codigo = f["edtcodigo"].trimmed().toLongLong();
    else if (!lote)
        codigo = proximo_codigo_produto(banco);
    else if (lote->ultimo_codigo == 0)
        codigo = lote->ultimo_codigo = lote->codigo_gravado = proximo_codigo_produto(banco);
    else
        codigo = ++lote->ultimo_codigo;  // written by termina(), inside the same transaction
    qint64 empresa = lote ? lote->empresa : -1;
    if (empresa < 0)
        empresa = banco.escalar(QStringLiteral("select codigo from sistema")).toLongLong();
    if (lote)
        lote->empresa = empresa;
    FichaProduto g = f;
    if (g["edtbarra"].isEmpty())
        g.poe("edtbarra", barra_interna(empresa, codigo));
    const QString produto = texto_busca_produto(g);
    if (g["edtun"].isEmpty())
        g.poe("edtun", QStringLiteral("UN"));
    if (g["edtref"].isEmpty())
        g.poe("edtref", referencia_nova(codigo));
    // An empty similar code becomes the product's own code, and a similar
    // code of digits has six of them, for a new product and a change alike
    // (the code the box shows after leaving it).
    if (g["edtsimilar"].isEmpty())
        g.poe("edtsimilar", QString::number(codigo));
    g.poe("edtsimilar", similar_seis_digitos(g["edtsimilar"]));

    auto T = [&](const char* caixa) { return QVariant(remove_acentos(g[caixa])); };
    auto R = [&](const char* caixa) { return QVariant(g[caixa]); };
    auto N = [&](const char* caixa) { return QVariant(numero_gravado(g[caixa])); };
    auto I_nulo = [&](const char* caixa) {
        const QString t = g[caixa].trimmed();
        return t.isEmpty() ? inteiro_nulo() : QVariant(t.toInt());
    };
    const int origem = g.origem > 0 ? g.origem : 0;

    QList<Coluna> colunas = {
        {"similar", T("edtsimilar")},
        {"ref", T("edtref")},
        {"descricao", T("edtdescricao")},
        {"un", R("edtun")},
        {"barra", T("edtbarra")},
        {"marca", T("edtmarca")},
        {"linha", T("edtlinha")},
    };
    if (alterar_qtde || novo)
        colunas << Coluna{"qtde", alterar_qtde ? N("edtqtde") : QVariant(0.0)};
    colunas << QList<Coluna>{
        {"custo", N("edtcusto")},
        {"venda", N("edtvenda")},
        {"minimo", N("edtminimo")},
        {"medio", N("edtmedio")},
        {"origem", origem},
        {"ncm", R("edtncm")},
        {"cest", R("edtcest")},
        {"codigo_anp", R("edtanp")},
        {"codigo_balanca", I_nulo("edtcodigo_balanca")},
        {"balanca", g.balanca},
        {"validade", (QStringLiteral("0") + g["edtvalidade"].trimmed()).toInt()},
        {"complemento1", T("edtcomplemento1")},
        {"complemento2", T("edtcomplemento2")},
        {"prateleira", T("edtprateleira")},
        {"box", T("edtbox")},
        {"comissao", N("edtcomissao")},
        {"desconto", N("edtdesconto")},
        {"ref1", T("edtref1")},
        {"ref2", T("edtref2")},
        {"ref3", T("edtref3")},
        {"ref4", T("edtref4")},
        {"cfop", R("edtcfop")},
        {"cst_csosn_icms", R("edtcst_csosn")},
        {"cstpis_cofins", R("edtcstpis")},
        {"cstipi", R("edtcstipi")},
        {"pis", N("edtpis")},
        {"cofins", N("edtcofins")},
        {"ipi", N("edtipi")},
        {"qtde_trib", N("edtqtde_trib")},
        {"un_trib", R("edtun_trib")},
        {"produto", produto},
        {"vbcstret", N("edtvbstretido")},
        {"vicmsstret", N("edtvlicmsstretido")},
        {"pst", N("edtaliqicmsstretido")},
        {"cbenef", R("edtcBenef")},
        {"codigo_grupo", I_nulo("edtcodigo_grupo")},
    };

    QStringList nomes;
    QVariantList valores;
    for (const Coluna& c : colunas) {
        nomes << nome_sql(c.nome);
        valores << c.valor;
    }
    if (novo && lote) {
        const QStringList marcas(nomes.size() + 1, QStringLiteral("?"));
        valores.prepend(codigo);
        if (!barra_digitada.isEmpty())
            lote->barras_esperando.insert(barra_digitada, codigo);
        lote->espera(QStringLiteral("insert into produtos (codigo,%1) values ").arg(nomes.join(QLatin1Char(','))),
                     QStringLiteral("(%1)").arg(marcas.join(QLatin1Char(','))), valores);
    } else if (novo) {
        const QStringList marcas(nomes.size() + 1, QStringLiteral("?"));
        valores.prepend(codigo);
        executa(QStringLiteral("insert into produtos (codigo,%1) values (%2)")
                          .arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                      valores);
    } else {
        if (lote)
            lote->descarrega();  // the waiting rows go first, in the order of the saves
        // Only the columns whose value changes are written: a field nobody
        // touched keeps what it holds (a null stays null, a number keeps
        // the decimals the box does not show), and the record of changes
        // names only what changed.
        const QList<QVariantMap> guardado =
            banco.consulta(QStringLiteral("select %1 from produtos where codigo=?").arg(nomes.join(QLatin1Char(','))),
                           {codigo});
        if (guardado.isEmpty())
            throw ErroCadastros(
                QStringLiteral("O produto %1 não foi encontrado; nada foi gravado !").arg(codigo));
        QStringList atribuicoes;
        QVariantList mudados;
        for (int i = 0; i < nomes.size(); ++i) {
            const QVariant antes = valor_da_linha(guardado.first(), nomes[i]);
            if (mesmo_valor(antes, valores[i]))
                continue;
            atribuicoes << nomes[i] + QStringLiteral("=?");
            mudados << valores[i];
        }
        if (!atribuicoes.isEmpty()) {
            mudados << codigo;
            executa(QStringLiteral("update produtos set %1 where codigo=?").arg(atribuicoes.join(QLatin1Char(','))),
                    mudados);
        }
    }

    // The stock change, in the same transaction as the product. Without the
    // setting the stock was not written, so there is no change to record.
    const double diferenca = alterar_qtde ? numero_caixa(g["edtqtde"]) - g.estoque_antigo : 0;
    if (std::fabs(diferenca) >= 0.000005) {
        const QString coluna = diferenca > 0 ? QStringLiteral("entrada") : QStringLiteral("saida");
        QVariantList valores = {momento.agora.date(),
                                QTime(momento.agora.time().hour(), momento.agora.time().minute(),
                                      momento.agora.time().second()),
                                codigo, valor_sql(g.estoque_antigo).toDouble(), numero_gravado(g["edtqtde"]),
                                valor_sql(diferenca).toDouble(), momento.operador, momento.operador,
                                QStringLiteral("ALTERAÇÃO MANUAL DE QUANTIDADE PELO CADASTRO")};
        const QString colunas = QStringLiteral("data,hora,codigo,estoque,contagem,%1,atendente,vendedor,obs").arg(coluna);
        if (!lote || lote->ultimo_numero_estoque == 0) {
            executa(QStringLiteral("insert into estoque (%1) values (?,?,?,?,?,?,?,?,?)").arg(colunas), valores);
            // The database numbered the row (the highest number + 1, under its
            // lock, held to the end of the transaction); a run of saves numbers
            // the next rows itself the same way, sparing a look for the highest
            // number at every row.
            if (lote)
                lote->ultimo_numero_estoque =
                    banco.escalar(QStringLiteral("select max(numero) from estoque")).toLongLong();
        } else {
            valores.prepend(++lote->ultimo_numero_estoque);
            lote->espera(QStringLiteral("insert into estoque (numero,%1) values ").arg(colunas),
                         QStringLiteral("(?,?,?,?,?,?,?,?,?,?)"), valores);
        }
        r.diferenca_estoque = diferenca;
    }
    transacao.confirma();

    g.poe("edtcodigo", QString::number(codigo));
    f = g;
    r.codigo = codigo;
    return r;
}
} // namespace

GravacaoProduto grava_produto(Banco& banco, FichaProduto& f, bool alterar_qtde, const MomentoProduto& momento)
{
    return grava(banco, f, alterar_qtde, momento, nullptr);
}

LoteProdutos::LoteProdutos(Banco& banco) : e_(new EstadoLoteProdutos{banco, {}}) {}

LoteProdutos::~LoteProdutos() = default;

GravacaoProduto LoteProdutos::grava(FichaProduto& f, bool alterar_qtde, const MomentoProduto& momento)
{
    return ::grava(e_->banco, f, alterar_qtde, momento, e_.get());
}

QString LoteProdutos::barra_recusada() const { return e_->barra_recusada; }

void LoteProdutos::termina()
{
    e_->descarrega();
    if (e_->ultimo_codigo > e_->codigo_gravado) {
        e_->banco.executa(QStringLiteral("update sistema set prod_numero_sequencial = ?"), {e_->ultimo_codigo});
        e_->codigo_gravado = e_->ultimo_codigo;
    }
}

ResultadoSalvaProduto salva_produto(FichaProduto& f, const MomentoProduto& momento, int* codigo_validacao)
{
    auto informa = [&](int codigo) {
        if (codigo_validacao)
            *codigo_validacao = codigo;
    };
    informa(0);
    saida_comum(f);
    if (const int codigo = valida_produto(f); codigo != 0) {
        informa(codigo);
        recusa(mensagem_validacao(codigo));
        return ResultadoSalvaProduto::recusado;
    }

    Banco& banco = dm().dbdados();
    const bool novo = f["edtcodigo"].trimmed().isEmpty();
    FichaProduto gravar = f;
    GravacaoProduto g;
    try {
        g = grava_produto(banco, gravar, dm().path().alterar_qtde_produto, momento);
    } catch (const ErroBanco& erro) {
        recusa(QStringLiteral("O produto não foi gravado; nada foi alterado.\n%1").arg(erro.mensagem()));
        return ResultadoSalvaProduto::falhou;
    } catch (const ErroCadastros& erro) {
        recusa(erro.mensagem());
        return ResultadoSalvaProduto::falhou;
    }
    if (g.validacao != 0) {
        informa(g.validacao);
        recusa(mensagem_validacao(g.validacao));
        return ResultadoSalvaProduto::recusado;
    }
    f = gravar;

    // The notes document is written once the product is safe, so a failed
    // save leaves none behind; its own failure is told, not hidden.
    // Notes that could not be read and were not typed are not written over.
    bool obs_gravadas = !f.obs_lidas && f.obs.isEmpty();
    try {
        if (!obs_gravadas)
            obs_gravadas = servicos_editor_produto().grava_obs(f.obs, arquivo_obs_produto(g.codigo));
    } catch (const ErroCadastros&) {
        obs_gravadas = false;
    }
    if (!obs_gravadas)
        recusa(QStringLiteral("O produto foi gravado, mas as observações não puderam ser gravadas !"));

    try {
        // `tblprod` shows the saved product to the opener. When it is still
        // on that product (the usual change) its rows are read again in
        // place; reopening and locating would count the rows before it,
        // which on a large catalogue costs more than the save itself.
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        const bool no_produto = tblprod.aberto() && !tblprod.vazio() &&
                                tblprod.valor(QStringLiteral("codigo")).toLongLong() == g.codigo;
        if (no_produto || (novo && tblprod.aberto())) {
            tblprod.atualiza();
        } else if (!novo) {
            tblprod.fecha();
            tblprod.abre();
            tblprod.localiza(QStringLiteral("codigo"), g.codigo);
        }

        const QList<QVariantMap> empresa =
            banco.consulta(QStringLiteral("select codigo, cnpj from sistema"));
        const qint64 codigo_empresa = empresa.isEmpty() ? 0 : empresa[0].value(QStringLiteral("codigo")).toLongLong();
        if (barra_publicavel(f["edtbarra"], codigo_empresa, g.codigo)) {
            const QString cnpj = empresa.isEmpty() ? QString() : empresa[0].value(QStringLiteral("cnpj")).toString();
            servicos_editor_produto().publica_produto(documento_compartilhamento(f, cnpj, momento.agora));
        }
    } catch (const ErroCadastros& erro) {
        // The product is written; only the reread or the publication failed.
        recusa(erro.mensagem());
    }
    return ResultadoSalvaProduto::gravado;
}

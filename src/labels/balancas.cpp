#include "labels/balancas.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/contadores.h"
#include "data/cursor.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "data/regras_exibicao.h"
#include "products/codigo_barras_interno.h"
#include "services/pacote_xml.h"
#include "services/texto_1252.h"
#include "services/validacao.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

QString arquivo_config_balanca()
{
    return QDir::current().filePath(QStringLiteral("confbal.xml"));
}

bool le_config_balanca(ConfigBalanca& config, const QString& pasta_padrao, const QString& arquivo)
{
    config = ConfigBalanca();
    config.pasta = pasta_padrao;
    Pacote p;
    if (!QFileInfo::exists(arquivo) || !le_pacote(arquivo, p) || p.linhas.isEmpty())
        return false;
    const auto& l = p.linhas.first();
    config.pasta = l.value(QStringLiteral("pasta"));
    bool ok = false;
    const int m = (QStringLiteral("0") + l.value(QStringLiteral("modelo")).trimmed()).toInt(&ok);
    config.modelo = ok ? m : 0;
    config.codigo_setor = l.value(QStringLiteral("codigo_setor"));
    config.descricao_setor = l.value(QStringLiteral("descricao_setor"));
    return true;
}

void grava_config_balanca(const ConfigBalanca& config, const QString& arquivo)
{
    Pacote p;
    p.campos << CampoPacote{QStringLiteral("pasta"), QStringLiteral("string"), 100}
             << CampoPacote{QStringLiteral("modelo"), QStringLiteral("i4"), 0}
             << CampoPacote{QStringLiteral("codigo_setor"), QStringLiteral("string"), 5}
             << CampoPacote{QStringLiteral("descricao_setor"), QStringLiteral("string"), 60};
    QHash<QString, QString> l;
    l.insert(QStringLiteral("pasta"), config.pasta.left(100));
    l.insert(QStringLiteral("modelo"), QString::number(config.modelo));
    l.insert(QStringLiteral("codigo_setor"), config.codigo_setor.left(5));
    l.insert(QStringLiteral("descricao_setor"), config.descricao_setor.left(60));
    p.linhas << l;
    if (!grava_pacote(arquivo, p))
        throw ErroArquivo(QStringLiteral("Não foi possível gravar as configurações da balança em %1.").arg(arquivo));
}

QStringList modelos_balanca()
{
    return {QStringLiteral("Filizola"),    QStringLiteral("Toledo"),      QStringLiteral("Urano"),
            QStringLiteral("Urano S"),     QStringLiteral("Toledo MGV5"), QStringLiteral("Toledo MGV6"),
            QStringLiteral("Urano URF32"), QStringLiteral("Ramuza"),      QStringLiteral("ToledoMGV5 Ver1")};
}

ItemBalanca item_balanca(const LeitorRegistro& produto)
{
    ItemBalanca item;
    item.produto = produto.valor(QStringLiteral("codigo")).toLongLong();
    item.por_peso = produto.texto(QStringLiteral("un")) == QLatin1String("KG");
    item.codigo = produto.valor(QStringLiteral("codigo_balanca")).toLongLong();
    item.descricao = produto.texto(QStringLiteral("descricao"));
    item.valor = std::round(valor_do_texto(produto.texto(QStringLiteral("venda"))) * 10000.0) / 10000.0;
    bool ok = false;
    const int v = (QStringLiteral("0") + produto.valor(QStringLiteral("validade")).toString().trimmed()).toInt(&ok);
    item.validade = ok ? v : 0;
    return item;
}

namespace {

// The scale code a bar code gives: the bar code read as a whole number, 0
// when it is not one the scale code can hold (the product would lose its bar
// code and still not be exported).
qint64 codigo_da_barra(const QString& barra)
{
    bool ok = false;
    const qint64 codigo = (QStringLiteral("0") + barra).toLongLong(&ok);
    return ok && codigo > 0 && codigo <= 2147483647 ? codigo : 0;
}

} // namespace

QHash<qint64, qint64> garante_codigos_balanca(Banco& banco, const QList<qint64>& produtos, qint64 empresa)
{
    QHash<qint64, qint64> codigos;
    if (produtos.isEmpty())
        return codigos;
    QStringList marcas;
    QVariantList valores;
    for (qint64 p : produtos) {
        marcas << QStringLiteral("?");
        valores << p;
    }
    Transacao t(banco);
    // Read again inside the transaction, rows locked where the engine locks
    // rows: a code given meanwhile by another computer is kept.
    const QList<QVariantMap> linhas = banco.consulta(
        QStringLiteral("select codigo, codigo_balanca, barra from produtos where codigo in (%1) order by codigo%2")
            .arg(marcas.join(QLatin1Char(',')), banco.dialeto().trava_linhas()),
        valores);
    struct Novo {
        qint64 produto, codigo;
        bool barra_nova;
    };
    QList<Novo> novos;
    int barras_novas = 0;
    for (const QVariantMap& l : linhas) {
        const qint64 produto = l.value(QStringLiteral("codigo")).toLongLong();
        const qint64 atual = l.value(QStringLiteral("codigo_balanca")).toLongLong();
        if (atual > 0) {
            codigos.insert(produto, atual);
            continue;
        }
        const QString barra = l.value(QStringLiteral("barra")).toString().trimmed();
        const qint64 codigo = codigo_da_barra(barra);
        if (codigo == 0)
            continue;
        // A valid GTIN stays the product's bar code.
        const bool barra_nova = !valida_gtin(barra);
        barras_novas += barra_nova ? 1 : 0;
        novos << Novo{produto, codigo, barra_nova};
    }
    if (novos.isEmpty()) {
        t.confirma();
        return codigos;
    }
    // The product numbers of the new internal bar codes, taken at once in
    // this transaction: a failure gives them back with the codes.
    int numero = reserva_codigos_produto(banco, barras_novas);
    QStringList linhas_valores;
    QVariantList v;
    for (const Novo& n : novos) {
        linhas_valores << QStringLiteral("(cast(? as integer), cast(? as integer), cast(? as varchar(20)))");
        v << n.produto << n.codigo;
        if (n.barra_nova)
            v << barra_interna(empresa, numero++);
        else
            v << QVariant(QMetaType(QMetaType::QString));
        codigos.insert(n.produto, n.codigo);
    }
    banco.executa(QStringLiteral("update produtos set codigo_balanca = v.column2, barra = coalesce(v.column3, produtos.barra) "
                                 "from (values %1) as v where produtos.codigo = v.column1")
                      .arg(linhas_valores.join(QLatin1Char(','))),
                  v);
    t.confirma();
    return codigos;
}

qint64 garante_codigo_balanca(Banco& banco, qint64 codigo_produto, qint64 empresa)
{
    return garante_codigos_balanca(banco, {codigo_produto}, empresa).value(codigo_produto, 0);
}

// --- load files ----------------------------------------------------------

void grava_arquivos_carga(const QString& pasta, const QList<ArquivoCarga>& arquivos)
{
    // Every file is written whole under a temporary name first; only then
    // are they renamed, so a failure on the second file leaves the folder
    // with the scale's previous files, not with a new product file beside an
    // old department file.
    const QDir dir(pasta);
    QList<QString> temporarios;
    auto descarta = [&] {
        for (const QString& t : temporarios)
            QFile::remove(t);
    };
    for (const ArquivoCarga& a : arquivos) {
        QTemporaryFile f(dir.filePath(QStringLiteral(".%1.XXXXXX").arg(a.nome)));
        f.setAutoRemove(false);
        const bool aberto = f.open();
        if (aberto)
            temporarios << f.fileName();
        if (!aberto || f.write(a.conteudo) != a.conteudo.size() || !f.flush()) {
            f.close();
            descarta();
            throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(a.nome, pasta));
        }
        f.close();
    }
    for (int i = 0; i < arquivos.size(); ++i) {
        const QString destino = dir.filePath(arquivos[i].nome);
        // rename(2) puts the new file in place of the old one in one step.
        if (std::rename(QFile::encodeName(temporarios[i]).constData(), QFile::encodeName(destino).constData()) != 0) {
            descarta();
            throw ErroArquivo(
                QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(arquivos[i].nome, pasta));
        }
        temporarios[i].clear();
    }
}

// --- the export ----------------------------------------------------------

ResultadoBalanca exporta_balanca(Cursor& produtos, Banco& banco, int modelo, const QString& pasta,
                                 const std::function<void(int, int)>& progresso, int por_lote)
{
    if (!modelo_balanca_suportado(modelo))
        throw ErroCadastros(QStringLiteral("Selecione o modelo da balança !"));
    const QList<QVariantMap> sistema = banco.consulta(QStringLiteral("select codigo from sistema"));
    const qint64 empresa = sistema.isEmpty() ? 0 : sistema.first().value(QStringLiteral("codigo")).toLongLong();
    // The flagged products in the list's order, read in one statement; the
    // list's own cursor keeps its filter and row and is read again at the end
    // so it shows the codes given.
    const QList<QVariantMap> linhas = banco.consulta(
        QStringLiteral("select codigo, codigo_balanca, barra, un, descricao, venda, validade from produtos "
                       "where balanca = ? order by codigo"),
        {true});
    const DefTabela* tabela = def_tabela(QStringLiteral("produtos"));
    ResultadoBalanca r;
    r.marcados = int(linhas.size());
    const int total = r.marcados;
    por_lote = qMax(1, por_lote);
    QList<ItemBalanca> itens;
    itens.reserve(total);
    try {
        if (progresso)
            progresso(0, total);
        for (int inicio = 0; inicio < total; inicio += por_lote) {
            const int fim = qMin(total, inicio + por_lote);
            // The products of this block without a scale code get theirs in
            // one transaction: all of the block or none of it.
            QList<qint64> sem_codigo;
            for (int i = inicio; i < fim; ++i)
                if (linhas[i].value(QStringLiteral("codigo_balanca")).toLongLong() <= 0 &&
                    codigo_da_barra(linhas[i].value(QStringLiteral("barra")).toString().trimmed()) > 0)
                    sem_codigo << linhas[i].value(QStringLiteral("codigo")).toLongLong();
            QHash<qint64, qint64> dados;
            try {
                dados = garante_codigos_balanca(banco, sem_codigo, empresa);
            } catch (const ErroCadastros& e) {
                throw ErroCadastros(
                    QStringLiteral("Os códigos de balança dos produtos %1 a %2 não foram gravados; nenhum "
                                   "deles foi alterado. Os produtos anteriores já receberam os seus. %3")
                        .arg(linhas[inicio].value(QStringLiteral("codigo")).toLongLong())
                        .arg(linhas[fim - 1].value(QStringLiteral("codigo")).toLongLong())
                        .arg(e.mensagem()));
            }
            for (int i = inicio; i < fim; ++i) {
                LeitorMapa produto(linhas[i], tabela);
                const qint64 codigo = linhas[i].value(QStringLiteral("codigo")).toLongLong();
                if (dados.contains(codigo))
                    produto.define(QStringLiteral("codigo_balanca"), dados.value(codigo));
                ItemBalanca item = item_balanca(produto);
                if (item.codigo > 0)
                    itens << item;
            }
            if (progresso)
                progresso(fim, total);
        }
        if (!itens.isEmpty()) {
            const QList<ArquivoCarga> arquivos = arquivos_carga(modelo, itens);
            grava_arquivos_carga(pasta, arquivos);
            for (const ArquivoCarga& a : arquivos)
                r.arquivos << a.nome;
        }
    } catch (...) {
        if (produtos.aberto())
            produtos.atualiza();
        throw;
    }
    if (produtos.aberto())
        produtos.atualiza();
    r.exportados = int(itens.size());
    return r;
}

QString mensagem_exportacao_balanca(const ResultadoBalanca& r, int modelo, const QString& pasta)
{
    const QString nome = modelos_balanca().value(modelo);
    if (r.marcados == 0)
        return QStringLiteral("Nenhum produto está marcado para a balança; nenhum arquivo foi gravado !");
    if (r.exportados == 0)
        return QStringLiteral("Nenhum dos %1 produto(s) marcado(s) para a balança tem código de balança; nenhum "
                              "arquivo foi gravado !")
            .arg(r.marcados);
    QString m = QStringLiteral("%1 produto(s) exportado(s) para a balança %2: %3 gravado(s) em %4")
                    .arg(r.exportados)
                    .arg(nome, r.arquivos.join(QStringLiteral(", ")), QDir::toNativeSeparators(pasta));
    if (r.marcados > r.exportados)
        m += QStringLiteral("; %1 produto(s) marcado(s) sem código de balança ficaram de fora").arg(r.marcados -
                                                                                                    r.exportados);
    return m + QStringLiteral(" !");
}

// The product editor's actions: save, searches, fiscal and group lookups,
// labels and history (see ucadprod.h).
#include "products/ucadprod.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/grupos.h"
#include "products/localiza_produto.h"
#include "products/salva_produto.h"
#include "products/servicos_editor.h"
#include "products/ubuscagrupo.h"
#include "services/validacao.h"
#include "shell/acesso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

void Tfrmcadprod::salvar()
{
    FichaProduto f = ficha();
    MomentoProduto momento;
    momento.operador = operador().quem;
    int codigo = 0;
    const ResultadoSalvaProduto r = salva_produto(f, momento, &codigo);
    if (r == ResultadoSalvaProduto::recusado) {
        // What the exit step rewrote stays; the focus goes where the person
        // has to act.
        mostra(f);
        if (codigo == 2)
            foca("edtvalidade");
        else if (codigo == 3)
            foca("edtdescricao");
        return;
    }
    if (r == ResultadoSalvaProduto::falhou)
        return;
    mostra(f);
    novo = false;
    estoque_antigo = numero_caixa(f["edtqtde"]);
    Cursor& tblsimilar = dm().tabela(QStringLiteral("tblsimilar"));
    Cursor& tblprod1 = dm().tabela(QStringLiteral("tblprod1"));
    try {
        if (tblsimilar.aberto()) {
            tblsimilar.fecha();
            tblsimilar.abre();
        }
        tblprod1.fecha();
        tblprod1.abre();
    } catch (const ErroCadastros&) {
        // The product is saved; the list reads its details again anyway.
    }
    accept();
}

void Tfrmcadprod::carrega_produto()
{
    if (!tblprod.aberto() || tblprod.vazio())
        return;
    copia_do_cadastro({"edtsimilar", "edtcodigo", "edtref", "edtdescricao", "edtun", "edtbarra", "edtmarca",
                       "edtlinha", "edtcusto", "edtvenda", "edtqtde", "edtminimo", "edtmedio", "edtncm",
                       "edtcest", "edtvalidade", "edtcomissao", "edtdesconto", "edtvlminimo", "edtref1",
                       "edtref2", "edtref3", "edtref4", "edtprateleira", "edtbox"});
    const double custo = numero_caixa(texto("edtcusto"));
    poe("edtmargem", formata_valor(margem_de(custo, numero_caixa(texto("edtvenda")))).trimmed());
    cbbalanca->setChecked(tblprod.valor(QStringLiteral("balanca")).toBool());
    const qint64 codigo = tblprod.valor(QStringLiteral("codigo")).toLongLong();
    try {
        edtobs->setPlainText(servicos_editor_produto().le_obs(arquivo_obs_produto(codigo)));
    } catch (const ErroCadastros&) {
        edtobs->clear();
    }
    estoque_antigo = tblprod.valor(QStringLiteral("qtde")).toDouble();
    novo = false;
    Cursor& tblprod1 = dm().tabela(QStringLiteral("tblprod1"));
    tblprod1.abre();
}

void Tfrmcadprod::procura()
{
    const QString t = texto("edtbusca");
    if (t.isEmpty()) {
        foca("edtbarra");
        return;
    }
    if (localiza_referencia(t)) {
        carrega_produto();
        foca("edtdescricao", true);
        return;
    }
    if (valida_gtin(t)) {
        const TCadastro_prod p = servicos_editor_produto().consulta_produto(t);
        if (p.definido) {
            const QList<QPair<const char*, QString>> respostas = {
                {"edtdescricao", p.descricao}, {"edtun", p.un},   {"edtbarra", p.barra}, {"edtmarca", p.marca},
                {"edtref", p.ref},             {"edtncm", so_digitos(p.ncm)}, {"edtcest", so_digitos(p.cest)}};
            for (const auto& [nome, valor] : respostas)
                if (texto(nome).isEmpty())
                    poe(nome, valor.toUpper().remove(QLatin1Char('"')));
            foca("edtdescricao", true);
            return;
        }
    }
    if (t.size() == 13) {
        poe(valida_gtin(t) ? "edtbarra" : "edtref", t);
        foca("edtdescricao");
    } else {
        foca("edtbarra");
    }
}

void Tfrmcadprod::barra_digitada()
{
    const QString barra = texto("edtbarra");
    if (!barra.isEmpty()) {
        if (localiza_produto(barra, true, false) && !tblprod.vazio() &&
            tblprod.valor(QStringLiteral("codigo")).toString() != texto("edtcodigo")) {
            beep();
            if (alerta(QStringLiteral("O cadastro já foi realizado. Carregar ?!"), 1)) {
                carrega_produto();
                foca("edtdescricao", true);
                return;
            }
        }
    }
    foca("edtdescricao");
}

void Tfrmcadprod::poe_ncm(const QString& ncm)
{
    poe("edtncm", ncm);
    poe("edtcest", ganchos_produtos().sugestao_cest(this, ncm));
}

void Tfrmcadprod::ncm_digitado()
{
    const QString ncm = texto("edtncm");
    if (ncm.isEmpty()) {
        foca("edtvalidade");
        return;
    }
    if (ncm == QLatin1String("0")) {
        const QString escolhida = ganchos_produtos().busca_ncm(this);
        if (!escolhida.isEmpty()) {
            poe_ncm(escolhida);
            foca("edtanp");
        }
        return;
    }
    const QString achada = ganchos_produtos().acha_ncm(ncm);
    if (!achada.isEmpty())
        poe_ncm(achada);
    foca("edtanp");
}

void Tfrmcadprod::busca_ncm()
{
    const QString escolhida = ganchos_produtos().busca_ncm(this);
    if (!escolhida.isEmpty())
        poe_ncm(escolhida);
}

void Tfrmcadprod::sugere_cest()
{
    const QString ncm = texto("edtncm");
    if (ncm.isEmpty())
        return;
    const QString cest = ganchos_produtos().sugestao_cest(this, ncm);
    poe("edtcest", cest);
    if (cest.isEmpty())
        recusa(QStringLiteral("Este NCM não possui nenhum código CEST para vincular !"));
}

void Tfrmcadprod::edita_ncm()
{
    const QString ncm = texto("edtncm");
    if (ncm.isEmpty()) {
        recusa(QStringLiteral("Código NCM não informado !"));
        foca("edtncm");
        return;
    }
    Banco& banco = dm().dbdados();
    try {
        if (banco.escalar(QStringLiteral("select count(*) from cf where cf = ?"), {ncm}).toInt() == 0) {
            beep();
            // Declined: there is no row of this NCM for the editor to open.
            if (!alerta(QStringLiteral("NCM não cadastrada. Incluir ?!"), 1))
                return;
            Transacao t(banco);
            banco.executa(QStringLiteral("insert into cf (cf, descricao) values (?, ?)"),
                          {ncm, QStringLiteral("INDEFINIDO")});
            t.confirma();
        }
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    poe("edtncm", ganchos_produtos().edita_ncm(this, ncm));
}

void Tfrmcadprod::busca_anp()
{
    const QString codigo = ganchos_produtos().busca_anp(this);
    if (!codigo.isEmpty())
        poe("edtanp", codigo);
}

void Tfrmcadprod::grupo_digitado()
{
    const QString codigo = texto("edtcodigo_grupo");
    if (codigo.isEmpty()) {
        foca("edtlinha");
        return;
    }
    if (codigo == QLatin1String("*")) {
        busca_grupo();
        return;
    }
    Cursor& tblgrupos = dm().tabela(QStringLiteral("tblgrupos"));
    if (grupo_por_codigo(codigo)) {
        poe("edtcodigo_grupo", tblgrupos.valor(QStringLiteral("codigo")).toString());
        poe("edtlinha", tblgrupos.valor(QStringLiteral("descricao")).toString());
    }
    foca("edtlinha");
}

void Tfrmcadprod::busca_grupo()
{
    const GrupoEscolhido g = escolhe_grupo(this);
    if (g.codigo.isEmpty()) {
        if (texto("edtcodigo_grupo") == QLatin1String("*"))
            poe("edtcodigo_grupo", QString());
        return;
    }
    poe("edtcodigo_grupo", g.codigo);
    poe("edtlinha", g.descricao);
    foca("edtlinha");
}

void Tfrmcadprod::linha_digitada()
{
    const QString linha = texto("edtlinha");
    if (!linha.isEmpty() && grupo_por_descricao(linha, true)) {
        Cursor& tblgrupos = dm().tabela(QStringLiteral("tblgrupos"));
        poe("edtcodigo_grupo", tblgrupos.valor(QStringLiteral("codigo")).toString());
        poe("edtlinha", tblgrupos.valor(QStringLiteral("descricao")).toString());
    }
    foca("edtcusto");
}

void Tfrmcadprod::clonar_com_similar()
{
    for (const char* nome : {"edtcodigo", "edtbarra", "edtref", "edtmarca"})
        poe(nome, QString());
    poe("edtqtde", formata_valor(0).trimmed());
    novo = true;
    // The copy starts with no stock of its own: a stock change recorded
    // against the loaded product's quantity would be a movement that never
    // happened.
    estoque_antigo = 0;
}

void Tfrmcadprod::etiquetas()
{
    const QString codigo = texto("edtcodigo");
    if (codigo.isEmpty()) {
        recusa(QStringLiteral("Produto ainda não foi cadastrado. Não é possível imprimir etiquetas !"));
        return;
    }
    const Cursor::Visao antes = tblprod.salva_visao();
    bool achou = false;
    try {
        if (!tblprod.aberto())
            tblprod.abre();
        achou = tblprod.localiza(QStringLiteral("codigo"), codigo.toLongLong());
    } catch (const ErroCadastros&) {
        achou = false;
    }
    if (achou)
        ganchos_produtos().abre_etiquetas(this);
    else
        recusa(QStringLiteral("Não foi possível localizar o produto para impressão da etiqueta !"));
    tblprod.restaura_visao(antes);
}

void Tfrmcadprod::historico()
{
    if (texto("edtcodigo").isEmpty()) {
        recusa(QStringLiteral("Produto não cadastrado ainda !"));
        return;
    }
    CabecalhoHistorico c;
    c.codigo = texto("edtcodigo");
    c.ref = texto("edtref");
    c.descricao = texto("edtdescricao");
    c.un = texto("edtun");
    c.marca = texto("edtmarca");
    c.custo = texto("edtcusto");
    c.venda = texto("edtvenda");
    c.estoque = texto("edtqtde");
    ganchos_produtos().abre_historico(this, c);
}

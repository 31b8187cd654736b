// The program: the main window first, then the data module, then the message
// loop; the start-up sequence runs once the main window shows.
#include "data/udm.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "shell/interacao_real.h"
#include "shell/menu.h"
#include "shell/uprinc.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

// Subsystem windows: each subsystem that is built registers its openers with
// the menu here. A subsystem not built leaves its button saying so.
#ifdef CAD_TEM_CLIENTES
#include "clients/clientes_menu.h"
#endif
#ifdef CAD_TEM_PESSOAL
#include "staff/pessoal_menu.h"
#endif
#ifdef CAD_TEM_PRODUTOS
#include "products/produtos_menu.h"
#include "products/editor_menu.h"
#include "products/extras_menu.h"
#endif
#if defined(CAD_TEM_PESSOAL) && defined(CAD_TEM_PRODUTOS)
#include "products/localiza_produto.h"
#include "staff/servicos_pessoal.h"
#endif
#if defined(CAD_TEM_ETIQUETAS) && defined(CAD_TEM_PRODUTOS)
#include "labels/etiquetas_menu.h"
#endif
#ifdef CAD_TEM_IMAGENS
#include "images/pagina_imagens.h"
#ifdef CAD_TEM_CLIENTES
#include "clients/servicos_clientes.h"
#endif
#ifdef CAD_TEM_PRODUTOS
#include "products/ganchos_produtos.h"
#endif
#endif
#ifdef CAD_TEM_FISCAL
#include "fiscal/fiscal_menu.h"
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_PRODUTOS)
#include "products/ganchos_produtos.h"
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_PLANILHAS)
#include "fiscal/servicos_fiscal.h"
#include "planilhas/planilhas_menu.h"
#endif
#if defined(CAD_TEM_CLIENTES) && defined(CAD_TEM_PLANILHAS)
#include "clients/servicos_clientes.h"
#include "planilhas/planilhas_menu.h"
#endif
#if defined(CAD_TEM_PRODUTOS) && defined(CAD_TEM_PLANILHAS)
#include "planilhas/planilhas_menu.h"
#include "products/ganchos_produtos.h"
#endif
#ifdef CAD_TEM_NFE
#include "nfe/nfe_menu.h"
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_CLIENTES)
#include "clients/ubuscacidades.h"
#include "clients/ubuscacli.h"
#include "data/udm.h"
#include "fiscal/servicos_fiscal.h"
#endif

namespace {
void registra_subsistemas()
{
    registra_janelas_shell();
#ifdef CAD_TEM_CLIENTES
    registra_clientes();
#endif
#ifdef CAD_TEM_PESSOAL
    // Also gives the client editor and filter the service and employee pickers.
    registra_pessoal();
#endif
#ifdef CAD_TEM_PRODUTOS
    registra_produtos();
    registra_editor_produtos();
    registra_extras_produtos();
#endif
#ifdef CAD_TEM_FISCAL
    registra_fiscal();
#endif
#ifdef CAD_TEM_NFE
    // The supplier's invoice: product utilities and main menu.
    registra_nfe();
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_PRODUTOS)
    // The product editor's NCM, CEST and ANP pickers are the fiscal windows.
    ganchos_produtos().acha_ncm = [](const QString& ncm) { return ncm_cadastrado(ncm); };
    ganchos_produtos().sugestao_cest = [](QWidget* pai, const QString& ncm) { return sugestao_cest(pai, ncm); };
    ganchos_produtos().busca_ncm = [](QWidget* pai) { return busca_ncm(pai); };
    ganchos_produtos().edita_ncm = [](QWidget* pai, const QString& ncm) { return edita_ncm(pai, ncm); };
    ganchos_produtos().busca_anp = [](QWidget* pai) { return busca_anp(pai); };
#endif
#if defined(CAD_TEM_CLIENTES) && defined(CAD_TEM_PLANILHAS)
    // The client utilities open the spreadsheet import.
    servicos_clientes().importa_planilha = abre_importa_planilha;
#endif
#if defined(CAD_TEM_PRODUTOS) && defined(CAD_TEM_PLANILHAS)
    // The product utilities open the same import on products.
    ganchos_produtos().importa_planilha = abre_importa_planilha_produtos;
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_PLANILHAS)
    // The company window opens the record of changes.
    servicos_fiscal().abre_auditoria = abre_auditoria;
#endif
#if defined(CAD_TEM_FISCAL) && defined(CAD_TEM_CLIENTES)
    // The payment forms and the company window pick clients and cities with
    // the client subsystem's search windows.
    servicos_fiscal().busca_cliente = [](QWidget* pai) -> std::optional<ClienteEscolhido> {
        Tfrmbuscacli janela(pai);
        interacao().abre_modal(&janela);
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        std::optional<ClienteEscolhido> r;
        if (!tblcli.vazio() && janela.result() == QDialog::Accepted)
            r = ClienteEscolhido{tblcli.texto(QStringLiteral("codigo")).trimmed(),
                                 tblcli.texto(QStringLiteral("nome")).trimmed()};
        tblcli.setFiltrado(false);
        return r;
    };
    servicos_fiscal().busca_cidade = [](QWidget* pai, const QString& nome) -> std::optional<CidadeEscolhida> {
        Tfrmbuscacidades janela(pai);
        if (!nome.isEmpty())
            janela.filtro = Condicao::igual(QStringLiteral("cidade"), nome);
        interacao().abre_modal(&janela);
        if (janela.cidade.isEmpty())
            return std::nullopt;
        return CidadeEscolhida{janela.cidade, janela.uf};
    };
#endif
    // Products, staff, fiscal tables, company data: register them here when
    // built, then join each subsystem's hooks to the windows of the others.
#if defined(CAD_TEM_PESSOAL) && defined(CAD_TEM_PRODUTOS)
    // The commission page finds a typed product as the product register
    // does: bar code, then the similar code with its dialog (no reference
    // query); "..." opens the product search window.
    servicos_pessoal().localiza_produto = [](QWidget*, const QString& texto) {
        if (!localiza_produto(texto, true, false))
            return 0;
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        if (tblprod.indice() == QLatin1String("barra"))
            return tblprod.valor(QStringLiteral("codigo")).toInt();
        return dm().tabela(QStringLiteral("tblsimilar")).valor(QStringLiteral("codigo")).toInt();
    };
    servicos_pessoal().busca_produto = [](QWidget* pai) { return escolhe_produto(pai); };
#endif
#if defined(CAD_TEM_ETIQUETAS) && defined(CAD_TEM_PRODUTOS)
    // The label window, the scale export and the label writer of the
    // product windows.
    registra_etiquetas();
#endif
#if defined(CAD_TEM_IMAGENS) && defined(CAD_TEM_CLIENTES)
    // The "Imagens" pages of the client list and editor.
    servicos_clientes().cria_pagina_imagens = cria_pagina_imagens_cliente;
#endif
#if defined(CAD_TEM_IMAGENS) && defined(CAD_TEM_PRODUTOS)
    // The page "Fotos e imagens" of the product list.
    ganchos_produtos().cria_pagina_imagens = cria_pagina_imagens_produto;
#endif
}

// A graphical session is needed; say so plainly instead of letting the
// toolkit abort.
bool tem_tela()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
}  // namespace

int main(int argc, char** argv)
{
    if (!tem_tela()) {
        std::fputs("cadastros: nenhuma tela gráfica disponível (defina DISPLAY ou WAYLAND_DISPLAY); "
                   "o programa não pode ser aberto.\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cadastros Básicos"));
    traduz_dialogos_do_qt();

    InteracaoReal seam;
    instala_interacao(&seam);
    registra_subsistemas();

    // The working folder is the current directory.
    Tfrmprinc janela;
    std::unique_ptr<Tdm> modulo;
    try {
        modulo = std::make_unique<Tdm>();
        instala_dm(modulo.get());
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return 1;
    }

    int saida = 0;
    janela.show();
    QTimer::singleShot(0, &janela, [&] {
        if (!janela.inicia()) {
            saida = 1;
            janela.close();
        }
    });
    const int r = app.exec();
    instala_dm(nullptr);
    instala_interacao(nullptr);
    return saida ? saida : r;
}

// Defaults of the product windows' hooks (see ganchos_produtos.h).
#include "products/ganchos_produtos.h"

#include "comum/interacao.h"

namespace {
void indisponivel(const QString& janela)
{
    recusa(QStringLiteral("A janela \"%1\" não faz parte desta instalação.").arg(janela));
}

GanchosProdutos padrao()
{
    GanchosProdutos g;
    g.abre_editor = [](QWidget*, ModoEditorProduto) { indisponivel(QStringLiteral("Cadastro de Produtos")); };
    g.abre_historico = [](QWidget*, const CabecalhoHistorico&) {
        indisponivel(QStringLiteral("Histórico do produto"));
    };
    g.abre_composicao = [](QWidget*, bool) { indisponivel(QStringLiteral("Composição do produto")); };
    g.abre_precos = [](QWidget*) { indisponivel(QStringLiteral("Alterar preço avulso")); };
    g.abre_promocao = [](QWidget*) { indisponivel(QStringLiteral("Criar promoções")); };
    g.abre_utilitarios = [](QWidget*) { indisponivel(QStringLiteral("Utilitários")); };
    g.abre_etiquetas = [](QWidget*) { indisponivel(QStringLiteral("Etiquetas")); };
    g.abre_balanca = [](QWidget*) { indisponivel(QStringLiteral("Salvar p/balança")); };
    g.imprime_etiqueta = [](int) {
        indisponivel(QStringLiteral("Configuração da etiquetadora"));
        return false;
    };
    g.cria_pagina_imagens = [](QWidget*) -> QWidget* { return nullptr; };
    g.acha_ncm = [](const QString&) { return QString(); };
    g.sugestao_cest = [](QWidget*, const QString&) { return QString(); };
    g.busca_ncm = [](QWidget*) {
        indisponivel(QStringLiteral("Classificações fiscais"));
        return QString();
    };
    g.edita_ncm = [](QWidget*, const QString& ncm) {
        indisponivel(QStringLiteral("Classificações fiscais"));
        return ncm;
    };
    g.busca_anp = [](QWidget*) {
        indisponivel(QStringLiteral("Tabela de códigos ANP"));
        return QString();
    };
    return g;
}
}  // namespace

GanchosProdutos& ganchos_produtos()
{
    static GanchosProdutos ganchos = padrao();
    return ganchos;
}

void restaura_ganchos_produtos()
{
    ganchos_produtos() = padrao();
}

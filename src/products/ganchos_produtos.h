#pragma once
// The windows the product windows open but that belong to other parts of the
// system (history, composition, price update, promotions, utilities, labels,
// scale export, pictures, the fiscal tables' pickers), and the product
// editor itself, reached through one set of replaceable functions. Each part
// installs its windows here when it is built (the program does it at start,
// through the subsystems' registration); tests install stand-ins and see what
// was asked. A hook nobody installed tells the person plainly that the window
// is not part of this installation.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// How the product editor opens: a new product, the current product of
// `tblprod`, a copy of it (without its similar code), or a copy that keeps
// the similar code ("&Clonar com similar").
enum class ModoEditorProduto { novo, altera, clona, clona_com_similar };

// The header of the history window: the product's displayed texts.
struct CabecalhoHistorico {
    QString codigo, ref, descricao, un, marca, custo, venda, estoque;
};

struct GanchosProdutos {
    // The product editor, modal over `pai`, on `tblprod`'s current product.
    std::function<void(QWidget* pai, ModoEditorProduto modo)> abre_editor;
    // Set by abre_editor before it returns: whether the editor saved. A hook
    // that does not say leaves it empty, and the list then follows the
    // product the cursor ended on.
    std::optional<bool> editor_gravou;
    // The movement history ("CTRL+I - Historico", "&Historico").
    std::function<void(QWidget* pai, const CabecalhoHistorico& cabecalho)> abre_historico;
    // The composition window: a new item of the current product, or the
    // current row of `tblprod1`.
    std::function<void(QWidget* pai, bool novo_item)> abre_composicao;
    // "F2 - Alterar preço avulso", "Criar promoções", "F11 - Utilitários".
    std::function<void(QWidget* pai)> abre_precos;
    std::function<void(QWidget* pai)> abre_promocao;
    std::function<void(QWidget* pai)> abre_utilitarios;
    // The utilities' "Importar planilha (Excel / CSV)" (null: the button is
    // hidden, as when the spreadsheet part is not built).
    std::function<void(QWidget* pai)> importa_planilha;
    // The utilities' "Importar NF-e (XML)": the supplier's invoice (null:
    // the button is hidden).
    std::function<void(QWidget* pai)> importa_nfe;
    // "CTRL+E - Etiquetas": the label window for `tblprod`'s current product.
    std::function<void(QWidget* pai)> abre_etiquetas;
    // "Salvar p/balança": the scale export.
    std::function<void(QWidget* pai)> abre_balanca;
    // The label writer without its window (the price-update window prints
    // with it): writes "etq.txt" for `tblprod`'s current product with the
    // layout and printer saved in "configetq.xml" and sends it as a raw job.
    // False when nothing was printed (the person was told why).
    std::function<bool(int copias)> imprime_etiqueta;
    // The contents of the product list's page "Fotos e imagens" (null: the
    // page stays empty).
    std::function<QWidget*(QWidget* pai)> cria_pagina_imagens;

    // Fiscal tables. The stored NCM text for a typed one (empty: not in
    // `cf`); the CEST suggestion for an NCM (may open the CEST choice when
    // several fit; empty when none or none chosen); the NCM search window
    // (the chosen `cf`, empty when none); the NCM editor on an existing `cf`
    // row (the row's `cf` afterwards); the ANP search (the chosen code).
    std::function<QString(const QString& ncm)> acha_ncm;
    std::function<QString(QWidget* pai, const QString& ncm)> sugestao_cest;
    std::function<QString(QWidget* pai)> busca_ncm;
    std::function<QString(QWidget* pai, const QString& ncm)> edita_ncm;
    std::function<QString(QWidget* pai)> busca_anp;
};

// The functions in force. Until a part installs its own, each one tells the
// person that the window is not available (and the lookups find nothing).
GanchosProdutos& ganchos_produtos();
// Puts the defaults back (tests).
void restaura_ganchos_produtos();

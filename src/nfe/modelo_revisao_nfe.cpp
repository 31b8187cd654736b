// The review's grid model (see modelo_revisao_nfe.h).
#include "nfe/modelo_revisao_nfe.h"

#include "comum/funcoes.h"

#include <QBrush>
#include <QColor>

ModeloRevisaoNfe::ModeloRevisaoNfe(QObject* pai) : QAbstractTableModel(pai) {}

// Replaces the whole review inside a reset, so attached views reread every row and column count
// from the new copy.
void ModeloRevisaoNfe::define(const RevisaoNfe& revisao)
{
    beginResetModel();
    r_ = revisao;
    endResetModel();
}

void ModeloRevisaoNfe::item_mudou(int linha)
{
    // Signals every column of the row, since all of them are read from the same item; setData
    // calls this after a new factor.
    Q_EMIT dataChanged(index(linha, 0), index(linha, Colunas - 1));
}

void ModeloRevisaoNfe::tudo_mudou()
{
    // With no items, index(-1, …) would be invalid, so nothing is emitted.
    if (!r_.itens.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(r_.itens.size()) - 1, Colunas - 1));
}

int ModeloRevisaoNfe::rowCount(const QModelIndex& pai) const
{
    // A flat table: only the invisible root index has rows.
    return pai.isValid() ? 0 : int(r_.itens.size());
}

int ModeloRevisaoNfe::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : Colunas;
}

QString ModeloRevisaoNfe::texto_situacao(const ItemRevisao& item)
{
    switch (item.casamento) {
    case Casamento::Fornecedor: return QStringLiteral("Cód. fornecedor");
    case Casamento::Barra: return QStringLiteral("GTIN");
    case Casamento::Referencia: return QStringLiteral("Referência");
    case Casamento::Escolhido: return QStringLiteral("Escolhido");
    case Casamento::Novo: return QStringLiteral("Novo");
    }
    // Reached only by a value outside the listed enumerators.
    return {};
}

QVariant ModeloRevisaoNfe::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= r_.itens.size())
        return {};
    const ItemRevisao& it = r_.itens.at(i.row());
    const bool novo = it.casamento == Casamento::Novo;
    // A refused row is red, which takes precedence over the yellow of a row with notes.
    if (papel == Qt::BackgroundRole) {
        if (!it.recusa.isEmpty())
            return QBrush(QColor(0xFF, 0xC0, 0xC0));
        if (!it.avisos.isEmpty())
            return QBrush(QColor(0xFF, 0xF4, 0xB0));
        return {};
    }
    if (papel == Qt::TextAlignmentRole) {
        // Relies on the enum order: Fator through VendaNova are the numeric columns, aligned
        // right.
        if (i.column() >= Fator && i.column() <= VendaNova)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // The editor starts from the factor as the same plain text the cell shows.
    if (papel == Qt::EditRole && i.column() == Fator)
        return formata_qtde(it.fator).trimmed();
    // Tooltips repeat the cell text, except the description, which shows the invoice's own
    // wording.
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
        return {};
    switch (i.column()) {
    case Item: return it.item.numero;
    case CodigoFornecedor: return it.item.codigo;
    case Situacao: return texto_situacao(it);
    case Produto: return novo ? QStringLiteral("novo") : QString::number(it.produto);
    case Descricao:
        return papel == Qt::ToolTipRole ? QStringLiteral("Na nota: %1").arg(it.item.descricao) : it.descricao;
    case Gtin:
        // A refused GTIN is shown only when no accepted one replaced it.
        if (!it.gtin_invalido.isEmpty() && it.gtin.isEmpty())
            return QStringLiteral("%1 inválido").arg(it.gtin_invalido);
        return it.gtin.isEmpty() ? QStringLiteral("SEM GTIN") : it.gtin;
    case Ncm:
        // An empty checked NCM with an NCM in the invoice shows the invoice's code as invalid.
        if (it.ncm.isEmpty())
            return it.item.ncm.isEmpty() ? QString() : QStringLiteral("%1 inválido").arg(it.item.ncm);
        return it.ncm_cadastrado ? it.ncm : it.ncm + QStringLiteral(" (fora da tabela)");
    case Cest: return it.cest_sugerido ? it.cest + QStringLiteral(" (sugerido)") : it.cest;
    case Unidade:
        // With a factor above 1, the invoice unit follows in brackets: unidade "UN" with an
        // invoice unit "CX" shows "UN (CX)".
        return it.fator > 1 ? QStringLiteral("%1 (%2)").arg(it.unidade, it.item.unidade) : it.unidade;
    case Fator: return formata_qtde(it.fator).trimmed();
    case Quantidade: return formata_qtde(it.quantidade()).trimmed();
    // A new product has no current cost or sale price to show.
    case CustoAtual: return novo ? QString() : formata_valor(it.custo_atual).trimmed();
    case CustoNovo: return formata_valor(it.custo_novo()).trimmed();
    case VendaAtual: return novo ? QString() : formata_valor(it.venda_atual).trimmed();
    case VendaNova: return formata_valor(it.venda_nova(r_.opcoes.margem_novos)).trimmed();
    case Preco:
        if (novo)
            return QStringLiteral("Novo");
        return it.regra == RegraPreco::Margem ? QStringLiteral("Margem") : QStringLiteral("Mantém");
    // The refusal, if any, comes first, then each note, joined by "; ".
    case Avisos: {
        QStringList t;
        if (!it.recusa.isEmpty())
            t << QStringLiteral("RECUSADO: ") + it.recusa;
        t << it.avisos;
        return t.join(QStringLiteral("; "));
    }
    default: return {};
    }
}

QVariant ModeloRevisaoNfe::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    // The titles follow the order of Coluna. value() gives an empty string for a section outside
    // the list.
    static const QStringList titulos = {
        QStringLiteral("Item"),        QStringLiteral("Cód. Fornecedor"), QStringLiteral("Ligação"),
        QStringLiteral("Produto"),     QStringLiteral("Descrição"),       QStringLiteral("GTIN"),
        QStringLiteral("NCM"),         QStringLiteral("CEST"),            QStringLiteral("UN"),
        QStringLiteral("Fator"),       QStringLiteral("Qtde"),            QStringLiteral("Custo atual R$"),
        QStringLiteral("Custo novo R$"), QStringLiteral("Venda atual R$"), QStringLiteral("Venda nova R$"),
        QStringLiteral("Preço"),       QStringLiteral("Avisos")};
    return titulos.value(secao);
}

Qt::ItemFlags ModeloRevisaoNfe::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Only the factor column can be edited.
    if (i.isValid() && i.column() == Fator)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloRevisaoNfe::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    if (!i.isValid() || papel != Qt::EditRole || i.column() != Fator || i.row() >= r_.itens.size())
        return false;
    bool ok = false;
    const double f = QString(valor.toString()).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // !(f > 0) also refuses NaN. Zero, negatives and values of a million or more are refused, and
    // the cell keeps its value.
    if (!ok || !(f > 0) || f >= 1e6)
        return false;
    // define_fator_item updates the stored item, and then the whole row is signalled.
    define_fator_item(r_.itens[i.row()], f);
    item_mudou(i.row());
    return true;
}

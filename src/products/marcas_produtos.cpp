// Product marks per workstation (see marcas_produtos.h).
#include "products/marcas_produtos.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"
#include "products/busca_produtos.h"

namespace {
constexpr int LINHAS_BLOCO = 100;     // rows per window, as the cursor reads them
constexpr int BLOCOS_GUARDADOS = 40;  // windows kept
} // namespace

bool produto_marcado(Banco& banco, qint64 codigo, const QString& terminal)
{
    return banco
        .escalar(QStringLiteral("select 1 from prod8 where codigo = ? and nome_terminal = ? limit 1"),
                 {codigo, terminal})
        .isValid();
}

bool alterna_marca(Banco& banco, qint64 codigo, const QString& terminal)
{
    Transacao t(banco);
    bool marcado = false;
    if (produto_marcado(banco, codigo, terminal)) {
        // Every mark row of the product here: one left behind would keep it marked.
        banco.executa(QStringLiteral("delete from prod8 where codigo = ? and nome_terminal = ?"), {codigo, terminal});
    } else {
        banco.executa(QStringLiteral("insert into prod8 (codigo, nome_terminal) values (?, ?)"), {codigo, terminal});
        marcado = true;
    }
    t.confirma();
    return marcado;
}

int marca_todos(Cursor& tblprod, const QString& terminal)
{
    Banco& banco = tblprod.banco();
    const Condicao selecao = condicao_da_selecao(tblprod);
    QString sql = QStringLiteral("insert into prod8 (codigo, nome_terminal) select codigo, ? from produtos where ");
    QVariantList valores{terminal};
    if (!selecao.vazia()) {
        sql += u'(' + selecao.sql + QStringLiteral(") and ");
        valores << selecao.valores;
    }
    sql += QStringLiteral("codigo is not null and not exists (select 1 from prod8 m where m.codigo = "
                          "produtos.codigo and m.nome_terminal = ?)");
    valores << terminal;
    Transacao t(banco);
    const int n = banco.executa(sql, valores);
    t.confirma();
    return n;
}

int desmarca_todos(Banco& banco, const QString& terminal)
{
    Transacao t(banco);
    const int n = banco.executa(QStringLiteral("delete from prod8 where nome_terminal = ?"), {terminal});
    t.confirma();
    return n;
}

MarcasVisiveis::MarcasVisiveis(Cursor& tblprod, QString terminal)
    : cursor_(tblprod), terminal_(std::move(terminal))
{
}

const MarcasVisiveis::Bloco& MarcasVisiveis::bloco(int b)
{
    auto it = blocos_.constFind(b);
    if (it != blocos_.constEnd())
        return it.value();
    // The window's rows (the cursor keeps them), then their marks in one statement.
    Bloco novo;
    QVariantList valores{terminal_};
    QStringList marcadores;
    QSet<qint64> vistos;
    for (int i = b * LINHAS_BLOCO; i < (b + 1) * LINHAS_BLOCO; ++i) {
        const QVariantMap r = cursor_.linha(i);
        if (r.isEmpty())
            break;
        const QVariant c = r.value(QStringLiteral("codigo"));
        novo.codigos << (c.isNull() ? -1 : c.toLongLong());
        novo.cores << quint8(cor_estoque(cursor_.texto_linha(i, QStringLiteral("minimo")),
                                         cursor_.texto_linha(i, QStringLiteral("qtde"))));
        if (c.isNull() || vistos.contains(c.toLongLong()))
            continue;
        vistos.insert(c.toLongLong());
        valores << c.toLongLong();
        marcadores << QStringLiteral("?");
    }
    if (!marcadores.isEmpty()) {
        const QString sql = QStringLiteral("select distinct codigo from prod8 where nome_terminal = ? and codigo in (%1)")
                                .arg(marcadores.join(u','));
        for (const QVariantMap& m : cursor_.banco().consulta(sql, valores))
            novo.marcados.insert(m.value(QStringLiteral("codigo")).toLongLong());
    }
    uso_.append(b);
    while (uso_.size() > BLOCOS_GUARDADOS)
        blocos_.remove(uso_.takeFirst());
    return blocos_.insert(b, novo).value();
}

bool MarcasVisiveis::marcado(int linha)
{
    if (linha < 0)
        return false;
    const Bloco& bl = bloco(linha / LINHAS_BLOCO);
    const int i = linha % LINHAS_BLOCO;
    return i < bl.codigos.size() && bl.codigos[i] >= 0 && bl.marcados.contains(bl.codigos[i]);
}

CorEstoque MarcasVisiveis::cor(int linha)
{
    if (linha < 0)
        return CorEstoque::Normal;
    const Bloco& bl = bloco(linha / LINHAS_BLOCO);
    const int i = linha % LINHAS_BLOCO;
    return i < bl.cores.size() ? CorEstoque(bl.cores[i]) : CorEstoque::Normal;
}

void MarcasVisiveis::esquece()
{
    blocos_.clear();
    uso_.clear();
}

const QColor& cor_marcado()
{
    static const QColor c(135, 206, 235);
    return c;
}

const QColor& cor_estoque_baixo()
{
    static const QColor c(128, 0, 0);
    return c;
}

const QColor& cor_sem_estoque()
{
    static const QColor c(128, 128, 128);
    return c;
}

QVariant aparencia_linha_produto(Cursor&, MarcasVisiveis& marcas, int linha, int papel)
{
    if (papel == Qt::BackgroundRole)
        return marcas.marcado(linha) ? QVariant(cor_marcado()) : QVariant();
    if (papel == Qt::ForegroundRole) {
        switch (marcas.cor(linha)) {
        case CorEstoque::SemEstoque: return cor_sem_estoque();
        case CorEstoque::EstoqueBaixo: return cor_estoque_baixo();
        case CorEstoque::Normal: break;
        }
    }
    return {};
}

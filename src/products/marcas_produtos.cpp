// Product marks per workstation (see marcas_produtos.h).
#include "products/marcas_produtos.h"

#include "data/banco.h"
#include "data/cursor.h"
#include "data/cursor_selecao.h"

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

bool MarcasVisiveis::marcado(int linha)
{
    if (linha < 0)
        return false;
    const int b = linha / LINHAS_BLOCO;
    QSet<qint64> marcados = blocos_.value(b);
    if (!blocos_.contains(b)) {
        // The codes of the window's rows (the cursor keeps them), then their
        // marks in one statement.
        QVariantList valores{terminal_};
        QStringList marcadores;
        QHash<qint64, bool> vistos;
        for (int i = b * LINHAS_BLOCO; i < (b + 1) * LINHAS_BLOCO; ++i) {
            const QVariantMap r = cursor_.linha(i);
            if (r.isEmpty())
                break;
            const QVariant c = r.value(QStringLiteral("codigo"));
            if (c.isNull() || vistos.contains(c.toLongLong()))
                continue;
            vistos.insert(c.toLongLong(), true);
            valores << c.toLongLong();
            marcadores << QStringLiteral("?");
        }
        if (!marcadores.isEmpty()) {
            const QString sql = QStringLiteral("select distinct codigo from prod8 where nome_terminal = ? and codigo in (%1)")
                                    .arg(marcadores.join(u','));
            for (const QVariantMap& m : cursor_.banco().consulta(sql, valores))
                marcados.insert(m.value(QStringLiteral("codigo")).toLongLong());
        }
        blocos_.insert(b, marcados);
        uso_.append(b);
        while (uso_.size() > BLOCOS_GUARDADOS)
            blocos_.remove(uso_.takeFirst());
    }
    const QVariant c = cursor_.linha(linha).value(QStringLiteral("codigo"));
    return !c.isNull() && marcados.contains(c.toLongLong());
}

void MarcasVisiveis::esquece()
{
    blocos_.clear();
    uso_.clear();
}

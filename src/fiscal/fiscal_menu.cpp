// Registration of the fiscal and financial windows (see fiscal_menu.h).
#include "fiscal/fiscal_menu.h"

#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "fiscal/ncm.h"
#include "fiscal/ubuscaanp.h"
#include "fiscal/ubuscacest.h"
#include "fiscal/ubuscacf.h"
#include "fiscal/uedtcadcf.h"
#include "fiscal/ucc.h"
#include "fiscal/ucf.h"
#include "fiscal/uconfig.h"
#include "fiscal/ucontas.h"
#include "fiscal/uformas.h"
#include "fiscal/upgto.h"
#include "shell/menu.h"

#include <QLineEdit>


QString ncm_cadastrado(const QString& ncm)
{
    if (!acha_ncm(ncm.trimmed()))
        return {};
    return dm().tabela(QStringLiteral("tblcf")).texto(QStringLiteral("cf")).trimmed();
}

QString sugestao_cest(QWidget* pai, const QString& ncm)
{
    return busca_cest(ncm, [pai] { return escolhe_cest(pai); });
}

QString busca_ncm(QWidget* pai)
{
    Tfrmbuscacf janela(pai);
    interacao().abre_modal(&janela);
    return janela.escolhido;
}

QString edita_ncm(QWidget* pai, const QString& ncm)
{
    if (!acha_ncm(ncm.trimmed()))
        return ncm;
    Tfrmedtcadcf editor(pai);
    editor.novo = false;
    interacao().abre_modal(&editor);
    if (editor.salvo > 0)
        return editor.edtcf->text().trimmed();
    return ncm;
}

QString busca_anp(QWidget* pai)
{
    Tfrmbuscaanp janela(pai);
    interacao().abre_modal(&janela);
    return janela.escolhido;
}

namespace {
template <typename Janela>
AbreJanela abre()
{
    return [](QWidget* pai) {
        Janela janela(pai);
        interacao().abre_modal(&janela);
    };
}
} // namespace

void registra_fiscal()
{
    registra_janela(QStringLiteral("btncm"), abre<Tfrmcf>(), {QStringLiteral("tblcf")});
    registra_janela(QStringLiteral("btforma"), abre<Tfrmformas>(), {QStringLiteral("tblformas")});
    registra_janela(QStringLiteral("btdesdobra"), abre<Tfrmpgto>(), {QStringLiteral("tblpgto")});
    registra_janela(QStringLiteral("btcc"), abre<Tfrmcc>(), {QStringLiteral("tblcc")});
    registra_janela(QStringLiteral("btcontas"), abre<Tfrmcontas>(), {QStringLiteral("tblcontas")});
    registra_janela(QStringLiteral("btsistema"), abre<Tfrmconfigdados>());
}

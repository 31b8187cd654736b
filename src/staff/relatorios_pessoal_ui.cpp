// Reports from the staff windows (see relatorios_pessoal_ui.h).
#include "staff/relatorios_pessoal_ui.h"

#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "reports/preview.h"
#include "reports/udmr.h"
#include "services/validacao.h"
#include "staff/pagamentos.h"
#include "staff/relatorios_pessoal.h"
#include "staff/salva_funcionario.h"
#include "staff/servicos_pessoal.h"

#include <QFile>

void imprime_lista_servicos(Cursor& tblservicos)
{
    Documento doc;
    try {
        doc = documento_lista_servicos(le_dados_empresa(dm().dbdados()), servicos_do_cursor(tblservicos));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(doc);
}

void imprime_lista_grupo(Cursor& tblservicos)
{
    Documento doc;
    try {
        const QStringList linhas = linhas_lista_grupo(tblservicos);
        // The lines go through the report module's list buffer, as every
        // printed list of the program does.
        dmr().tbllista.esvazia();
        for (const QString& l : linhas)
            dmr().tbllista.adiciona_linha(l);
        doc = documento_lista_grupo(le_dados_empresa(dm().dbdados()), dmr().tbllista.coluna(QStringLiteral("descricao")));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(doc);
}

void imprime_pagamentos(const ListaPagamentos& lista)
{
    Documento doc;
    try {
        doc = documento_pagamentos(le_dados_empresa(dm().dbdados()), lista);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(doc);
}

void imprime_recibo(Cursor& despesas, const QString& funcionario)
{
    Documento doc;
    try {
        doc = documento_recibo(recibo_do_pagamento(dm().dbdados(), despesas, funcionario));
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(doc);
}

void imprime_crachas()
{
    Documento doc;
    try {
        const QList<Cracha> crachas = crachas_para_imprimir(dm().dbdados());
        doc = documento_crachas(le_dados_empresa(dm().dbdados()).fantasia, crachas);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    mostra_relatorio(doc, ModoRelatorio::SemprePreview);
}

#include "reports/relatorio_linhas.h"

#include "reports/udmr.h"

Documento relatorio_linhas(const DadosEmpresa& empresa, const QStringList& linhas,
                           const OpcoesRelatorioLinhas& o)
{
    Relatorio r;
    r.titulo = o.titulo;
    r.folha = o.folha;
    r.data = o.data;
    r.hora = o.hora;
    const Banda cabecalho =
        cabecalho_empresa(empresa, {o.titulo, o.arquivo_logo, o.mostra_hora, true, o.emitido_em});
    if (o.cabecalho_em_toda_pagina)
        r.cabecalho_pagina = cabecalho;
    else
        r.titulo_relatorio = cabecalho;
    r.detalhe.linhas = int(linhas.size());
    r.detalhe.altura = altura_linha(o.fonte.pontos);
    const Fonte fonte = o.fonte;
    r.detalhe.desenha = [&linhas, fonte](Quadro& q, int i, const ContextoPagina&) {
        // Trailing blanks carry no ink; leading blanks are the layout and stay.
        QString linha = linhas[i];
        while (linha.endsWith(QLatin1Char(' ')))
            linha.chop(1);
        if (!linha.isEmpty())
            q.texto({0, 0, q.largura(), q.altura()}, linha, fonte);
    };
    return r.monta();
}

Documento relatorio_linhas(const DadosEmpresa& empresa, const TabelaMemoria& tabela,
                           const OpcoesRelatorioLinhas& o)
{
    const QString campo = tabela.campos().isEmpty() ? QString() : tabela.campos().first().nome;
    return relatorio_linhas(empresa, tabela.coluna(campo), o);
}

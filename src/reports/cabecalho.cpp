#include "reports/cabecalho.h"

#include <QDir>

namespace
{
Fonte fonte(double pontos, bool negrito = false)
{
    return Fonte{QStringLiteral("Arial"), pontos, negrito, false};
}

// A caption in small bold type followed by its value.
void campo(Quadro& q, double x, double y, double largura_rotulo, double largura_valor, const QString& rotulo,
           const QString& valor)
{
    q.texto({x, y, largura_rotulo, 4}, rotulo, fonte(7, true));
    q.texto({x + largura_rotulo, y, largura_valor, 4}, valor, fonte(8));
}
} // namespace

QString arquivo_da_pasta(const QString& nome, const QString& pasta)
{
    const QString base = pasta.isEmpty() ? QDir::currentPath() : pasta;
    return QDir(base).filePath(nome);
}

QString arquivo_logo(const QString& pasta)
{
    return arquivo_da_pasta(QStringLiteral("logo.bmp"), pasta);
}

Banda cabecalho_empresa(const DadosEmpresa& e, const OpcoesCabecalho& o)
{
    Banda b;
    b.altura = altura_cabecalho_empresa;
    b.desenha = [e, o](Quadro& q, const ContextoPagina& ctx) {
        const double w = q.largura();
        // Logo 140 x 100 pixels of the design, kept in proportion.
        if (!o.arquivo_logo.isEmpty())
            q.figura({0, 0, 37, 26}, o.arquivo_logo, false);
        const double x = 40;
        const double direita = w - 42; // the date column takes the last 42 mm
        q.texto({x, 0, direita - x, 6}, e.fantasia, fonte(12, true));
        q.texto({x, 6, direita - x, 5}, e.razao, fonte(9));

        // Date, time and page number at the top right.
        if (o.emitido_em) {
            q.texto({w - 40, 0, 40, 4}, QStringLiteral("Emitido em"), fonte(8, true), Alinhamento::Direita);
            q.texto({w - 40, 4, 40, 4}, texto_data(ctx.data) + QLatin1Char(' ') + texto_hora(ctx.hora),
                    fonte(8), Alinhamento::Direita);
        } else {
            double yd = 0;
            q.texto({w - 40, yd, 16, 4}, QStringLiteral("Data:"), fonte(8, true));
            q.texto({w - 24, yd, 24, 4}, texto_data(ctx.data), fonte(8), Alinhamento::Direita);
            yd += 4;
            if (o.mostra_hora) {
                q.texto({w - 40, yd, 16, 4}, QStringLiteral("Hora:"), fonte(8, true));
                q.texto({w - 24, yd, 24, 4}, texto_hora(ctx.hora), fonte(8), Alinhamento::Direita);
                yd += 4;
            }
            if (o.mostra_pagina) {
                q.texto({w - 40, yd, 16, 4}, QStringLiteral("Página:"), fonte(8, true));
                q.texto({w - 24, yd, 24, 4}, QString::number(ctx.numero), fonte(8), Alinhamento::Direita);
            }
        }

        // Address lines: two columns of captions and values.
        const double meio = x + (w - x) * 0.55;
        campo(q, x, 13, 16, meio - x - 17, QStringLiteral("Endereço"), e.endereco);
        campo(q, meio, 13, 12, w - meio - 12, QStringLiteral("Bairro"), e.bairro);
        campo(q, x, 17, 16, meio - x - 17, QStringLiteral("Cidade"), e.cidade);
        campo(q, meio, 17, 12, 10, QStringLiteral("UF"), e.uf);
        campo(q, meio + 22, 17, 13, w - meio - 35, QStringLiteral("Fone(s)"), e.telefone);
        campo(q, x, 21, 16, meio - x - 17, QStringLiteral("E-Mail"), e.email);
        campo(q, meio, 21, 12, w - meio - 12, QStringLiteral("Página"), e.pagina);

        if (!o.titulo.isEmpty())
            q.texto({0, 27, w, 6}, o.titulo, fonte(11, true), Alinhamento::Centro);
        q.linha_horizontal(altura_cabecalho_empresa - 1.5, 0.3);
    };
    return b;
}

#include "reports/registro.h"

#include "reports/cartoes_prevenda.h"
#include "reports/udmr.h"

namespace
{
QList<RelatorioRegistrado>& lista()
{
    static QList<RelatorioRegistrado> relatorios;
    return relatorios;
}
} // namespace

void registra_relatorio(const RelatorioRegistrado& relatorio)
{
    for (RelatorioRegistrado& r : lista())
        if (r.nome == relatorio.nome) {
            r = relatorio;
            return;
        }
    lista() << relatorio;
}

const QList<RelatorioRegistrado>& relatorios_registrados()
{
    return lista();
}

const RelatorioRegistrado* acha_relatorio(const QString& nome)
{
    for (const RelatorioRegistrado& r : lista())
        if (r.nome == nome)
            return &r;
    return nullptr;
}

void registra_relatorios_basicos()
{
    registra_relatorio({QStringLiteral("cartoes-prevenda"),
                        QStringLiteral("Cartões de pré-venda numerados de 0001 a 0300"), false,
                        [](const ParametrosRelatorio& p) {
                            preenche_cartoes_prevenda(dmr().tblcartaoprevenda, 300);
                            return relatorio_cartoes_prevenda(p.empresa, dmr().tblcartaoprevenda, p.pasta);
                        }});
}

// The client utilities window (see uutilcli.h).
#include "clients/uutilcli.h"

#include "clients/relatorios_clientes_ui.h"
#include "clients/servicos_clientes.h"
#include "clients/ufiltrocli.h"
#include "shell/convencoes.h"
#include "comum/interacao.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

Tfrmutilcli::Tfrmutilcli(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmutilcli"));
    setWindowTitle(QStringLiteral("Utilitários de Cliente"));
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Utilitários"), this);
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSize(13);
    banner->setFont(f);
    raiz->addWidget(banner);
    auto cria = [this, raiz](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        raiz->addWidget(b);
        return b;
    };
    btfiltro = cria("btfiltro", QStringLiteral("F10 - Filtragem"));
    btlistagem = cria("btlistagem", QStringLiteral("F5 - Listagem"));
    btcartao = cria("btcartao", QStringLiteral("F9 - Cartão fidelidade"));
    btendereco = cria("btendereco", QStringLiteral("Imprimir endereço para correspondências"));
    btimporta = cria("btimporta", QStringLiteral("Importar planilha (Excel / CSV)"));
    btimporta->setVisible(bool(servicos_clientes().importa_planilha));
    btcancela = cria("btcancela", QStringLiteral("ESC - Voltar"));
    connect(btimporta, &QPushButton::clicked, this, [this] {
        if (servicos_clientes().importa_planilha)
            servicos_clientes().importa_planilha(this);
    });

    connect(btfiltro, &QPushButton::clicked, this, [this] {
        Tfrmfiltro filtro(this);
        interacao().abre_modal(&filtro);
    });
    connect(btlistagem, &QPushButton::clicked, this, [] { lista_clientes(); });
    connect(btcartao, &QPushButton::clicked, this, [] { cartoes_fidelidade(); });
    connect(btendereco, &QPushButton::clicked, this, [] { endereco_cliente(); });
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    // These keys act anywhere in the window.
    for (const auto& [tecla, botao] : {std::pair{Qt::Key_F10, btfiltro}, std::pair{Qt::Key_F5, btlistagem},
                                       std::pair{Qt::Key_F9, btcartao}, std::pair{Qt::Key_Escape, btcancela}}) {
        auto* atalho = new QShortcut(QKeySequence(tecla), this);
        atalho->setContext(Qt::WindowShortcut);
        connect(atalho, &QShortcut::activated, botao, &QPushButton::click);
    }
    aplica_convencoes(this);
    resize(420, 260);
}

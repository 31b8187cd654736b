#include "shell/menu.h"

#include "data/udm.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "shell/uconfigs.h"

#include <QHash>

namespace {
struct Registro {
    AbreJanela abre;
    QStringList fechar;
};

QHash<QString, Registro>& registros()
{
    static QHash<QString, Registro> r;
    return r;
}
}  // namespace

void registra_janela(const QString& botao, AbreJanela abre, const QStringList& tabelas_fechar)
{
    registros().insert(botao, Registro{std::move(abre), tabelas_fechar});
}

bool janela_registrada(const QString& botao) { return registros().contains(botao); }

void remove_registro(const QString& botao) { registros().remove(botao); }

bool abre_janela(const QString& botao, QWidget* pai)
{
    const auto it = registros().constFind(botao);
    if (it == registros().constEnd() || !it->abre) {
        alerta(QStringLiteral("Módulo não disponível nesta versão !"), 0);
        return false;
    }
    const Registro r = *it;  // a copy: the opener may register again
    try {
        r.abre(pai);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
    // The next opening starts unfiltered, at the first row.
    for (const QString& t : r.fechar) {
        try {
            dm().tabela(t).fecha();
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
    }
    return true;
}

void registra_janelas_shell()
{
    registra_janela(QStringLiteral("btsenha"), [](QWidget* pai) {
        Tfrmconfigs janela(pai);
        interacao().abre_modal(&janela);
    });
}

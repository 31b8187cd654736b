#include "comum/interacao.h"

namespace {
// Used when nothing is installed: a run without a person never blocks.
class InteracaoSilenciosa final : public Interacao {
public:
    bool alerta(const QString&, int) override { return false; }
    bool alerta_lista(const QString&, const QString&, const QStringList*, int) override { return false; }
    void beep() override {}
    void aviso(const QString&, const QString&) override {}
    void fecha_aviso() override {}
    QString escolhe_impressora(const QString&) override { return {}; }
    QString escolhe_caminho(Escolha, const QString&, const QString&, const QString&) override { return {}; }
    int abre_modal(QDialog*) override { return 0; }
};

InteracaoSilenciosa silenciosa;
Interacao* atual = &silenciosa;
}  // namespace

Interacao& interacao() { return *atual; }
void instala_interacao(Interacao* implementacao) { atual = implementacao ? implementacao : &silenciosa; }

bool alerta(const QString& mensagem, int tipo) { return atual->alerta(mensagem, tipo); }
bool alerta_lista(const QString& l1, const QString& l2, const QStringList* lista, int tipo)
{
    return atual->alerta_lista(l1, l2, lista, tipo);
}
void beep() { atual->beep(); }
void recusa(const QString& mensagem)
{
    atual->beep();
    atual->alerta(mensagem, 0);
}
QString escolhe_impressora(const QString& nome) { return atual->escolhe_impressora(nome); }

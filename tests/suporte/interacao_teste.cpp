#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

InteracaoTeste::InteracaoTeste() { instala_interacao(this); }

InteracaoTeste::~InteracaoTeste()
{
    if (&interacao() == this)
        instala_interacao(nullptr);
}

void InteracaoTeste::responde(bool sim) { respostas_.enqueue(sim); }

void InteracaoTeste::responde(std::initializer_list<bool> respostas)
{
    for (bool r : respostas)
        respostas_.enqueue(r);
}

void InteracaoTeste::impressora(const QString& nome) { impressoras_.enqueue(nome); }
void InteracaoTeste::caminho(const QString& c) { caminhos_.enqueue(c); }
void InteracaoTeste::ao_abrir(Roteiro roteiro) { roteiros_.enqueue(std::move(roteiro)); }

QStringList InteracaoTeste::textos() const
{
    QStringList t;
    for (const auto& m : mensagens)
        t << m.texto;
    return t;
}

QString InteracaoTeste::ultima_mensagem() const
{
    return mensagens.isEmpty() ? QString() : mensagens.last().texto;
}

bool InteracaoTeste::mostrou(const QString& texto) const { return textos().contains(texto); }

bool InteracaoTeste::recusou(const QString& texto) const
{
    for (qsizetype i = 1; i < eventos.size(); ++i)
        if (eventos[i] == QStringLiteral("alerta 0: ") + texto && eventos[i - 1] == QLatin1String("beep"))
            return true;
    return false;
}

void InteracaoTeste::limpa()
{
    mensagens.clear();
    beeps = 0;
    eventos.clear();
    avisos.clear();
    aviso_aberto = false;
    modais.clear();
    impressoras_pedidas.clear();
    caminhos_pedidos.clear();
    perguntas_sem_resposta = 0;
}

bool InteracaoTeste::proxima_resposta(int tipo)
{
    // Only questions can be confirmed; notices always come back FALSE, as the
    // real dialog gives for Enter or ESC on a notice.
    if (tipo != 1)
        return false;
    if (respostas_.isEmpty()) {
        ++perguntas_sem_resposta;
        return resposta_padrao;
    }
    return respostas_.dequeue();
}

bool InteracaoTeste::alerta(const QString& mensagem, int tipo)
{
    Mensagem m;
    m.texto = mensagem;
    m.tipo = tipo;
    m.resposta = proxima_resposta(tipo);
    mensagens << m;
    eventos << QStringLiteral("alerta %1: %2").arg(tipo).arg(mensagem);
    return m.resposta;
}

bool InteracaoTeste::alerta_lista(const QString& linha1, const QString& linha2, const QStringList* lista,
                                  int tipo)
{
    Mensagem m;
    m.texto = linha1;
    m.linha2 = linha2;
    m.com_lista = lista != nullptr;
    if (lista)
        m.lista = *lista;
    m.tipo = tipo;
    m.resposta = proxima_resposta(tipo);
    mensagens << m;
    eventos << QStringLiteral("alerta %1: %2").arg(tipo).arg(linha1);
    return m.resposta;
}

void InteracaoTeste::beep()
{
    ++beeps;
    eventos << QStringLiteral("beep");
}

void InteracaoTeste::aviso(const QString& linha1, const QString& linha2)
{
    avisos << QStringList{linha1, linha2};
    aviso_aberto = true;
    eventos << QStringLiteral("aviso: %1 | %2").arg(linha1, linha2);
}

void InteracaoTeste::fecha_aviso()
{
    aviso_aberto = false;
    eventos << QStringLiteral("fecha_aviso");
}

QString InteracaoTeste::escolhe_impressora(const QString& atual)
{
    impressoras_pedidas << atual;
    eventos << QStringLiteral("impressora: ") + atual;
    return impressoras_.isEmpty() ? QString() : impressoras_.dequeue();
}

QString InteracaoTeste::escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta_inicial,
                                        const QString& filtro)
{
    caminhos_pedidos << PedidoCaminho{tipo, titulo, pasta_inicial, filtro};
    eventos << QStringLiteral("caminho: ") + titulo;
    return caminhos_.isEmpty() ? QString() : caminhos_.dequeue();
}

int InteracaoTeste::abre_modal(QDialog* janela)
{
    if (!janela)
        return QDialog::Rejected;
    const QString nome =
        janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className()) : janela->objectName();
    modais << nome;
    eventos << QStringLiteral("modal ") + nome;

    Roteiro roteiro = roteiros_.isEmpty() ? roteiro_padrao : roteiros_.dequeue();
    QPointer<QDialog> p(janela);
    // The script runs inside the window's own event loop, once it is shown,
    // so timers, focus changes and nested modal windows behave as for a person.
    QTimer::singleShot(0, janela, [p, roteiro] {
        if (!p)
            return;
        QApplication::processEvents();
        if (roteiro && p)
            roteiro(p.data());
        if (p && p->isVisible())
            p->reject();
    });
    return janela->exec();
}

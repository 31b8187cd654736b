#pragma once
// Scripted seam for tests: answers questions and pickers from queues, records
// every message, beep and progress notice, and runs modal windows offscreen
// with a script that drives them.
//
//   InteracaoTeste seam;              // installed until it goes out of scope
//   seam.responde(true);              // the next type-1 question is confirmed
//   seam.ao_abrir([](QDialog* d) {    // runs when the next modal window opens
//       QTest::keyClick(d->findChild<QLineEdit*>("edtuser"), Qt::Key_Escape);
//   });
//   ... run the code under test ...
//   QVERIFY(seam.recusou("Não autorizado !"));   // beep, then that notice
#include "comum/interacao.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class InteracaoTeste final : public Interacao {
public:
    // One message shown through alerta or alerta_lista.
    struct Mensagem {
        QString texto;        // first line
        QString linha2;       // second line (alerta_lista only)
        QStringList lista;    // list lines (alerta_lista with a list)
        bool com_lista = false;
        int tipo = 0;
        bool resposta = false;  // what the seam answered
    };
    // One request of a file, folder or picture picker.
    struct PedidoCaminho {
        Escolha tipo;
        QString titulo;
        QString pasta_inicial;
        QString filtro;
    };
    // Drives a modal window while it is open. When the script returns and the
    // window is still open, it is closed as if ESC were pressed (Rejected).
    using Roteiro = std::function<void(QDialog*)>;

    InteracaoTeste();   // installs itself
    ~InteracaoTeste();  // restores the silent seam
    InteracaoTeste(const InteracaoTeste&) = delete;
    InteracaoTeste& operator=(const InteracaoTeste&) = delete;

    // ---- scripting ----
    // Answers of the next questions (type 1), in order.
    void responde(bool sim);
    void responde(std::initializer_list<bool> respostas);
    // Answer to a question when the queue is empty (default FALSE, as ESC).
    bool resposta_padrao = false;
    // Answer of the next printer picker ("" = ESC). Empty queue: "".
    void impressora(const QString& nome);
    // Answer of the next file/folder/picture picker ("" = cancelled).
    void caminho(const QString& caminho);
    // Script of the next modal window, in order of opening.
    void ao_abrir(Roteiro roteiro);
    // Script for a modal window with nothing queued. Empty: closed at once.
    Roteiro roteiro_padrao;

    // ---- records ----
    QList<Mensagem> mensagens;
    int beeps = 0;
    // Everything in the order it happened: "beep", "alerta <tipo>: <texto>",
    // "aviso: <l1> | <l2>", "fecha_aviso", "modal <class or objectName>",
    // "impressora: <atual>", "caminho: <titulo>".
    QStringList eventos;
    // Texts of every progress notice shown (both lines), and whether one is open.
    QList<QStringList> avisos;
    bool aviso_aberto = false;
    // Class names of the modal windows opened, in order (objectName when the
    // window has one, else its class name).
    QStringList modais;
    QStringList impressoras_pedidas;  // the current printer handed to each picker
    QList<PedidoCaminho> caminhos_pedidos;
    // Questions asked while the answer queue was empty.
    int perguntas_sem_resposta = 0;

    // ---- queries on the records ----
    QStringList textos() const;  // first lines of every message
    QString ultima_mensagem() const;
    bool mostrou(const QString& texto) const;
    // TRUE when a beep came right before the notice with this text.
    bool recusou(const QString& texto) const;
    // Forgets every record (queued answers stay).
    void limpa();

    // ---- Interacao ----
    bool alerta(const QString& mensagem, int tipo) override;
    bool alerta_lista(const QString& linha1, const QString& linha2, const QStringList* lista,
                      int tipo) override;
    void beep() override;
    void aviso(const QString& linha1, const QString& linha2) override;
    void fecha_aviso() override;
    QString escolhe_impressora(const QString& atual) override;
    QString escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta_inicial,
                            const QString& filtro) override;
    int abre_modal(QDialog* janela) override;

private:
    bool proxima_resposta(int tipo);

    QQueue<bool> respostas_;
    QQueue<QString> impressoras_;
    QQueue<QString> caminhos_;
    QQueue<Roteiro> roteiros_;
};

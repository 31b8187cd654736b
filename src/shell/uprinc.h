#pragma once
// The main window "Cadastros Básicos": the menu of twelve buttons with their
// letter keys, the banner and the background picture. It holds the operator
// state (acesso.h: operador()) and runs the start-up sequence once, when the
// program first shows it.
#include "shell/acesso.h"
#include "shell/inicio.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

class Tfrmprinc : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmprinc(QWidget* pai = nullptr);

    // The operator state (quem, nomequem, quementrou, pedirsenha,
    // filtro_cadastro_produtos, host_xel_ws).
    EstadoOperador& estado() { return operador(); }

    // The menu buttons by name ("btcli" ... "btdesdobra").
    QPushButton* botao(const QString& nome) const { return botoes_.value(nome); }
    QStringList nomes_botoes() const { return ordem_; }
    QLabel* imagem() const { return imagem_; }

    // What a menu button does: the access check of guarded buttons, then the
    // registered window (menu.h).
    void clica(const QString& nome);

    // The access code and refusal message of a guarded button; code 0 for the
    // buttons that open without a check. Empty message: refused silently.
    struct Guarda {
        int acesso = 0;
        QString mensagem;
    };
    static Guarda guarda(const QString& nome);

    // The start-up sequence (once). FALSE when the program must end; its
    // message has been shown. Any other error is shown instead of a crash.
    bool inicia(const OperacoesInicio& ops = operacoes_inicio_padrao());

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPushButton* cria_botao(const QString& nome, const QString& legenda, QWidget* painel, int y);

    QHash<QString, QPushButton*> botoes_;
    QStringList ordem_;
    QLabel* imagem_ = nullptr;
    QTimer* memoria_ = nullptr;
};

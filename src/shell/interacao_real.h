#pragma once
// The seam the program installs: real dialogs, the system beep, the file
// pickers and modal windows shown with exec.
#include "comum/interacao.h"

#include <QPointer>

class Tfrmaviso;
class QWidget;

class InteracaoReal final : public Interacao {
public:
    bool alerta(const QString& mensagem, int tipo) override;
    bool alerta_lista(const QString& linha1, const QString& linha2, const QStringList* lista, int tipo) override;
    void beep() override;
    void aviso(const QString& linha1, const QString& linha2) override;
    void fecha_aviso() override;
    QString escolhe_impressora(const QString& atual) override;
    QString escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta_inicial,
                            const QString& filtro) override;
    int abre_modal(QDialog* janela) override;

private:
    QPointer<Tfrmaviso> aviso_;
    QPointer<QWidget> antes_aviso_;
    QPointer<QWidget> foco_antes_aviso_;
};

// The window dialogs are centred on: the active window, else the main one.
QWidget* janela_de_referencia();

// Gives the focus back after a message box or a modal window closed: to
// `foco` when it is still shown in `janela`, else to the first control of
// `janela`, else (the window closed meanwhile) to the window now on top.
void devolve_foco(QWidget* janela, QWidget* foco);

// Loads Qt's Brazilian Portuguese translation of its own dialogs (the file
// pickers above all); every program with windows calls it at start-up.
void traduz_dialogos_do_qt();

// What a save picker starts with: handed a folder (or nothing: the current
// one), that folder and a name made of the window's title and the day
// ("Cadastro de Clientes 14-12-2026"); handed a file name, that name.
QString com_nome_sugerido(const QString& inicio, const QWidget* janela);

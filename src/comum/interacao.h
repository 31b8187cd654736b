#pragma once
// The one seam for everything that waits on a person: messages, questions,
// the beep, the progress notice, the pickers and modal windows.
//
// The program installs the real implementation (real dialogs, in cad_shell);
// tests install a scripted one (tests/suporte) that answers questions from a
// queue, records messages and beeps, and runs modal windows offscreen.
// No window calls QMessageBox, QFileDialog or QDialog::exec directly.
//
// This header links no widgets: QDialog is only named.
#include <QString>
#include <QStringList>

class QDialog;

class Interacao {
public:
    virtual ~Interacao() = default;

    // Message dialog: tipo 0 notice, 1 question, 2 or more a notice only ESC
    // closes. TRUE only when the person confirmed.
    virtual bool alerta(const QString& mensagem, int tipo) = 0;
    // Message with a second line and an optional list of lines.
    virtual bool alerta_lista(const QString& linha1, const QString& linha2,
                              const QStringList* lista, int tipo) = 0;
    // The system's default beep, given before a refusal or error message.
    virtual void beep() = 0;

    // Progress notice (non-blocking): show or update its two lines; close it.
    virtual void aviso(const QString& linha1, const QString& linha2) = 0;
    virtual void fecha_aviso() = 0;

    // Printer picker: the chosen printer, or empty on ESC.
    virtual QString escolhe_impressora(const QString& atual) = 0;

    enum class Escolha { AbrirArquivo, SalvarArquivo, Imagem, Pasta };
    // File, picture and folder pickers: the chosen path or empty when cancelled.
    // filtro uses Qt's name-filter syntax ("Arquivos CSV (*.csv)").
    virtual QString escolhe_caminho(Escolha tipo, const QString& titulo,
                                    const QString& pasta_inicial,
                                    const QString& filtro) = 0;

    // Shows a window modally and returns its result code (QDialog::Accepted
    // or Rejected). The window is not deleted here.
    virtual int abre_modal(QDialog* janela) = 0;
};

// The implementation in force. Before anything is installed a silent one
// answers "no" to every question and records nothing, so logic run without a
// person never blocks.
Interacao& interacao();
// Installs an implementation (not owned); nullptr restores the silent one.
void instala_interacao(Interacao* implementacao);

// Shorthands used throughout the program, with the names the system uses.
bool alerta(const QString& mensagem, int tipo = 0);
bool alerta_lista(const QString& linha1, const QString& linha2,
                  const QStringList* lista, int tipo);
void beep();
// Beep, then a notice: the common refusal pattern.
void recusa(const QString& mensagem);
QString escolhe_impressora(const QString& atual);

#pragma once
// The registry of the windows the main menu opens. The shell links no
// subsystem: each subsystem registers an opener for its button, and main.cpp
// calls the registration functions. A button whose subsystem has not
// registered says so and opens nothing.
//
//   registra_janela("btcli", [](QWidget* pai) { Tfrmcli j(pai); interacao().abre_modal(&j); },
//                   {"tblcli", "cliente1", "cliente2"});
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Opens the window modally (through interacao().abre_modal) and returns when it closed.
using AbreJanela = std::function<void(QWidget* pai)>;

// botao is the main window's button name ("btcli", "btprod", "btmo",
// "btfunc", "btncm", "btcc", "btgrupo", "btforma", "btsenha", "btsistema",
// "btcontas", "btdesdobra"). tabelas_fechar: the shared cursors (component
// names of dm().tabela) closed after the window closes, so the next opening
// starts from a fresh state. A second registration replaces the first.
void registra_janela(const QString& botao, AbreJanela abre, const QStringList& tabelas_fechar = {});
bool janela_registrada(const QString& botao);
void remove_registro(const QString& botao);

// Opens the registered window and closes its tables afterwards. Not
// registered: the notice "Módulo não disponível nesta versão !" and nothing
// else. Returns TRUE when a window was opened.
bool abre_janela(const QString& botao, QWidget* pai);

// Registers the windows of the shell itself ("btsenha": the module password
// settings).
void registra_janelas_shell();

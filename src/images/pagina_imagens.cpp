// The pictures page (see pagina_imagens.h).
#include "images/pagina_imagens.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "data/udm.h"
#include "images/ucaptura.h"
#include "images/uedtfoto.h"
#include "images/uimagem.h"
#include "images/visor_imagem.h"
#include "services/dialogos_arquivo.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, QLayout* layout)
{
    auto* b = botao_janela(pai, nome, texto);
    layout->addWidget(b);
    return b;
}
}  // namespace

PaginaImagens::PaginaImagens(LugarImagem lugar, Cursor& detalhe, std::function<QVariant()> codigo, QWidget* pai)
    : QWidget(pai), lugar_(lugar), detalhe_(detalhe), codigo_(std::move(codigo))
{
    setObjectName(QStringLiteral("pagina_imagens"));
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    grade = new QTableView(this);
    grade->setObjectName(lugar == LugarImagem::lista_produtos ? QStringLiteral("DBGridprod4")
                                                               : QStringLiteral("dbgridimagens"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->hide();
    modelo_ = new ModeloGrade(&detalhe_,
                              {{QStringLiteral("descricao"), QStringLiteral("Descrição"), 360},
                               {QStringLiteral("arquivo"), QStringLiteral("Arquivo"), 200}},
                              this);
    grade->setModel(modelo_);
    for (int i = 0; i < modelo_->colunas().size(); ++i)
        grade->setColumnWidth(i, modelo_->colunas()[i].largura);
    grade->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(grade, 1);

    auto* lado = new QVBoxLayout;
    const bool editor = lugar == LugarImagem::editor_cliente;
    btnova_imagem = botao(this, "btnova_imagem", editor ? QStringLiteral("INS - Nova imagem") : QStringLiteral("Nova imagem"), lado);
    btver = botao(this, "btver", QStringLiteral("ENTER - Ver imagem"), lado);
    btver->setVisible(editor);
    btdescricao = botao(this, "btdescricao",
                        editor ? QStringLiteral("F2 - Editar descrição")
                               : lugar == LugarImagem::lista_produtos ? QStringLiteral("Editar descrição / Ver")
                                                                      : QStringLiteral("Editar descrição"),
                        lado);
    btapaga_imagem = botao(this, "btapaga_imagem", editor ? QStringLiteral("DEL - Apagar imagem") : QStringLiteral("Apagar imagem"), lado);
    btexporta_imagem = botao(this, "btexporta_imagem", QStringLiteral("Exportar imagem"), lado);
    lado->addStretch();
    raiz->addLayout(lado);

    connect(btnova_imagem, &QPushButton::clicked, this, &PaginaImagens::nova_imagem);
    connect(btver, &QPushButton::clicked, this, &PaginaImagens::ver_imagem);
    connect(btdescricao, &QPushButton::clicked, this, &PaginaImagens::editar_descricao);
    connect(btapaga_imagem, &QPushButton::clicked, this, &PaginaImagens::apagar_imagem);
    connect(btexporta_imagem, &QPushButton::clicked, this, &PaginaImagens::exportar_imagem);
    connect(grade, &QTableView::doubleClicked, this, &PaginaImagens::ver_imagem);
    // The grid follows the cursor's row and the cursor follows the grid.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && detalhe_.numero_registro() != i.row() + 1)
            detalhe_.vai_para(i.row() + 1);
    });
    // The client list handles the keys of its picture grid itself (they act
    // on the client); the editor and the product list use the page's keys.
    if (lugar != LugarImagem::lista_clientes) {
        sem_teclas(grade);
        grade->installEventFilter(this);
    }
}

void PaginaImagens::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (lugar_ == LugarImagem::lista_clientes)
        return;
    // Showing the page reads the record's pictures again.
    detalhe_.fecha();
    detalhe_.abre();
    grade->setFocus();
}

bool PaginaImagens::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != grade || evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    switch (static_cast<QKeyEvent*>(evento)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (lugar_ == LugarImagem::lista_produtos)
            editar_descricao();
        else
            ver_imagem();
        return true;
    case Qt::Key_Insert:
        nova_imagem();
        return true;
    case Qt::Key_Delete:
        apagar_imagem();
        return true;
    case Qt::Key_F2:
        if (lugar_ != LugarImagem::editor_cliente)
            return false;
        editar_descricao();
        return true;
    case Qt::Key_Escape:
        if (lugar_ == LugarImagem::editor_cliente) {
            // ESC cancels the client editor.
            if (auto* janela = qobject_cast<QDialog*>(window()))
                janela->reject();
        } else if (QWidget* lista = window()->findChild<QWidget*>(QStringLiteral("dbgridprod"))) {
            lista->setFocus();
        }
        return true;
    default:
        return QWidget::eventFilter(objeto, evento);
    }
}

bool PaginaImagens::sem_linha() const
{
    return !detalhe_.aberto() || detalhe_.vazio();
}

void PaginaImagens::nova_imagem()
{
    // A picture needs its record: in the client editor a new client is saved
    // first, so the picture never belongs to no one.
    const QVariant codigo = codigo_ ? codigo_() : QVariant();
    if (lugar_ == LugarImagem::editor_cliente && codigo.toString().trimmed().isEmpty()) {
        recusa(QStringLiteral("Salve o cadastro antes de incluir imagens !"));
        return;
    }
    {
        Tfrmcaptura captura(window());
        interacao().abre_modal(&captura);
    }
    NovaImagem r;
    try {
        r = grava_nova_imagem(detalhe_, codigo, lugar_);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    if (!r.erro.isEmpty()) {
        recusa(r.erro);
        return;
    }
    if (!r.criada)
        return;  // the capture window was cancelled
    const int n = detalhe_.numero_registro();
    if (n > 0)
        grade->setCurrentIndex(modelo_->index(n - 1, 0));
    Tfrmedtfoto edita(window());
    edita.imagem_tipo = lugar_ == LugarImagem::lista_produtos ? 1 : 0;
    interacao().abre_modal(&edita);
}

void PaginaImagens::ver_imagem()
{
    const QString arquivo = sem_linha() ? QString() : detalhe_.valor(QStringLiteral("arquivo")).toString();
    if (arquivo.trimmed().isEmpty()) {
        recusa(QStringLiteral("Não existe imagem para visualizar !"));
        return;
    }
    const QScreen* tela = QGuiApplication::primaryScreen();
    const FiguraCarregada f = busca_imagem(arquivo, tela ? tela->size() : QSize(1920, 1080));
    if (f.estado != CargaImagem::ok) {
        const QString m = mensagem_carga(f.estado, arquivo, lugar_);
        if (!m.isEmpty())
            recusa(m);
        return;
    }
    Tfrmimagem visor(window());
    visor.imagem->setImagem(f.imagem);
    visor.setWindowTitle(detalhe_.valor(QStringLiteral("descricao")).toString() + QLatin1Char(' ') + arquivo);
    interacao().abre_modal(&visor);
}

void PaginaImagens::editar_descricao()
{
    if (sem_linha()) {
        recusa(QStringLiteral("Não existe imagem selecionada !"));
        return;
    }
    Tfrmedtfoto edita(window());
    edita.imagem_tipo = lugar_ == LugarImagem::lista_produtos ? 1 : 0;
    interacao().abre_modal(&edita);
}

void PaginaImagens::apagar_imagem()
{
    if (sem_linha()) {
        recusa(QStringLiteral("Não existe imagem para excluir !"));
        return;
    }
    beep();
    if (!alerta(QStringLiteral("A imagem selecionada será excluída ?!"), 1))
        return;
    try {
        apaga_imagem(detalhe_);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void PaginaImagens::exportar_imagem()
{
    const QString arquivo = sem_linha() ? QString() : detalhe_.valor(QStringLiteral("arquivo")).toString();
    if (arquivo.trimmed().isEmpty()) {
        recusa(QStringLiteral("Não existe imagem para exportar !"));
        return;
    }
    const QString destino = escolhe_arquivo_salvar(arquivo, QStringLiteral("Arquivos JPG|*.jpg"));
    if (destino.isEmpty())
        return;
    QString erro;
    if (!exporta_imagem(arquivo, destino, &erro))
        recusa(erro);
}

QWidget* cria_pagina_imagens_cliente(QWidget* pai, bool editor)
{
    if (!editor)
        return new PaginaImagens(LugarImagem::lista_clientes, dm().tabela(QStringLiteral("tblcli2")),
                                 [] { return dm().tabela(QStringLiteral("tblcli")).valor(QStringLiteral("codigo")); },
                                 pai);
    // In the editor the client is the one in its code box (empty while a new
    // client has not been saved yet).
    QPointer<QWidget> janela = pai ? pai->window() : nullptr;
    return new PaginaImagens(LugarImagem::editor_cliente, dm().tabela(QStringLiteral("tblcli2")),
                             [janela]() -> QVariant {
                                 auto* caixa =
                                     janela ? janela->findChild<QLineEdit*>(QStringLiteral("edtcodigo")) : nullptr;
                                 return caixa ? QVariant(caixa->text().trimmed()) : QVariant();
                             },
                             pai);
}

QWidget* cria_pagina_imagens_produto(QWidget* pai)
{
    return new PaginaImagens(LugarImagem::lista_produtos, dm().tabela(QStringLiteral("tblprod4")),
                             [] { return dm().tabela(QStringLiteral("tblprod")).valor(QStringLiteral("codigo")); }, pai);
}

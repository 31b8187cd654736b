// Shared pieces of the staff windows (see controles_pessoal.h).
#include "staff/controles_pessoal.h"

#include "clients/busca_clientes.h"
#include "clients/controles.h"
#include "data/cursor.h"
#include "data/modelo_grade.h"
#include "comum/erros.h"
#include "comum/interacao.h"
#include "shell/convencoes.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

QLabel* banner_pessoal(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setPointSize(14);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* caixa_rotulada(QWidget* pai, QGridLayout* grade, int linha, int coluna, const char* nome,
                          const QString& rotulo, int maximo, int largura_colunas)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    auto* l = new QLabel(rotulo, pai);
    l->setBuddy(e);
    grade->addWidget(l, linha * 2, coluna, 1, largura_colunas);
    grade->addWidget(e, linha * 2 + 1, coluna, 1, largura_colunas);
    return e;
}

void caixa_sem(QLineEdit* caixa, const QString& proibidos)
{
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa, proibidos] {
        const QString texto = caixa->text();
        QString certo;
        for (QChar c : texto)
            if (!proibidos.contains(c))
                certo += c;
        if (certo == texto)
            return;
        const int pos = caixa->cursorPosition();
        caixa->setText(certo);
        caixa->setCursorPosition(qMin(pos, int(certo.size())));
    });
}

QList<ColunaGrade> colunas_grade(std::initializer_list<std::tuple<const char*, const char*, int>> colunas)
{
    QList<ColunaGrade> r;
    for (const auto& [campo, titulo, largura] : colunas) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = largura;
        r << c;
    }
    return r;
}

void mostra_linha_atual(QTableView* grade, ModeloGrade* modelo, Cursor& cursor)
{
    const int n = cursor.aberto() && !cursor.vazio() ? cursor.numero_registro() : 0;
    if (n > 0 && grade->currentIndex().row() != n - 1)
        grade->setCurrentIndex(modelo->index(n - 1, qMax(0, grade->currentIndex().column())));
}

void liga_grade_cursor(QTableView* grade, ModeloGrade* modelo, Cursor& cursor)
{
    grade->setModel(modelo);
    for (int i = 0; i < modelo->colunas().size(); ++i)
        grade->setColumnWidth(i, modelo->colunas()[i].largura);
    QObject::connect(&cursor, &Cursor::registro_mudou, grade,
                     [grade, modelo, &cursor] { mostra_linha_atual(grade, modelo, cursor); });
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [&cursor](const QModelIndex& atual) {
                         if (atual.isValid() && cursor.numero_registro() != atual.row() + 1)
                             cursor.vai_para(atual.row() + 1);
                     });
}

void liga_teclas_grade(QWidget* janela, QTableView* grade)
{
    aplica_convencoes(janela);
    sem_teclas(grade);
    grade->installEventFilter(janela);
}

void liga_busca(QLineEdit* busca, QObject* contexto, std::function<void(const QString&)> procura)
{
    QObject::connect(busca, &QLineEdit::textChanged, contexto, [procura = std::move(procura)](const QString& t) {
        try {
            procura(t);
        } catch (const ErroCadastros& e) {
            recusa(e.mensagem());
        }
    });
}

void reabre_lista(Cursor& cursor, const QString& indice, QTableView* grade, ModeloGrade* modelo)
{
    cursor.fecha();
    cursor.setFiltros(Condicao(), false);
    cursor.setIndice(indice);
    cursor.abre();
    grade->setFocus();
    mostra_linha_atual(grade, modelo, cursor);
}

bool tecla_lista(const QKeyEvent* tecla, GrupoOpcoes* ordem, int ordens, QLineEdit* busca, int limite,
                 const QString& recusados)
{
    const int f = tecla->key() - Qt::Key_F7;
    if (f >= 0 && f < ordens) {
        ordem->seleciona(f);
        return true;
    }
    if (tecla->key() == Qt::Key_F12) {
        busca->clear();
        return true;
    }
    QString t = busca->text();
    if (!teclas_busca(t, tecla->text(), tecla->modifiers(), limite, recusados))
        return false;
    if (t != busca->text())
        busca->setText(t);
    return true;
}

// The city search (see ubuscacidades.h).
#include "clients/ubuscacidades.h"

#include "data/modelo_grade.h"
#include "data/udm.h"
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuscacidades::Tfrmbuscacidades(QWidget* pai)
    : QDialog(pai), tblcidades(dm().tabela(QStringLiteral("tblcidades")))
{
    setObjectName(QStringLiteral("frmbuscacidades"));
    setWindowTitle(QStringLiteral("Pesquisa na tabela de cidades"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Cidades"), this));
    QList<ColunaGrade> colunas;
    for (const auto& [campo, titulo, largura] : QList<std::tuple<const char*, const char*, int>>{
             {"id", "Código", 80}, {"cidade", "Cidade", 260}, {"uf", "UF", 40}}) {
        ColunaGrade c;
        c.campo = QLatin1String(campo);
        c.titulo = QString::fromUtf8(titulo);
        c.largura = largura;
        colunas << c;
    }
    dbgridcidades = new QTableView(this);
    dbgridcidades->setObjectName(QStringLiteral("dbgridcidades"));
    dbgridcidades->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridcidades->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridcidades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridcidades->verticalHeader()->hide();
    modelo_ = new ModeloGrade(&tblcidades, colunas, this);
    dbgridcidades->setModel(modelo_);
    for (int i = 0; i < colunas.size(); ++i)
        dbgridcidades->setColumnWidth(i, colunas[i].largura);
    raiz->addWidget(dbgridcidades, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por:"), this));
    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);
    linha->addWidget(edtbusca, 1);
    btok = botao_janela(this, "btok", QStringLiteral("ENTER - Ok"));
    btcancela = botao_janela(this, "btcancela", QStringLiteral("ESC - Voltar"));
    linha->addWidget(btok);
    linha->addWidget(btcancela);
    raiz->addLayout(linha);
    resize(480, 520);

    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacidades::escolhe);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmbuscacidades::desiste);
    connect(dbgridcidades, &QTableView::doubleClicked, this, &Tfrmbuscacidades::escolhe);
    connect(edtbusca, &QLineEdit::textChanged, this, &Tfrmbuscacidades::busca);
    connect(&tblcidades, &Cursor::registro_mudou, this, [this] {
        const int n = tblcidades.numero_registro();
        if (n > 0 && dbgridcidades->currentIndex().row() != n - 1)
            dbgridcidades->setCurrentIndex(modelo_->index(n - 1, 0));
    });
    connect(dbgridcidades->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && tblcidades.numero_registro() != atual.row() + 1)
                    tblcidades.vai_para(atual.row() + 1);
            });
    aplica_convencoes(this);
    sem_teclas(dbgridcidades);
    dbgridcidades->installEventFilter(this);
}

void Tfrmbuscacidades::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    tblcidades.fecha();
    tblcidades.limpaBuscaPalavras();
    tblcidades.setFiltro(filtro);
    tblcidades.setFiltrado(!filtro.vazia());
    tblcidades.setIndice(QStringLiteral("cidade"));
    tblcidades.abre();
    tblcidades.primeiro();
    dbgridcidades->setFocus();
    if (!tblcidades.vazio())
        dbgridcidades->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmbuscacidades::busca(const QString& texto)
{
    if (texto.isEmpty()) {
        tblcidades.limpaBuscaPalavras();
        tblcidades.setFiltro(filtro);
        tblcidades.setFiltrado(!filtro.vazia());
        return;
    }
    if (tblcidades.localiza(QStringLiteral("cidade"), texto, true, true))
        return;
    tblcidades.setFiltro(filtro);
    tblcidades.setBuscaPalavras({QStringLiteral("cidade")}, texto.simplified());
    tblcidades.setFiltrado(true);
}

bool Tfrmbuscacidades::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != dbgridcidades || evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        escolhe();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        desiste();
        return true;
    }
    if (k->key() == Qt::Key_Backspace) {
        QString t = edtbusca->text();
        t.chop(1);
        edtbusca->setText(t);
        return true;
    }
    const QString t = k->text();
    if (t.size() == 1) {
        const QChar c = t[0];
        if (c == QLatin1Char(' ') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
            edtbusca->setText(edtbusca->text() + c.toUpper());
            return true;
        }
    }
    return false;
}

void Tfrmbuscacidades::escolhe()
{
    if (!tblcidades.vazio()) {
        cidade = tblcidades.texto(QStringLiteral("cidade"));
        uf = tblcidades.texto(QStringLiteral("uf"));
    }
    accept();
}

void Tfrmbuscacidades::desiste()
{
    // No row meets this filter: a caller reading the current city finds none.
    tblcidades.setFiltro(Condicao::nenhuma());
    tblcidades.setFiltrado(true);
    cidade.clear();
    uf.clear();
    reject();
}

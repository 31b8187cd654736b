#include "planilhas/uauditoria.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/auditoria.h"
#include "services/exporta_csv_grade.h"
#include "services/planilha_xlsx.h"
#include "shell/convencoes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}
} // namespace

Tfrmauditoria::Tfrmauditoria(Banco& banco, QWidget* pai) : QDialog(pai), banco_(banco)
{
    setObjectName(QStringLiteral("frmauditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    tamanho_na_tela(this, QSize(1100, 620));

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    edtdesde = new QDateEdit(QDate::currentDate().addDays(-30), this);
    edtdesde->setObjectName(QStringLiteral("edtdesde"));
    edtate = new QDateEdit(QDate::currentDate(), this);
    edtate->setObjectName(QStringLiteral("edtate"));
    for (QDateEdit* d : {edtdesde, edtate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edtoperador = new QLineEdit(this);
    edtoperador->setObjectName(QStringLiteral("edtoperador"));
    cbtabela = new QComboBox(this);
    cbtabela->setObjectName(QStringLiteral("cbtabela"));
    cbtabela->addItem(QStringLiteral("(todas)"), QString());
    for (const QString& t : tabelas_auditadas())
        cbtabela->addItem(t, t);
    edtchave = new QLineEdit(this);
    edtchave->setObjectName(QStringLiteral("edtchave"));
    edtchave->setMaximumWidth(120);
    btfiltrar = botao(this, "btfiltrar", QStringLiteral("F5 - Filtrar"));
    filtros->addWidget(new QLabel(QStringLiteral("De"), this));
    filtros->addWidget(edtdesde);
    filtros->addWidget(new QLabel(QStringLiteral("até"), this));
    filtros->addWidget(edtate);
    filtros->addWidget(new QLabel(QStringLiteral("Operador"), this));
    filtros->addWidget(edtoperador, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Tabela"), this));
    filtros->addWidget(cbtabela);
    filtros->addWidget(new QLabel(QStringLiteral("Chave"), this));
    filtros->addWidget(edtchave);
    filtros->addWidget(btfiltrar);
    raiz->addLayout(filtros);

    modelo_ = new QStandardItemModel(0, 7, this);
    modelo_->setHorizontalHeaderLabels({QStringLiteral("Data/Hora"), QStringLiteral("Estação"),
                                        QStringLiteral("Operador"), QStringLiteral("Tabela"),
                                        QStringLiteral("Chave"), QStringLiteral("Operação"),
                                        QStringLiteral("Alterações")});
    // Only the time is not text: keys and operators keep their zeros.
    for (int i = 1; i < 7; ++i)
        modelo_->setHeaderData(i, Qt::Horizontal, int(ConteudoColuna::Texto), Qt::UserRole);
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("dbgridauditoria"));
    grade->setModel(modelo_);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();
    grade->setWordWrap(false);
    const int larguras[] = {150, 100, 140, 80, 80, 80, 480};
    for (int i = 0; i < 7; ++i)
        grade->setColumnWidth(i, larguras[i]);
    grade->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(grade, 1);

    auto* rodape = new QHBoxLayout;
    lbtotal = new QLabel(this);
    lbtotal->setObjectName(QStringLiteral("lbtotal"));
    btexportar = botao(this, "btexportar", QStringLiteral("Exportar CSV ( Excel )"));
    btfechar = botao(this, "btfechar", QStringLiteral("ESC - Fechar"));
    rodape->addWidget(lbtotal, 1);
    rodape->addWidget(btexportar);
    rodape->addWidget(btfechar);
    raiz->addLayout(rodape);

    connect(btfiltrar, &QPushButton::clicked, this, &Tfrmauditoria::filtra);
    connect(btexportar, &QPushButton::clicked, this, &Tfrmauditoria::exporta);
    connect(btfechar, &QPushButton::clicked, this, &QDialog::reject);
    aplica_convencoes(this);
    // Enter in any of the filter's boxes filters (the conventions would move
    // on to the next box instead).
    for (QWidget* w : std::initializer_list<QWidget*>{edtdesde, edtate, edtoperador, cbtabela, edtchave})
        enter_clica(w, btfiltrar);
    filtra();
}

void Tfrmauditoria::filtra()
{
    FiltroAuditoria f;
    f.desde = QDateTime(edtdesde->date(), QTime(0, 0));
    f.ate = QDateTime(edtate->date(), QTime(23, 59, 59));
    f.operador = edtoperador->text().trimmed();
    f.tabela = cbtabela->currentData().toString();
    f.chave = edtchave->text().trimmed();
    f.limite = limite_janela_auditoria;
    QList<RegistroAuditoria> lista;
    try {
        lista = consulta_auditoria(banco_, f);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
        return;
    }
    modelo_->removeRows(0, modelo_->rowCount());
    for (const RegistroAuditoria& r : lista) {
        QList<QStandardItem*> linha;
        for (const QString& t : {r.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), r.estacao, r.operador,
                                 r.tabela, r.chave, r.operacao, r.resumo()})
            linha << new QStandardItem(t);
        linha.last()->setToolTip(r.resumo());
        modelo_->appendRow(linha);
    }
    lbtotal->setText(lista.size() >= limite_janela_auditoria
                         ? QStringLiteral("As %1 alterações mais recentes (refine o filtro para ver as demais)")
                               .arg(lista.size())
                         : QStringLiteral("%1 alteração(ões)").arg(lista.size()));
}

void Tfrmauditoria::exporta()
{
    try {
        exporta_csv(*grade);
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

void Tfrmauditoria::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_F5) {
        filtra();
        return;
    }
    QDialog::keyPressEvent(evento);
}

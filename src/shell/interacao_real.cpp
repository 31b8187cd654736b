#include "shell/interacao_real.h"

#include "shell/ualerta.h"
#include "shell/ualerta2.h"
#include "shell/uaviso.h"
#include "shell/ubuscaimpressoras.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>

QWidget* janela_de_referencia()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmprinc"))
            return w;
    return nullptr;
}

bool InteracaoReal::alerta(const QString& mensagem, int tipo)
{
    Tfrmalerta j(janela_de_referencia());
    j.alerta1->setText(mensagem);
    j.tipo = tipo;
    j.exec();
    return j.escolha == 1;
}

bool InteracaoReal::alerta_lista(const QString& linha1, const QString& linha2, const QStringList* lista,
                                 int tipo)
{
    if (!lista) {
        Tfrmalerta j(janela_de_referencia());
        j.alerta1->setText(linha1);
        j.alerta2->setText(linha2);
        j.tipo = tipo;
        j.exec();
        return j.escolha == 1;
    }
    Tfrmalerta2 j(janela_de_referencia());
    j.alerta1->setText(linha1);
    j.alerta2->setText(linha2);
    j.obs->setPlainText(lista->join(QLatin1Char('\n')));
    j.tipo = tipo;
    j.exec();
    return j.confirmar;
}

void InteracaoReal::beep() { QApplication::beep(); }

void InteracaoReal::aviso(const QString& linha1, const QString& linha2)
{
    if (!aviso_)
        aviso_ = new Tfrmaviso(janela_de_referencia());
    aviso_->mostra(linha1, linha2);
}

void InteracaoReal::fecha_aviso()
{
    if (aviso_)
        aviso_->close();  // deletes itself
}

QString InteracaoReal::escolhe_impressora(const QString& atual)
{
    Tfrmbuscaimpressoras j(janela_de_referencia());
    j.porta_impressora = atual;
    if (j.exec() != QDialog::Accepted)
        return {};
    return j.porta_impressora;
}

QString InteracaoReal::escolhe_caminho(Escolha tipo, const QString& titulo, const QString& pasta_inicial,
                                       const QString& filtro)
{
    QWidget* pai = janela_de_referencia();
    switch (tipo) {
    case Escolha::AbrirArquivo:
        return QFileDialog::getOpenFileName(pai, titulo, pasta_inicial, filtro);
    case Escolha::SalvarArquivo: {
        QString escolhido;
        QString nome = QFileDialog::getSaveFileName(pai, titulo, pasta_inicial, filtro, &escolhido);
        // The workbook filter decides by the name's ending: add it when the
        // person picked that filter and typed a bare name.
        if (!nome.isEmpty() && escolhido.contains(QStringLiteral("*.xlsx"))
            && !nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            nome += QStringLiteral(".xlsx");
        return nome;
    }
    case Escolha::Imagem:
        return QFileDialog::getOpenFileName(
            pai, titulo, pasta_inicial,
            filtro.isEmpty() ? QStringLiteral("Imagens (*.jpg *.jpeg *.png *.gif *.bmp)") : filtro);
    case Escolha::Pasta:
        return QFileDialog::getExistingDirectory(pai, titulo, pasta_inicial);
    }
    return {};
}

int InteracaoReal::abre_modal(QDialog* janela) { return janela ? janela->exec() : QDialog::Rejected; }

#include "shell/layout_grade.h"

#include "data/modelo_grade.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>

namespace {

// One column as saved.
struct ColunaSalva {
    QString campo;
    QString titulo;
    int largura = 0;
    bool visivel = true;
};

QString caminho(const QString& arquivo) { return QDir::current().filePath(arquivo); }

// The key that identifies a column across runs: its field for the program's
// grid model, else its original header text.
QString chave_coluna(const QAbstractItemModel* modelo, int coluna)
{
    if (auto* g = qobject_cast<const ModeloGrade*>(modelo))
        return g->colunas().value(coluna).campo;
    return modelo->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

QList<ColunaSalva> le(const QString& arquivo, bool* ok)
{
    *ok = false;
    QFile f(caminho(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return {};
    QList<ColunaSalva> lista;
    for (const QJsonValue& v : doc.object().value(QStringLiteral("colunas")).toArray()) {
        const QJsonObject o = v.toObject();
        ColunaSalva c;
        c.campo = o.value(QStringLiteral("campo")).toString();
        c.titulo = o.value(QStringLiteral("titulo")).toString();
        c.largura = o.value(QStringLiteral("largura")).toInt();
        c.visivel = o.value(QStringLiteral("visivel")).toBool(true);
        if (!c.campo.isEmpty())
            lista << c;
    }
    *ok = !lista.isEmpty();
    return lista;
}

// Saves the layout when the grid's window is hidden (closed) or destroyed.
class Guardiao : public QObject {
public:
    Guardiao(QTableView* grade, QString arquivo) : QObject(grade), grade_(grade), arquivo_(std::move(arquivo))
    {
        janela_ = grade->window();
        janela_->installEventFilter(this);
    }
    ~Guardiao() override
    {
        if (!salvo_ && grade_)
            salva_layout_grade(grade_, arquivo_);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == janela_ && e->type() == QEvent::Hide && grade_) {
            salva_layout_grade(grade_, arquivo_);
            salvo_ = true;
        } else if (o == janela_ && e->type() == QEvent::Show) {
            salvo_ = false;
        }
        return false;
    }

private:
    QPointer<QTableView> grade_;
    QPointer<QWidget> janela_;
    QString arquivo_;
    bool salvo_ = false;
};

}  // namespace

bool carrega_layout_grade(QTableView* grade, const QString& arquivo)
{
    if (!grade || !grade->model())
        return false;
    bool ok = false;
    const QList<ColunaSalva> salvas = le(arquivo, &ok);
    if (!ok)
        return false;
    QAbstractItemModel* modelo = grade->model();
    QHeaderView* h = grade->horizontalHeader();

    if (auto* g = qobject_cast<ModeloGrade*>(modelo)) {
        // Rebuild the model's columns in the saved order; columns the file
        // does not know keep their design settings and go to the end.
        QList<ColunaGrade> atuais = g->colunas();
        QList<ColunaGrade> novas;
        for (const ColunaSalva& s : salvas) {
            for (qsizetype i = 0; i < atuais.size(); ++i) {
                if (atuais[i].campo.compare(s.campo, Qt::CaseInsensitive) != 0)
                    continue;
                ColunaGrade c = atuais.takeAt(i);
                c.titulo = s.titulo;
                if (s.largura > 0)
                    c.largura = s.largura;
                c.visivel = s.visivel;
                novas << c;
                break;
            }
        }
        novas << atuais;
        g->setColunas(novas);
        for (int i = 0; i < novas.size(); ++i) {
            h->moveSection(h->visualIndex(i), i);
            h->resizeSection(i, novas[i].largura);
            h->setSectionHidden(i, !novas[i].visivel);
        }
        return true;
    }

    // Any other model: order, widths and visibility on the header, titles on
    // the model when it takes them.
    int destino = 0;
    for (const ColunaSalva& s : salvas) {
        for (int col = 0; col < modelo->columnCount(); ++col) {
            if (chave_coluna(modelo, col) != s.campo)
                continue;
            h->moveSection(h->visualIndex(col), destino++);
            if (s.largura > 0)
                h->resizeSection(col, s.largura);
            h->setSectionHidden(col, !s.visivel);
            if (!s.titulo.isEmpty())
                modelo->setHeaderData(col, Qt::Horizontal, s.titulo);
            break;
        }
    }
    return true;
}

bool salva_layout_grade(const QTableView* grade, const QString& arquivo)
{
    if (!grade || !grade->model())
        return false;
    const QAbstractItemModel* modelo = grade->model();
    const QHeaderView* h = grade->horizontalHeader();
    auto* g = qobject_cast<const ModeloGrade*>(modelo);
    QJsonArray colunas;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int col = h->logicalIndex(visual);
        QJsonObject o;
        o.insert(QStringLiteral("campo"), chave_coluna(modelo, col));
        o.insert(QStringLiteral("titulo"), g ? g->colunas().value(col).titulo
                                             : modelo->headerData(col, Qt::Horizontal).toString());
        // A hidden section reports width 0: keep the width it had.
        int largura = h->sectionSize(col);
        if (h->isSectionHidden(col) && g)
            largura = g->colunas().value(col).largura;
        o.insert(QStringLiteral("largura"), largura);
        o.insert(QStringLiteral("visivel"), !h->isSectionHidden(col));
        colunas.append(o);
    }
    QJsonObject raiz;
    raiz.insert(QStringLiteral("colunas"), colunas);
    QSaveFile f(caminho(arquivo));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(raiz).toJson());
    return f.commit();
}

namespace
{
// Widens a grid's columns to their title and to the rows on the screen, once,
// when the grid first shows rows: a 13-digit bar code or a street name is
// seen whole. A column is never made narrower, nor wider than `maximo`.
class AoConteudo : public QObject
{
public:
    explicit AoConteudo(QTableView* grade) : QObject(grade), grade_(grade)
    {
        grade->installEventFilter(this);
        if (QAbstractItemModel* m = grade->model()) {
            connect(m, &QAbstractItemModel::modelReset, this, &AoConteudo::agenda);
            connect(m, &QAbstractItemModel::rowsInserted, this, &AoConteudo::agenda);
            connect(m, &QAbstractItemModel::layoutChanged, this, &AoConteudo::agenda);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            agenda();
        return false;
    }

private:
    static constexpr int maximo = 420;
    void agenda()
    {
        if (!feito_)
            QTimer::singleShot(0, this, &AoConteudo::ajusta);
    }
    void ajusta()
    {
        if (feito_ || !grade_->isVisible() || !grade_->model() || grade_->model()->rowCount() == 0)
            return;
        feito_ = true;
        for (int i = 0; i < grade_->model()->columnCount(); ++i) {
            if (grade_->isColumnHidden(i))
                continue;
            const int largura = qMin(maximo, qMax(static_cast<QAbstractItemView*>(grade_)->sizeHintForColumn(i),
                                                  grade_->horizontalHeader()->sectionSizeHint(i)));
            if (largura > grade_->columnWidth(i))
                grade_->setColumnWidth(i, largura);
        }
    }

    QTableView* grade_;
    bool feito_ = false;
};
} // namespace

void liga_layout_grade(QTableView* grade, const QString& arquivo)
{
    if (!grade)
        return;
    // A layout the clerk saved keeps its widths; without one the columns
    // follow what they show.
    if (!carrega_layout_grade(grade, arquivo))
        new AoConteudo(grade);
    new Guardiao(grade, arquivo);
}

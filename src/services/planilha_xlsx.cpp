#include "services/planilha_xlsx.h"

#include "comum/erros.h"
#include "data/cursor.h"
#include "data/esquema.h"
#include "data/modelo_grade.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <xlsxwriter.h>

#include <memory>

namespace
{
// Days between Excel's day zero and the Unix epoch's day.
const QDate dia_zero(1899, 12, 30);

// "1.234,50" → 1234.5 with 2 decimals; false when the text is not a number
// in the grid's form.
bool le_numero(const QString& texto, double* valor, int* decimais, bool* milhar, bool* zero_a_esquerda)
{
    static const QRegularExpression forma(QStringLiteral(R"(^-?(\d{1,3}(\.\d{3})+|\d+)(,(\d+))?$)"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return false;
    QString inteiro = m.captured(1);
    *milhar = inteiro.contains(QLatin1Char('.'));
    inteiro.remove(QLatin1Char('.'));
    *zero_a_esquerda = inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0'));
    *decimais = m.captured(4).size();
    QString c = inteiro;
    if (*decimais)
        c += QLatin1Char('.') + m.captured(4);
    bool ok = false;
    *valor = c.toDouble(&ok);
    if (texto.startsWith(QLatin1Char('-')))
        *valor = -*valor;
    return ok;
}

QString formato_numero(int decimais, bool milhar)
{
    // Amounts and quantities show their thousands whether or not this one
    // reaches a thousand, so a column has one format.
    QString f = milhar || decimais > 0 ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimais > 0)
        f += QLatin1Char('.') + QString(decimais, QLatin1Char('0'));
    return f;
}

CelulaPlanilha texto_puro(const QString& t)
{
    CelulaPlanilha c;
    c.texto = t;
    return c;
}

bool le_data(const QString& t, QDate* d)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{2}/\d{2}/\d{4}$)"));
    if (!forma.match(t).hasMatch())
        return false;
    *d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d->isValid();
}

bool le_hora(const QString& t, QTime* h)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{2}:\d{2}(:\d{2})?$)"));
    if (!forma.match(t).hasMatch())
        return false;
    *h = QTime::fromString(t, t.size() == 5 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
    return h->isValid();
}

double fracao_dia(const QTime& h) { return h.msecsSinceStartOfDay() / 86400000.0; }
} // namespace

CelulaPlanilha celula_de_texto(const QString& bruto, ConteudoColuna conteudo)
{
    const QString texto = bruto.trimmed();
    if (conteudo == ConteudoColuna::Texto || texto.isEmpty())
        return texto_puro(bruto);
    CelulaPlanilha c;
    QDate d;
    QTime h;
    switch (conteudo) {
    case ConteudoColuna::Data:
    case ConteudoColuna::Desconhecido: {
        if (le_data(texto, &d)) {
            c.tipo = TipoCelula::Data;
            c.numero = dia_zero.daysTo(d);
            c.formato = QStringLiteral("dd/mm/yyyy");
            return c;
        }
        const int espaco = texto.indexOf(QLatin1Char(' '));
        if (conteudo == ConteudoColuna::Desconhecido && espaco == 10 && le_data(texto.left(espaco), &d)
            && le_hora(texto.mid(espaco + 1), &h)) {
            c.tipo = TipoCelula::DataHora;
            c.numero = dia_zero.daysTo(d) + fracao_dia(h);
            c.formato = QStringLiteral("dd/mm/yyyy hh:mm:ss");
            return c;
        }
        break;
    }
    case ConteudoColuna::DataHora: {
        const int espaco = texto.indexOf(QLatin1Char(' '));
        if (espaco > 0 && le_data(texto.left(espaco), &d) && le_hora(texto.mid(espaco + 1), &h)) {
            c.tipo = TipoCelula::DataHora;
            c.numero = dia_zero.daysTo(d) + fracao_dia(h);
            c.formato = QStringLiteral("dd/mm/yyyy hh:mm:ss");
            return c;
        }
        if (le_data(texto, &d)) {
            c.tipo = TipoCelula::Data;
            c.numero = dia_zero.daysTo(d);
            c.formato = QStringLiteral("dd/mm/yyyy");
            return c;
        }
        return texto_puro(bruto);
    }
    case ConteudoColuna::Hora:
        if (le_hora(texto, &h)) {
            c.tipo = TipoCelula::Hora;
            c.numero = fracao_dia(h);
            c.formato = texto.size() == 5 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
            return c;
        }
        return texto_puro(bruto);
    default:
        break;
    }
    if (conteudo == ConteudoColuna::Data)
        return texto_puro(bruto);
    if (conteudo == ConteudoColuna::Desconhecido && le_hora(texto, &h)) {
        c.tipo = TipoCelula::Hora;
        c.numero = fracao_dia(h);
        c.formato = texto.size() == 5 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
        return c;
    }
    double v = 0;
    int decimais = 0;
    bool milhar = false, zero = false;
    if (!le_numero(texto, &v, &decimais, &milhar, &zero) || zero)
        return texto_puro(bruto);
    if (conteudo == ConteudoColuna::Desconhecido && !milhar && decimais == 0 && texto.size() >= 10)
        return texto_puro(bruto);  // a document or bar code, not an amount
    c.tipo = TipoCelula::Numero;
    c.numero = v;
    c.formato = formato_numero(decimais, milhar);
    return c;
}

bool coluna_texto_fixo(const QAbstractItemModel& modelo, int coluna)
{
    const auto* grade = qobject_cast<const ModeloGrade*>(&modelo);
    if (!grade || !grade->cursor() || coluna < 0 || coluna >= grade->colunas().size())
        return false;
    const QString& campo = grade->colunas().at(coluna).campo;
    const DefTabela& t = grade->cursor()->definicao();
    if (const DefCampo* f = t.campo(campo))
        return f->tipo == TipoCampo::TextoFixo;
    if (const DefDerivado* dv = t.derivado(campo))
        return dv->tipo_valor == TipoCampo::TextoFixo;
    return false;
}

QString texto_para_arquivo(const QString& exibido, bool fixo)
{
    if (fixo) {
        qsizetype fim = exibido.size();
        while (fim > 0 && exibido[fim - 1] == QLatin1Char(' '))
            --fim;
        return exibido.left(fim);
    }
    // Numbers are right-aligned in their columns with leading blanks.
    if (!exibido.startsWith(QLatin1Char(' ')) && !exibido.endsWith(QLatin1Char(' ')))
        return exibido;
    const QString limpo = exibido.trimmed();
    double v = 0;
    int decimais = 0;
    bool milhar = false, zero = false;
    return le_numero(limpo, &v, &decimais, &milhar, &zero) ? limpo : exibido;
}

QString protege_formula(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' '))
        ++i;
    if (i == texto.size() || !QStringView(u"=+-@").contains(texto[i]))
        return texto;
    double v = 0;
    int decimais = 0;
    bool milhar = false, zero = false;
    if (le_numero(texto.trimmed(), &v, &decimais, &milhar, &zero))
        return texto;  // a negative number, not a formula
    return QLatin1Char('\'') + texto;
}

ConteudoColuna conteudo_coluna(const QAbstractItemModel& modelo, int coluna)
{
    // A model may state a column's content itself in its header's UserRole.
    const QVariant dito = modelo.headerData(coluna, Qt::Horizontal, Qt::UserRole);
    if (dito.isValid())
        return ConteudoColuna(dito.toInt());
    const auto* grade = qobject_cast<const ModeloGrade*>(&modelo);
    if (!grade || !grade->cursor() || coluna < 0 || coluna >= grade->colunas().size())
        return ConteudoColuna::Desconhecido;
    const QString& campo = grade->colunas().at(coluna).campo;
    const DefTabela& t = grade->cursor()->definicao();
    TipoCampo tipo;
    if (const DefCampo* f = t.campo(campo))
        tipo = f->tipo;
    else if (const DefDerivado* dv = t.derivado(campo))
        tipo = dv->tipo_valor;
    else
        return ConteudoColuna::Desconhecido;
    switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo:
    case TipoCampo::Memo:
    case TipoCampo::Logico:
    case TipoCampo::Grafico: return ConteudoColuna::Texto;
    case TipoCampo::Inteiro:
    case TipoCampo::Autoinc: return ConteudoColuna::Inteiro;
    case TipoCampo::Real: return ConteudoColuna::Real;
    case TipoCampo::Data: return ConteudoColuna::Data;
    case TipoCampo::DataHora: return ConteudoColuna::DataHora;
    case TipoCampo::Hora: return ConteudoColuna::Hora;
    }
    return ConteudoColuna::Desconhecido;
}

void grava_xlsx(QAbstractItemModel& modelo, const QList<int>& colunas_dadas, const QList<int>& larguras,
                const QString& arquivo, const std::function<void(int, int)>& progresso)
{
    QList<int> colunas = colunas_dadas;
    if (colunas.isEmpty())
        for (int c = 0; c < modelo.columnCount(); ++c)
            colunas << c;
    const auto falha = [&] {
        return ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo));
    };
    // Written beside the target and moved over it at the end, so a failure
    // leaves an older file as it was.
    const QString temporario = arquivo + QStringLiteral(".parcial");
    QFile::remove(temporario);
    const QByteArray nome_local = QFile::encodeName(temporario);
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;  // rows go straight to disk: flat memory on big grids
    lxw_workbook* livro = workbook_new_opt(nome_local.constData(), &opcoes);
    if (!livro)
        throw falha();
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Dados");
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);

    QList<ConteudoColuna> conteudos;
    QList<bool> fixos;
    for (int i = 0; i < colunas.size(); ++i) {
        conteudos << conteudo_coluna(modelo, colunas[i]);
        fixos << coluna_texto_fixo(modelo, colunas[i]);
        const QString titulo = modelo.headerData(colunas[i], Qt::Horizontal, Qt::DisplayRole).toString();
        const int px = i < larguras.size() ? larguras[i] : 0;
        const double largura = px > 0 ? std::max(2.0, (px - 5) / 7.0) : std::max<qsizetype>(8, titulo.size() + 2);
        worksheet_set_column(folha, lxw_col_t(i), lxw_col_t(i), largura, nullptr);
        worksheet_write_string(folha, 0, lxw_col_t(i), titulo.toUtf8().constData(), negrito);
    }
    worksheet_freeze_panes(folha, 1, 0);

    // One format object per number format: the workbook keeps them all.
    QHash<QString, lxw_format*> formatos;
    const auto formato = [&](const QString& f) {
        lxw_format*& fmt = formatos[f];
        if (!fmt) {
            fmt = workbook_add_format(livro);
            format_set_num_format(fmt, f.toUtf8().constData());
        }
        return fmt;
    };

    lxw_error erro = LXW_NO_ERROR;
    for (int r = 0; erro == LXW_NO_ERROR; ++r) {
        while (r >= modelo.rowCount() && modelo.canFetchMore({}))
            modelo.fetchMore({});
        if (r >= modelo.rowCount())
            break;
        if (r + 1 >= LXW_ROW_MAX) {
            // More rows than a sheet holds: refused rather than cut short.
            workbook_close(livro);
            QFile::remove(temporario);
            throw ErroArquivo(QStringLiteral("A planilha do Excel comporta no máximo %1 linhas; exporte em CSV !")
                                  .arg(LXW_ROW_MAX - 1));
        }
        if (progresso && r % 5000 == 0)
            progresso(r, modelo.rowCount());
        for (int i = 0; i < colunas.size() && erro == LXW_NO_ERROR; ++i) {
            const QString t =
                texto_para_arquivo(modelo.data(modelo.index(r, colunas[i]), Qt::DisplayRole).toString(), fixos[i]);
            if (t.isEmpty())
                continue;
            const CelulaPlanilha c = celula_de_texto(t, conteudos[i]);
            const lxw_row_t linha = lxw_row_t(r + 1);
            if (c.tipo == TipoCelula::Texto)
                // A cell holds at most 32,767 characters.
                erro = worksheet_write_string(folha, linha, lxw_col_t(i), c.texto.left(32767).toUtf8().constData(),
                                              nullptr);
            else
                erro = worksheet_write_number(folha, linha, lxw_col_t(i), c.numero, formato(c.formato));
        }
    }
    const lxw_error fecha = workbook_close(livro);
    if (erro != LXW_NO_ERROR || fecha != LXW_NO_ERROR) {
        QFile::remove(temporario);
        throw falha();
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        throw falha();
    }
}

#include "services/le_planilha.h"

#include "services/texto_1252.h"
#include "comum/erros.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace
{
const QDate dia_zero(1899, 12, 30);

[[noreturn]] void nao_e_planilha(const QString& arquivo)
{
    throw ErroArquivo(QStringLiteral("O arquivo %1 não é uma planilha do Excel (.xlsx) !").arg(arquivo));
}

// The open workbook package.
class Pacote
{
public:
    explicit Pacote(const QString& arquivo) : arquivo_(arquivo)
    {
        int erro = 0;
        zip_ = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
        if (!zip_) {
            if (!QFile::exists(arquivo))
                throw ErroArquivo(QStringLiteral("O arquivo %1 não foi encontrado !").arg(arquivo));
            nao_e_planilha(arquivo);
        }
    }
    ~Pacote() { zip_discard(zip_); }
    Pacote(const Pacote&) = delete;
    Pacote& operator=(const Pacote&) = delete;

    bool tem(const QString& nome) const { return zip_name_locate(zip_, nome.toUtf8().constData(), 0) >= 0; }

    // The unpacked part, read in pieces with a cap of its own: the sizes the
    // package declares are not trusted.
    QByteArray parte(const QString& nome) const
    {
        zip_file_t* f = zip_fopen(zip_, nome.toUtf8().constData(), 0);
        if (!f)
            nao_e_planilha(arquivo_);
        QByteArray dados;
        char bloco[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f, bloco, sizeof bloco);
            if (n < 0) {
                zip_fclose(f);
                nao_e_planilha(arquivo_);
            }
            if (n == 0)
                break;
            if (dados.size() + n > limite_parte_xlsx) {
                zip_fclose(f);
                throw ErroArquivo(
                    QStringLiteral("O arquivo %1 é grande demais ao ser descompactado; não foi lido !").arg(arquivo_));
            }
            dados.append(bloco, int(n));
        }
        zip_fclose(f);
        return dados;
    }

private:
    QString arquivo_;
    zip_t* zip_ = nullptr;
};

struct Folha {
    QString nome;
    QString parte;
};

QString caminho_relativo(const QString& alvo)
{
    if (alvo.startsWith(QLatin1Char('/')))
        return alvo.mid(1);
    return QStringLiteral("xl/") + alvo;
}

QList<Folha> le_folhas(const Pacote& p, const QString& arquivo)
{
    if (!p.tem(QStringLiteral("xl/workbook.xml")))
        nao_e_planilha(arquivo);
    QHash<QString, QString> alvos;
    if (p.tem(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader x(p.parte(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
                alvos.insert(x.attributes().value(QLatin1String("Id")).toString(),
                             x.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QList<Folha> folhas;
    QXmlStreamReader x(p.parte(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
            QString id;
            for (const auto& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            const QString alvo = alvos.value(id);
            folhas << Folha{x.attributes().value(QLatin1String("name")).toString(),
                            alvo.isEmpty() ? QStringLiteral("xl/worksheets/sheet%1.xml").arg(folhas.size() + 1)
                                           : caminho_relativo(alvo)};
        }
    }
    if (x.hasError() || folhas.isEmpty())
        nao_e_planilha(arquivo);
    return folhas;
}

// The text of an <si> or <is> element: its <t> pieces, phonetic runs left out.
QString texto_rico(QXmlStreamReader& x, const QString& fim)
{
    QString texto;
    int fonetico = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++fonetico;
            else if (x.name() == QLatin1String("t") && !fonetico)
                texto += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --fonetico;
            else if (x.name() == fim)
                break;
        }
    }
    return texto;
}

QStringList le_textos(const Pacote& p)
{
    QStringList textos;
    if (!p.tem(QStringLiteral("xl/sharedStrings.xml")))
        return textos;
    QXmlStreamReader x(p.parte(QStringLiteral("xl/sharedStrings.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            textos << texto_rico(x, QStringLiteral("si"));
    }
    return textos;
}

// Whether a number format shows a date or time: the built-in ones and any
// of the workbook's own whose code has date or time letters outside quotes.
enum class Forma { Numero, Data, DataHora, Hora };

Forma forma_codigo(const QString& codigo)
{
    QString limpo;
    bool aspas = false, colchete = false;
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        if (c == QLatin1Char('"')) aspas = !aspas;
        else if (!aspas && c == QLatin1Char('[')) colchete = true;
        else if (!aspas && c == QLatin1Char(']')) colchete = false;
        else if (!aspas && c == QLatin1Char('\\')) ++i;
        else if (!aspas && !colchete) limpo += c.toLower();
    }
    const bool data = limpo.contains(QLatin1Char('d')) || limpo.contains(QLatin1Char('y'));
    const bool hora = limpo.contains(QLatin1Char('h')) || limpo.contains(QLatin1Char('s'));
    if (data && hora) return Forma::DataHora;
    if (data) return Forma::Data;
    if (hora) return Forma::Hora;
    return Forma::Numero;
}

QList<Forma> le_estilos(const Pacote& p)
{
    QList<Forma> formas;
    if (!p.tem(QStringLiteral("xl/styles.xml")))
        return formas;
    QHash<int, Forma> proprios;
    QXmlStreamReader x(p.parte(QStringLiteral("xl/styles.xml")));
    bool em_xfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                proprios.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                forma_codigo(x.attributes().value(QLatin1String("formatCode")).toString()));
            else if (x.name() == QLatin1String("cellXfs"))
                em_xfs = true;
            else if (em_xfs && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                Forma f = Forma::Numero;
                if (proprios.contains(id)) f = proprios.value(id);
                else if ((id >= 14 && id <= 17) || id == 27 || id == 30 || id == 36 || id == 50 || id == 57) f = Forma::Data;
                else if (id == 22) f = Forma::DataHora;
                else if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) f = Forma::Hora;
                formas << f;
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            em_xfs = false;
        }
    }
    return formas;
}

// "AB12" → column 27 (0-based); -1 when the reference has no letters.
int coluna_de(QStringView ref)
{
    int c = 0, n = 0;
    for (QChar ch : ref) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        if (++n > 3)
            return -1;
    }
    return n ? c - 1 : -1;
}

QVariant valor_numero(double v, Forma f)
{
    switch (f) {
    case Forma::Numero: return v;
    case Forma::Data: return dia_zero.addDays(qint64(std::floor(v)));
    case Forma::DataHora:
    case Forma::Hora: {
        const qint64 ms = qint64(std::llround(v * 86400000.0));
        const QDateTime dt(dia_zero.addDays(ms / 86400000), QTime(0, 0).addMSecs(int(ms % 86400000)));
        if (f == Forma::Hora)
            return dt.time();
        return dt;
    }
    }
    return v;
}
} // namespace

QStringList folhas_xlsx(const QString& arquivo)
{
    Pacote p(arquivo);
    QStringList nomes;
    for (const Folha& f : le_folhas(p, arquivo))
        nomes << f.nome;
    return nomes;
}

QList<LinhaPlanilha> le_xlsx(const QString& arquivo, int indice_folha, int max_linhas)
{
    Pacote p(arquivo);
    const QList<Folha> folhas = le_folhas(p, arquivo);
    if (indice_folha < 0 || indice_folha >= folhas.size())
        throw ErroArquivo(QStringLiteral("A planilha não tem a folha %1 !").arg(indice_folha + 1));
    const QStringList textos = le_textos(p);
    const QList<Forma> formas = le_estilos(p);
    const QByteArray xml = p.parte(folhas[indice_folha].parte);

    QList<LinhaPlanilha> linhas;
    QXmlStreamReader x(xml);
    int linha_atual = -1;
    int proxima_coluna = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            linha_atual = r > 0 ? r - 1 : linha_atual + 1;
            if (max_linhas >= 0 && linha_atual >= max_linhas)
                break;
            if (linha_atual > 1048576)
                nao_e_planilha(arquivo);
            while (linhas.size() <= linha_atual)
                linhas.append(LinhaPlanilha());
            proxima_coluna = 0;
        } else if (x.name() == QLatin1String("c") && linha_atual >= 0) {
            const auto at = x.attributes();
            int col = at.hasAttribute(QLatin1String("r")) ? coluna_de(at.value(QLatin1String("r"))) : proxima_coluna;
            if (col < 0)
                col = proxima_coluna;
            if (col > 16383)
                nao_e_planilha(arquivo);
            proxima_coluna = col + 1;
            const QString tipo = at.value(QLatin1String("t")).toString();
            const int estilo = at.value(QLatin1String("s")).toInt();
            QString bruto;
            QVariant valor;
            bool tem_inline = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v"))
                    bruto = x.readElementText();
                else if (x.name() == QLatin1String("is")) {
                    valor = texto_rico(x, QStringLiteral("is"));
                    tem_inline = true;
                } else if (x.name() == QLatin1String("f"))
                    x.skipCurrentElement();
            }
            if (!tem_inline) {
                if (tipo == QLatin1String("s")) {
                    bool ok = false;
                    const int i = bruto.toInt(&ok);
                    if (ok && i >= 0 && i < textos.size())
                        valor = textos[i];
                } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
                    if (!bruto.isEmpty())
                        valor = bruto;
                } else if (tipo == QLatin1String("b")) {
                    if (!bruto.isEmpty())
                        valor = bruto == QLatin1String("1") ? QStringLiteral("Sim") : QStringLiteral("Não");
                } else if (!bruto.isEmpty()) {
                    bool ok = false;
                    const double v = bruto.toDouble(&ok);
                    valor = ok ? valor_numero(v, estilo >= 0 && estilo < formas.size() ? formas[estilo] : Forma::Numero)
                               : QVariant(bruto);
                }
            }
            if (valor.isValid()) {
                LinhaPlanilha& l = linhas[linha_atual];
                while (l.size() <= col)
                    l.append(QVariant());
                l[col] = valor;
            }
        }
    }
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        nao_e_planilha(arquivo);
    if (max_linhas >= 0 && linhas.size() > max_linhas)
        linhas.resize(max_linhas);
    return linhas;
}

QList<LinhaPlanilha> le_csv(const QString& arquivo, int max_linhas)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1 !").arg(arquivo));
    if (f.size() > limite_parte_xlsx)
        throw ErroArquivo(QStringLiteral("O arquivo %1 é grande demais; não foi lido !").arg(arquivo));
    QByteArray bytes = f.readAll();
    if (bytes.contains('\0'))
        throw ErroArquivo(QStringLiteral("O arquivo %1 não é um arquivo de texto (CSV) !").arg(arquivo));
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    {
        const QString utf8 = QString::fromUtf8(bytes);
        texto = utf8.toUtf8() == bytes ? utf8 : de_1252(bytes);
    }
    // The separator: the most frequent of the candidates outside quotes on the first line.
    QChar sep = QLatin1Char(';');
    {
        int n_pv = 0, n_v = 0, n_tab = 0;
        bool aspas = false;
        for (QChar c : texto) {
            if (c == QLatin1Char('"')) aspas = !aspas;
            else if (!aspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) break;
            else if (!aspas && c == QLatin1Char(';')) ++n_pv;
            else if (!aspas && c == QLatin1Char(',')) ++n_v;
            else if (!aspas && c == QLatin1Char('\t')) ++n_tab;
        }
        if (n_tab > n_pv && n_tab > n_v) sep = QLatin1Char('\t');
        else if (n_v > n_pv) sep = QLatin1Char(',');
    }
    QList<LinhaPlanilha> linhas;
    LinhaPlanilha linha;
    QString campo;
    bool aspas = false, teve_campo = false;
    const auto fecha_campo = [&] {
        linha << (campo.isEmpty() ? QVariant() : QVariant(campo));
        campo.clear();
    };
    const auto fecha_linha = [&] {
        fecha_campo();
        // The system's own CSV ends every value with ";": the empty tail is not a column.
        while (!linha.isEmpty() && !linha.last().isValid())
            linha.removeLast();
        linhas << linha;
        linha.clear();
        teve_campo = false;
    };
    for (int i = 0; i < texto.size(); ++i) {
        if (max_linhas >= 0 && linhas.size() >= max_linhas)
            break;
        const QChar c = texto[i];
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) { campo += c; ++i; }
                else aspas = false;
            } else campo += c;
        } else if (c == QLatin1Char('"') && campo.isEmpty()) {
            aspas = true;
            teve_campo = true;
        } else if (c == sep) {
            fecha_campo();
            teve_campo = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n'))
                ++i;
            fecha_linha();
        } else {
            campo += c;
            teve_campo = true;
        }
    }
    if (teve_campo || !campo.isEmpty() || !linha.isEmpty())
        fecha_linha();
    return linhas;
}

QList<LinhaPlanilha> le_planilha(const QString& arquivo, int folha, int max_linhas)
{
    if (arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return le_xlsx(arquivo, folha, max_linhas);
    return le_csv(arquivo, max_linhas);
}

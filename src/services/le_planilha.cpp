/*
 * Reads a spreadsheet row by row from either an .xlsx workbook or a CSV text file, chosen by the
 * file's extension alone. For a workbook, Pacote opens the zip package and le_folhas maps sheet
 * names to their parts through the relationships. Textos loads the shared strings and le_estilos
 * the number formats, and then ParteXml streams the chosen sheet through a QXmlStreamReader a
 * block at a time, so each proxima call yields one row. For CSV, a first pass rejects binary bytes
 * and learns whether the text is UTF-8, then a small state machine splits the decoded text into
 * fields. Both readers place cells through Impl::poe, le_tudo gathers their rows into a list, and
 * every bound that is passed ends the read with ErroArquivo.
 */
#include "services/le_planilha.h"

#include "services/texto_1252.h"
#include "comum/erros.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Day serial 0 of a workbook: serial 1 is the day after it, and serial 1.5 is noon of that day.
const QDate dia_zero(1899, 12, 30);

// The bytes between two '<' of a workbook part: a cell of the largest text,
// every character written as a character reference, fits with room to spare.
// The XML reader holds a whole text or tag in memory before it hands it
// over, so this bounds what one token may cost.
constexpr qint64 limite_sem_marca = 1024 * 1024;
// Elements inside elements: a sheet needs six levels.
constexpr int limite_profundidade = 64;
// Sheets, relationships and cell styles of a workbook.
constexpr int limite_itens_parte = 65536;

// Formats the limits quoted in the messages with Brazilian digit grouping.
QLocale brasil() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

// Marked noreturn, so a call inside a switch case needs no break after it.
[[noreturn]] void nao_e_planilha(const QString& arquivo)
{
    throw ErroArquivo(QStringLiteral("O arquivo %1 não é uma planilha do Excel (.xlsx) !").arg(arquivo));
}

[[noreturn]] void grande_demais(const QString& arquivo)
{
    throw ErroArquivo(QStringLiteral("O arquivo %1 é grande demais ao ser descompactado; não foi lido !").arg(arquivo));
}

[[noreturn]] void celula_grande(const QString& arquivo)
{
    throw ErroArquivo(QStringLiteral("A planilha %1 tem um valor com mais de %2 caracteres, o limite de uma célula; "
                                     "não foi lida !")
                          .arg(arquivo)
                          .arg(brasil().toString(limite_texto_celula)));
}

[[noreturn]] void linhas_demais(const QString& arquivo)
{
    throw ErroArquivo(QStringLiteral("A planilha %1 passa de %2 linhas, o limite de uma planilha do Excel; "
                                     "não foi lida !")
                          .arg(arquivo)
                          .arg(brasil().toString(limite_linhas_planilha)));
}

// The open workbook package.
class Pacote
{
public:
    // libzip cannot tell a missing file from a damaged one in a way the messages use, so the
    // file's existence picks between the two messages.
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
    // Releases the archive without writing anything, which suits a package opened read-only.
    ~Pacote() { zip_discard(zip_); }
    // The destructor owns zip_, so a copy would release the same archive twice.
    Pacote(const Pacote&) = delete;
    Pacote& operator=(const Pacote&) = delete;

    // Looks the part up by its exact UTF-8 name; optional parts are checked here before ParteXml
    // opens them.
    bool tem(const QString& nome) const { return zip_name_locate(zip_, nome.toUtf8().constData(), 0) >= 0; }
    // The size the package declares for a part (for progress only: never trusted).
    qint64 tamanho_declarado(const QString& nome) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // An unknown size gives 0, which makes ParteXml::fracao report no progress rather than
        // divide by zero.
        if (zip_stat(zip_, nome.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(st.size);
    }
    zip_file_t* abre(const QString& nome) const
    {
        zip_file_t* f = zip_fopen(zip_, nome.toUtf8().constData(), 0);
        // A part that exists but cannot be opened means the package is unusable, so it is reported
        // as not being a workbook.
        if (!f)
            nao_e_planilha(arquivo_);
        return f;
    }
    const QString& arquivo() const { return arquivo_; }

private:
    QString arquivo_;
    zip_t* zip_ = nullptr;
};

// One XML part of the package, unpacked and parsed as it is read: the
// parser gets the bytes a block at a time, so no part is ever held whole.
// The package's declared sizes are not trusted: the bytes are counted.
class ParteXml
{
public:
    // If abre throws, f_ was never set and the destructor does not run, so no zip_fclose sees an
    // unopened handle.
    ParteXml(const Pacote& p, const QString& nome)
        : arquivo_(p.arquivo()), f_(p.abre(nome)), declarado_(p.tamanho_declarado(nome))
    {
    }
    ~ParteXml() { zip_fclose(f_); }
    ParteXml(const ParteXml&) = delete;
    ParteXml& operator=(const ParteXml&) = delete;

    // Callers read names and attributes straight from x, but must advance only through proximo so
    // the depth count and the feeding stay right.
    QXmlStreamReader x;

    // The next token; FALSE at the end of the part.
    bool proximo()
    {
        // When the reader has used up the bytes given so far it reports a premature end; the loop
        // then feeds the next block and asks again, until the part is really over.
        for (;;) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    if (fim_)
                        return false;  // a part cut short ends where it ends
                    alimenta();
                    continue;
                }
                nao_e_planilha(arquivo_);
            }
            switch (t) {
            case QXmlStreamReader::EndDocument: return false;
            // Entity declarations could expand a small part into a huge one, so any DTD ends the
            // read.
            case QXmlStreamReader::DTD: nao_e_planilha(arquivo_);  // no part of a workbook declares entities
            case QXmlStreamReader::StartElement:
                // profundidade_ counts open elements; texto, pula and texto_rico compare against
                // it to find the end of the current element.
                if (++profundidade_ > limite_profundidade)
                    nao_e_planilha(arquivo_);
                break;
            case QXmlStreamReader::EndElement: --profundidade_; break;
            default: break;
            }
            return true;
        }
    }

    // How much of the part was read, from 0 to 1 (by the declared size).
    double fracao() const { return declarado_ > 0 ? std::min(1.0, double(lidos_) / double(declarado_)) : 0.0; }

    bool inicio(QLatin1String nome) const { return x.isStartElement() && x.name() == nome; }
    bool fim(QLatin1String nome) const { return x.isEndElement() && x.name() == nome; }

    // The text of the current element up to its end, nested elements'
    // texts included; at most limite_texto_celula characters.
    QString texto()
    {
        QString r;
        // nivel is the depth counted with the current element open. For <v> at depth 5, a nested
        // end returns the count to 5 and continues, while </v> brings it to 4 and stops.
        const int nivel = profundidade_;
        while (proximo()) {
            if (x.isCharacters()) {
                // Checked before the append, so r never grows past the limit even for one token.
                if (r.size() + x.text().size() > limite_texto_celula)
                    celula_grande(arquivo_);
                r += x.text();
            } else if (x.isEndElement() && profundidade_ < nivel) {
                break;
            }
        }
        return r;
    }

    // Skips the current element to its end.
    void pula()
    {
        // Every token up to the element's own end is consumed, nested ones included, so the caller
        // continues after the skipped element.
        const int nivel = profundidade_;
        while (proximo())
            if (x.isEndElement() && profundidade_ < nivel)
                break;
    }

    // The text of an <si> or <is> element: its <t> pieces, phonetic runs
    // left out; at most limite_texto_celula characters.
    QString texto_rico()
    {
        // <r> runs are not matched, so the loop walks into them and still finds their <t> pieces;
        // <rPh> is skipped whole so its phonetic <t> text is left out.
        QString r;
        const int nivel = profundidade_;
        while (proximo()) {
            if (x.isEndElement() && profundidade_ < nivel)
                break;
            if (inicio(QLatin1String("rPh"))) {
                pula();
            } else if (inicio(QLatin1String("t"))) {
                const QString t = texto();
                if (r.size() + t.size() > limite_texto_celula)
                    celula_grande(arquivo_);
                r += t;
            }
        }
        return r;
    }

private:
    void alimenta()
    {
        // A 64 KiB block at a time keeps the decompressed bytes in memory bounded whatever the
        // part's real size.
        char bloco[65536];
        const zip_int64_t n = zip_fread(f_, bloco, sizeof bloco);
        if (n < 0)
            nao_e_planilha(arquivo_);
        if (n == 0) {
            // fim_ makes the next premature-end report finish the part instead of asking for more.
            fim_ = true;
            x.addData(QByteArray());
            return;
        }
        // The bytes actually decompressed are counted, so a package that understates a part's size
        // is still cut at limite_parte_xlsx.
        lidos_ += n;
        if (lidos_ > limite_parte_xlsx)
            grande_demais(arquivo_);
        // sem_marca_ carries over between blocks, so a run without '<' that spans several blocks
        // is still counted whole.
        for (zip_int64_t i = 0; i < n; ++i) {
            if (bloco[i] == '<')
                sem_marca_ = 0;
            else if (++sem_marca_ > limite_sem_marca)
                celula_grande(arquivo_);
        }
        // n is at most the block size, so the int cast cannot overflow.
        x.addData(QByteArray(bloco, int(n)));
    }

    QString arquivo_;
    zip_file_t* f_;
    qint64 declarado_ = 0;
    qint64 lidos_ = 0;
    qint64 sem_marca_ = 0;
    int profundidade_ = 0;
    bool fim_ = false;
};

// nome is the sheet's name as shown in the workbook; parte is the path of its XML part inside the
// package.
struct Folha {
    QString nome;
    QString parte;
};

// Relationship targets are relative to the xl/ folder unless they start with '/':
// "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both give "xl/worksheets/sheet2.xml".
QString caminho_relativo(const QString& alvo)
{
    if (alvo.startsWith(QLatin1Char('/')))
        return alvo.mid(1);
    return QStringLiteral("xl/") + alvo;
}

// The relationships part is optional; without it every sheet falls back to the conventional part
// name below.
QList<Folha> le_folhas(const Pacote& p)
{
    if (!p.tem(QStringLiteral("xl/workbook.xml")))
        nao_e_planilha(p.arquivo());
    QHash<QString, QString> alvos;
    if (p.tem(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        ParteXml r(p, QStringLiteral("xl/_rels/workbook.xml.rels"));
        while (r.proximo())
            if (r.inicio(QLatin1String("Relationship"))) {
                if (alvos.size() >= limite_itens_parte)
                    nao_e_planilha(p.arquivo());
                alvos.insert(r.x.attributes().value(QLatin1String("Id")).toString(),
                             r.x.attributes().value(QLatin1String("Target")).toString());
            }
    }
    QList<Folha> folhas;
    ParteXml w(p, QStringLiteral("xl/workbook.xml"));
    while (w.proximo()) {
        if (w.inicio(QLatin1String("sheet"))) {
            if (folhas.size() >= limite_itens_parte)
                nao_e_planilha(p.arquivo());
            QString id;
            // The sheet's relationship id is a namespaced attribute, and name() returns only the
            // local name, so it is matched as "id" in a loop.
            for (const auto& a : w.x.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            const QString alvo = alvos.value(id);
            // When no relationship matches, the part is guessed from the sheet's position: the
            // third <sheet> gives xl/worksheets/sheet3.xml.
            folhas << Folha{w.x.attributes().value(QLatin1String("name")).toString(),
                            alvo.isEmpty() ? QStringLiteral("xl/worksheets/sheet%1.xml").arg(folhas.size() + 1)
                                           : caminho_relativo(alvo)};
        }
    }
    // A workbook without sheets has nothing to read, so it is treated as not being one.
    if (folhas.isEmpty())
        nao_e_planilha(p.arquivo());
    return folhas;
}

// The shared texts, held compactly: their characters in blocks of a fixed
// size (no block is ever copied to grow) and where each text lies.
class Textos
{
public:
    // Each <si> is appended in order, so the index a cell stores in its <v> is the position in
    // this list.
    void le(const Pacote& p)
    {
        if (!p.tem(QStringLiteral("xl/sharedStrings.xml")))
            return;
        ParteXml x(p, QStringLiteral("xl/sharedStrings.xml"));
        while (x.proximo())
            if (x.inicio(QLatin1String("si")))
                acrescenta(x.texto_rico(), p.arquivo());
    }
    qsizetype tamanho() const { return qsizetype(posicoes_.size()); }
    // The caller keeps i in range; valor_celula checks it against tamanho first.
    QString operator[](qsizetype i) const
    {
        const Posicao& q = posicoes_[size_t(i)];
        return blocos_[q.bloco].mid(q.inicio, q.tamanho);
    }

private:
    // Blocks are reserved at this size up front, so appending never moves the characters already
    // stored.
    static constexpr qsizetype tamanho_bloco = 1024 * 1024;
    struct Posicao {
        quint32 bloco, inicio, tamanho;
    };

    void acrescenta(const QString& t, const QString& arquivo)
    {
        // The totals are checked before the text is stored, so a workbook past either limit fails
        // at the first text too many.
        caracteres_ += t.size();
        if (caracteres_ > limite_caracteres_textos || tamanho() >= limite_quantidade_textos)
            throw ErroArquivo(QStringLiteral("A planilha %1 tem textos demais (o limite é de %2 textos e %3 "
                                             "caracteres); não foi lida !")
                                  .arg(arquivo)
                                  .arg(brasil().toString(limite_quantidade_textos))
                                  .arg(brasil().toString(limite_caracteres_textos)));
        // For example, a block holding 1,048,000 characters cannot take a text of 1,000, so a new
        // block starts; a text longer than a block gets a block of its own that grows past the
        // reserve.
        if (blocos_.isEmpty() || blocos_.last().size() + t.size() > tamanho_bloco) {
            blocos_.append(QString());
            blocos_.last().reserve(tamanho_bloco);
        }
        QString& b = blocos_.last();
        // Each Posicao names its block, the offset in it and the length, so operator[] slices the
        // text back out.
        posicoes_.push_back(Posicao{quint32(blocos_.size() - 1), quint32(b.size()), quint32(t.size())});
        b += t;
    }

    QList<QString> blocos_;
    std::vector<Posicao> posicoes_;
    qint64 caracteres_ = 0;
};

// Whether a number format shows a date or time: the built-in ones and any
// of the workbook's own whose code has date or time letters outside quotes.
enum class Forma { Numero, Data, DataHora, Hora };

// Quoted literals, bracketed sections and the character after a backslash are dropped before
// looking for letters. "dd/mm/yyyy hh:mm" gives DataHora and "0.00" gives Numero; 'm' alone is not
// counted because it means month or minute.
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

// The index of an <xf> inside <cellXfs> is the style number a cell's s attribute gives, so the
// list keeps their order; em_xfs keeps out the <xf> entries of other lists.
QList<Forma> le_estilos(const Pacote& p)
{
    QList<Forma> formas;
    if (!p.tem(QStringLiteral("xl/styles.xml")))
        return formas;
    QHash<int, Forma> proprios;
    ParteXml x(p, QStringLiteral("xl/styles.xml"));
    bool em_xfs = false;
    while (x.proximo()) {
        if (x.x.isStartElement()) {
            if (x.x.name() == QLatin1String("numFmt")) {
                // Past the item limit further formats are ignored rather than refused; a cell
                // whose style has no entry is read as a plain number.
                if (proprios.size() < limite_itens_parte)
                    proprios.insert(x.x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                    forma_codigo(x.x.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (x.x.name() == QLatin1String("cellXfs")) {
                em_xfs = true;
            } else if (em_xfs && x.x.name() == QLatin1String("xf") && formas.size() < limite_itens_parte) {
                const int id = x.x.attributes().value(QLatin1String("numFmtId")).toInt();
                Forma f = Forma::Numero;
                // A workbook's own format overrides the built-in meaning of the same id; the ids
                // tested after it are the built-in ones this code reads as date, date-time or
                // time.
                if (proprios.contains(id)) f = proprios.value(id);
                else if ((id >= 14 && id <= 17) || id == 27 || id == 30 || id == 36 || id == 50 || id == 57) f = Forma::Data;
                else if (id == 22) f = Forma::DataHora;
                else if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) f = Forma::Hora;
                formas << f;
            }
        } else if (x.fim(QLatin1String("cellXfs"))) {
            em_xfs = false;
        }
    }
    return formas;
}

// "AB12" → column 27 (0-based); -1 when the reference has no letters.
int coluna_de(QStringView ref)
{
    // Base 26 with no zero digit: for "AB12", A gives 1, then B gives 1*26+2 = 28, the '1' stops
    // the loop, and 28-1 = 27. A fourth letter gives -1, and so does any lowercase letter.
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
    // A date beyond any calendar a sheet shows is kept as the number it is.
    if (f != Forma::Numero && (!std::isfinite(v) || std::fabs(v) > 3e6))
        return v;
    switch (f) {
    case Forma::Numero: return v;
    // floor drops the time of day, so 45.9 and 45.1 both give the day 45 days after dia_zero.
    case Forma::Data: return dia_zero.addDays(qint64(std::floor(v)));
    case Forma::DataHora:
    case Forma::Hora: {
        // The time is rounded to the millisecond: 1.5 gives 129,600,000 ms, which is one day plus
        // 43,200,000 ms, noon of the day after dia_zero.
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

// ---------------------------------------------------------------------------
// The two kinds of file behind the reader.

struct LeitorPlanilha::Impl {
    // File name used in the error messages.
    QString arquivo;
    // Cells at or past this column are left out by poe; LeitorPlanilha::limita_colunas lowers it.
    int limite_colunas = limite_colunas_planilha;
    // Once set it stays set for the rest of the read, while deixadas_linha is cleared by each
    // reader at the start of every row.
    bool deixadas = false;        // in any row so far
    bool deixadas_linha = false;  // in the row last returned
    virtual ~Impl() = default;
    virtual bool proxima(LinhaPlanilha& linha, int& numero) = 0;
    virtual double fracao() const = 0;

    // Puts a cell's value in the row, or leaves it out beyond the limit.
    void poe(LinhaPlanilha& linha, int coluna, const QVariant& valor)
    {
        // Empty cells store nothing, so a row is only as long as its last cell with a value.
        if (!valor.isValid())
            return;
        if (coluna >= limite_colunas) {
            // Only a non-blank value beyond the limit counts as left out; blank ones are dropped
            // quietly.
            if (!valor.toString().trimmed().isEmpty())
                deixadas = deixadas_linha = true;
            return;
        }
        // Padding with invalid values keeps each column's index equal to its position in the row:
        // column 3 in an empty row makes four entries, the first three invalid.
        while (linha.size() <= coluna)
            linha.append(QVariant());
        linha[coluna] = valor;
    }
};

namespace
{
class LeitorXlsx final : public LeitorPlanilha::Impl
{
public:
    // p_ is a member opened before this body runs; the texts and styles are loaded before the
    // sheet part is opened, so every cell proxima reads can already be resolved.
    LeitorXlsx(const QString& arquivo, int indice_folha) : p_(arquivo)
    {
        this->arquivo = arquivo;
        const QList<Folha> folhas = le_folhas(p_);
        // indice_folha counts from 0, while the message shows it counted from 1.
        if (indice_folha < 0 || indice_folha >= folhas.size())
            throw ErroArquivo(QStringLiteral("A planilha não tem a folha %1 !").arg(indice_folha + 1));
        textos_.le(p_);
        formas_ = le_estilos(p_);
        folha_ = std::make_unique<ParteXml>(p_, folhas[indice_folha].parte);
    }

    bool proxima(LinhaPlanilha& linha, int& numero) override
    {
        ParteXml& x = *folha_;
        while (x.proximo()) {
            if (!x.inicio(QLatin1String("row")))
                continue;
            bool ok = false;
            // Rows name their own number; a missing or invalid r continues from the last one, so
            // r=1, r=5 and then a row without r give 1, 5 and 6.
            const qint64 r = x.x.attributes().value(QLatin1String("r")).toLongLong(&ok);
            const qint64 n = ok && r > 0 ? r : qint64(ultima_) + 1;
            if (n > limite_linhas_planilha)
                linhas_demais(arquivo);
            ultima_ = int(n);
            numero = ultima_;
            linha.clear();
            deixadas_linha = false;
            le_celulas(x, linha);
            return true;
        }
        return false;
    }

    double fracao() const override { return folha_->fracao(); }

private:
    void le_celulas(ParteXml& x, LinhaPlanilha& linha)
    {
        // A cell without a usable reference takes the column after the previous cell.
        int proxima_coluna = 0;
        while (x.proximo()) {
            if (x.fim(QLatin1String("row")))
                return;
            if (!x.x.isStartElement())
                continue;
            if (x.x.name() != QLatin1String("c")) {
                x.pula();
                continue;
            }
            const auto at = x.x.attributes();
            int col = at.hasAttribute(QLatin1String("r")) ? coluna_de(at.value(QLatin1String("r"))) : proxima_coluna;
            if (col < 0)
                col = proxima_coluna;
            // A column past the format's own maximum cannot come from a real workbook and ends the
            // read, unlike the caller's limit, which only leaves cells out.
            if (col >= limite_colunas_planilha)
                nao_e_planilha(arquivo);
            proxima_coluna = col + 1;
            const QString tipo = at.value(QLatin1String("t")).toString();
            const int estilo = at.value(QLatin1String("s")).toInt();
            QString bruto;
            QVariant valor;
            bool tem_inline = false;
            // Reads the cell's children up to </c>: <v> holds the raw value, <is> an inline rich
            // text.
            while (x.proximo()) {
                if (x.fim(QLatin1String("c")))
                    break;
                if (!x.x.isStartElement())
                    continue;
                if (x.x.name() == QLatin1String("v")) {
                    bruto = x.texto();
                } else if (x.x.name() == QLatin1String("is")) {
                    valor = x.texto_rico();
                    tem_inline = true;
                } else {
                    x.pula();  // the formula, and anything else a cell may carry
                }
            }
            // An inline string is already the final value; otherwise the raw <v> text is read by
            // the cell's type.
            if (!tem_inline)
                valor = valor_celula(tipo, estilo, bruto);
            poe(linha, col, valor);
        }
    }

    QVariant valor_celula(const QString& tipo, int estilo, const QString& bruto) const
    {
        // A shared-string index outside the loaded list gives an empty cell rather than an error.
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            const qsizetype i = bruto.toLongLong(&ok);
            if (ok && i >= 0 && i < textos_.tamanho())
                return textos_[i];
            return {};
        }
        if (tipo == QLatin1String("str") || tipo == QLatin1String("e") || tipo == QLatin1String("inlineStr"))
            return bruto.isEmpty() ? QVariant() : QVariant(bruto);
        // Booleans come out as the Portuguese words the rest of the program shows.
        if (tipo == QLatin1String("b"))
            return bruto.isEmpty() ? QVariant()
                                   : QVariant(bruto == QLatin1String("1") ? QStringLiteral("Sim") : QStringLiteral("Não"));
        if (bruto.isEmpty())
            return {};
        // A missing s attribute reads as style 0; text that does not parse as a number is kept as
        // text.
        bool ok = false;
        const double v = bruto.toDouble(&ok);
        return ok ? valor_numero(v, estilo >= 0 && estilo < formas_.size() ? formas_[estilo] : Forma::Numero)
                  : QVariant(bruto);
    }

    // p_ is declared before folha_, so it is destroyed after it and the sheet part is closed
    // before the package.
    Pacote p_;
    Textos textos_;
    QList<Forma> formas_;
    std::unique_ptr<ParteXml> folha_;
    // Number of the last row returned, the base for rows that do not name their own.
    int ultima_ = 0;
};

// A CSV file, decoded and split as it is read.
class LeitorCsv final : public LeitorPlanilha::Impl
{
public:
    // Whole-file size check from the file system, before any byte is read.
    explicit LeitorCsv(const QString& arquivo) : f_(arquivo)
    {
        this->arquivo = arquivo;
        if (!f_.open(QIODevice::ReadOnly))
            throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1 !").arg(arquivo));
        if (f_.size() > limite_parte_xlsx)
            throw ErroArquivo(QStringLiteral("O arquivo %1 é grande demais; não foi lido !").arg(arquivo));
        // A first pass over the bytes: text only, and which code page.
        QStringDecoder utf8(QStringDecoder::Utf8);
        bool primeiro = true;
        while (!f_.atEnd()) {
            // Zero bytes mark a binary file; a BOM is stripped from the first block only, and bom_
            // remembers its length.
            QByteArray b = f_.read(1024 * 1024);
            if (b.isEmpty())
                break;
            if (b.contains('\0'))
                throw ErroArquivo(QStringLiteral("O arquivo %1 não é um arquivo de texto (CSV) !").arg(arquivo));
            if (primeiro && b.startsWith("\xEF\xBB\xBF")) {
                b.remove(0, 3);
                bom_ = 3;
            }
            primeiro = false;
            // Decoding every block into the same stateful decoder lets a character split across
            // two blocks decode correctly; only whether an error occurred is kept.
            const QString decodificado = utf8.decode(b);  // the decoder converts only when its result is taken
            Q_UNUSED(decodificado);
        }
        // Text that is not valid UTF-8 is read through de_1252 instead.
        utf8_ = !utf8.hasError();
        // The second pass starts past the BOM with a fresh decoder, since the first one's state
        // belongs to the end of the file.
        f_.seek(bom_);
        decodificador_ = QStringDecoder(QStringDecoder::Utf8);
        // peek leaves the file position where the seek put it.
        separador_ = acha_separador();
    }

    bool proxima(LinhaPlanilha& linha, int& numero) override
    {
        if (terminou_)
            return false;
        linha_.clear();
        deixadas_linha = false;
        coluna_ = 0;
        for (;;) {
            if (pos_ >= texto_.size()) {
                if (!carrega()) {
                    // The end of the file closes what was open.
                    terminou_ = true;
                    // A quote still open at the end of the file is closed, and a last line without
                    // a newline is still delivered.
                    if (estado_ == Estado::Aspa)
                        estado_ = Estado::Fora;
                    if (teve_campo_ || !campo_.isEmpty() || !linha_.isEmpty())
                        return entrega(linha, numero);
                    return false;
                }
                continue;
            }
            const QChar c = texto_[pos_++];
            if (consome(c))
                return entrega(linha, numero);
        }
    }

    // Progress is the file position against its size, so it counts bytes read ahead of the rows
    // returned.
    double fracao() const override
    {
        return f_.size() > 0 ? std::min(1.0, double(f_.pos()) / double(f_.size())) : 1.0;
    }

private:
    // Fora is outside quotes, Dentro inside a quoted part, and Aspa just after a quote inside one,
    // where a second quote is a literal quote and anything else ends the quoted part.
    enum class Estado { Fora, Dentro, Aspa };

    // One character; TRUE when it ends a line.
    bool consome(QChar c)
    {
        switch (estado_) {
        case Estado::Dentro:
            if (c == QLatin1Char('"'))
                estado_ = Estado::Aspa;
            else
                acrescenta(c);
            return false;
        case Estado::Aspa:
            if (c == QLatin1Char('"')) {
                acrescenta(c);  // a doubled quote
                estado_ = Estado::Dentro;
                return false;
            }
            // The character after the closing quote is handled as if outside quotes, so "ab";
            // closes the field on the separator.
            estado_ = Estado::Fora;
            break;
        case Estado::Fora: break;
        }
        // After a CR that ended a line, an LF right after it belongs to the same line break and is
        // skipped.
        if (cr_) {
            cr_ = false;
            if (c == QLatin1Char('\n'))
                return false;
        }
        // A quote opens quoting only at the start of a field; in the middle of one, as in a"b, it
        // is kept as a literal character.
        if (c == QLatin1Char('"') && campo_.isEmpty()) {
            estado_ = Estado::Dentro;
            teve_campo_ = true;
        } else if (c == separador_) {
            fecha_campo();
            teve_campo_ = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            cr_ = c == QLatin1Char('\r');
            return true;
        } else {
            acrescenta(c);
            teve_campo_ = true;
        }
        return false;
    }

    void acrescenta(QChar c)
    {
        // The message's line number is the record being read, counted from 1.
        if (campo_.size() >= limite_texto_celula)
            throw ErroArquivo(QStringLiteral("A linha %1 do arquivo %2 tem um valor com mais de %3 caracteres; "
                                             "o arquivo não foi lido !")
                                  .arg(linhas_ + 1)
                                  .arg(arquivo)
                                  .arg(brasil().toString(limite_texto_celula)));
        campo_ += c;
    }

    void fecha_campo()
    {
        // An empty field becomes an invalid value, which poe does not store.
        poe(linha_, coluna_++, campo_.isEmpty() ? QVariant() : QVariant(campo_));
        campo_.clear();
    }

    bool entrega(LinhaPlanilha& linha, int& numero)
    {
        fecha_campo();
        // The system's own CSV ends every value with ";": the empty tail is not a column.
        while (!linha_.isEmpty() && !linha_.last().isValid())
            linha_.removeLast();
        // linhas_ counts records, so a line break inside quotes does not add a row.
        if (++linhas_ > limite_linhas_planilha)
            linhas_demais(arquivo);
        teve_campo_ = false;
        numero = linhas_;
        linha = linha_;
        return true;
    }

    // The next piece of decoded text; FALSE at the end of the file.
    bool carrega()
    {
        // The UTF-8 decoder keeps a character split across two reads and finishes it on the next
        // one.
        const QByteArray b = f_.read(256 * 1024);
        if (b.isEmpty())
            return false;
        texto_ = utf8_ ? decodificador_.decode(b) : de_1252(b);
        pos_ = 0;
        return true;
    }

    // The separator: the most frequent of the candidates outside quotes on
    // the first line (looked for in the first megabyte only).
    QChar acha_separador()
    {
        const QByteArray inicio = f_.peek(1024 * 1024);
        const QString texto = utf8_ ? QString::fromUtf8(inicio) : de_1252(inicio);
        int n_pv = 0, n_v = 0, n_tab = 0;
        bool aspas = false;
        for (QChar c : texto) {
            if (c == QLatin1Char('"')) aspas = !aspas;
            else if (!aspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) break;
            else if (!aspas && c == QLatin1Char(';')) ++n_pv;
            else if (!aspas && c == QLatin1Char(',')) ++n_v;
            else if (!aspas && c == QLatin1Char('\t')) ++n_tab;
        }
        if (n_tab > n_pv && n_tab > n_v) return QLatin1Char('\t');
        if (n_v > n_pv) return QLatin1Char(',');
        return QLatin1Char(';');
    }

    QFile f_;
    // Length of the BOM skipped at the start, 0 or 3.
    qint64 bom_ = 0;
    bool utf8_ = true;
    QStringDecoder decodificador_;
    QChar separador_;
    // The decoded piece being split, and pos_ the next character to read from it.
    QString texto_;
    qsizetype pos_ = 0;
    Estado estado_ = Estado::Fora;
    // teve_campo_ records that the current record has started, so a lone separator or a pair of
    // quotes still delivers a row.
    bool cr_ = false, teve_campo_ = false, terminou_ = false;
    QString campo_;
    LinhaPlanilha linha_;
    int coluna_ = 0;
    int linhas_ = 0;
};

// Only the extension decides: any other name, whatever its content, is read as CSV.
bool e_xlsx(const QString& arquivo) { return arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive); }
} // namespace

LeitorPlanilha::LeitorPlanilha(const QString& arquivo, int folha)
{
    // The sheet index is used only for workbooks.
    if (e_xlsx(arquivo))
        d_ = std::make_unique<LeitorXlsx>(arquivo, folha);
    else
        d_ = std::make_unique<LeitorCsv>(arquivo);
}

LeitorPlanilha::~LeitorPlanilha() = default;

// Kept between 0 and the format's maximum; 0 leaves out every cell and flags every non-blank one.
void LeitorPlanilha::limita_colunas(int colunas) { d_->limite_colunas = std::clamp(colunas, 0, limite_colunas_planilha); }

bool LeitorPlanilha::colunas_deixadas() const { return d_->deixadas; }

bool LeitorPlanilha::linha_com_colunas_deixadas() const { return d_->deixadas_linha; }

bool LeitorPlanilha::proxima(LinhaPlanilha& linha, int& numero) { return d_->proxima(linha, numero); }

// Progress in thousandths, from 0 to 1000.
int LeitorPlanilha::milesimos() const { return int(d_->fracao() * 1000); }

// Names are in the workbook's sheet order, the same order the sheet index counts.
QStringList folhas_xlsx(const QString& arquivo)
{
    Pacote p(arquivo);
    QStringList nomes;
    for (const Folha& f : le_folhas(p))
        nomes << f.nome;
    return nomes;
}

namespace
{
// Every row up to max_linhas, rows missing from a workbook as empty ones.
QList<LinhaPlanilha> le_tudo(LeitorPlanilha::Impl& leitor, int max_linhas)
{
    // A negative max_linhas reads every row; otherwise reading stops at the first row numbered
    // beyond it.
    QList<LinhaPlanilha> linhas;
    LinhaPlanilha linha;
    int numero = 0;
    while (leitor.proxima(linha, numero)) {
        if (max_linhas >= 0 && numero > max_linhas)
            break;
        // Rows missing from the file become empty ones: after row 1, a row 4 adds two empty rows
        // and then row 4, at index 3.
        while (linhas.size() < numero - 1)
            linhas.append(LinhaPlanilha());
        if (linhas.size() == numero - 1)
            linhas.append(linha);
        else
            linhas[numero - 1] = linha;  // a row the file gave again: the later one
    }
    return linhas;
}
} // namespace

// The reader is built directly, so its column limit stays the format's maximum.
QList<LinhaPlanilha> le_xlsx(const QString& arquivo, int folha, int max_linhas)
{
    LeitorXlsx leitor(arquivo, folha);
    return le_tudo(leitor, max_linhas);
}

QList<LinhaPlanilha> le_csv(const QString& arquivo, int max_linhas)
{
    LeitorCsv leitor(arquivo);
    return le_tudo(leitor, max_linhas);
}

// Picks the reader by the same extension test as the LeitorPlanilha constructor.
QList<LinhaPlanilha> le_planilha(const QString& arquivo, int folha, int max_linhas)
{
    if (e_xlsx(arquivo))
        return le_xlsx(arquivo, folha, max_linhas);
    return le_csv(arquivo, max_linhas);
}

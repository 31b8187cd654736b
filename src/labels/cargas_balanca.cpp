// The load files of the nine scale models (see balancas.h). Every record is
// built field by field in Windows-1252 bytes: numbers with zeros (or blanks,
// where the model asks for them) on the left, texts with blanks on the right
// and cut at the field's width, each line ending in CR LF, the last one too.
// A number is never cut: an item whose code, price or validity a field cannot
// hold, or a list longer than a model's sequence field counts, is refused
// with a message naming each product before any file is built.
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "labels/balancas.h"
#include "services/texto_1252.h"

#include <QLocale>
#include <cmath>

namespace {

enum Modelo { filizola, toledo, urano, urano_s, toledo_mgv5, toledo_mgv6, urano_urf32, ramuza, toledo_mgv5_ver1 };

// --- fields --------------------------------------------------------------

// The text in the code page, control characters turned into blanks (a CR or
// LF inside a description would end the record), blanks on the right up to
// n bytes, cut at n.
QByteArray texto(const QString& t, int n)
{
    QByteArray b = para_1252(t);
    for (char& c : b)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (b.size() > n)
        b.truncate(n);
    return b + QByteArray(n - b.size(), ' ');
}

// The whole number with `enche` on the left up to n bytes; the callers have
// checked that it fits.
QByteArray numero(qint64 v, int n, char enche = '0')
{
    const QByteArray d = QByteArray::number(v);
    return QByteArray(qMax<qsizetype>(0, n - d.size()), enche) + d;
}

QByteArray zeros(int n)
{
    return QByteArray(n, '0');
}

QByteArray brancos(int n)
{
    return QByteArray(n, ' ');
}

// The price in ten-thousandths, as handed over with four decimal places.
qint64 decimos_milesimos(double valor)
{
    return std::llround(valor * 10000.0);
}

// Cents cut after the second decimal (the fixed-width money fields).
qint64 centavos_cortados(const ItemBalanca& i)
{
    return decimos_milesimos(i.valor) / 100;
}

// Cents rounded half away from zero (the fields written as formatted text).
qint64 centavos_arredondados(const ItemBalanca& i)
{
    return (decimos_milesimos(i.valor) + 50) / 100;
}

// "000012.34": six digits, point, two decimals (Urano and Urano S).
QByteArray preco_ponto(const ItemBalanca& i)
{
    const qint64 c = centavos_arredondados(i);
    return numero(c / 100, 6) + '.' + numero(c % 100, 2);
}

// Urano URF32: the price formatted with thousands groups and two decimals,
// both separators written as ',' ("1,234,50"), blanks on the left up to 9.
QByteArray preco_urf32(const ItemBalanca& i)
{
    const qint64 c = centavos_arredondados(i);
    QByteArray inteiro = QByteArray::number(c / 100);
    for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3)
        inteiro.insert(p, ',');
    const QByteArray t = inteiro + ',' + numero(c % 100, 2);
    return brancos(qMax<qsizetype>(0, 9 - t.size())) + t;
}

QByteArray tipo_letra(const ItemBalanca& i)
{
    return i.por_peso ? "P" : "U";
}

QByteArray tipo_digito(const ItemBalanca& i)
{
    return i.por_peso ? "0" : "1";
}

// Sum of the bytes, written as four (or more) hexadecimal digits.
QByteArray soma_hex(const QByteArray& b, bool minusculas)
{
    uint soma = 0;
    for (char c : b)
        soma += static_cast<unsigned char>(c);
    QByteArray h = QByteArray::number(soma, 16);
    h = QByteArray(qMax<qsizetype>(0, 4 - h.size()), '0') + h;
    return minusculas ? h : h.toUpper();
}

// --- limits --------------------------------------------------------------

struct Limites {
    qint64 codigo;  // largest scale code
    qint64 centavos; // largest price in cents
    int validade;   // largest validity in days
    int itens;      // most items (sequence fields), 0 no limit
};

Limites limites(int modelo)
{
    switch (modelo) {
    case filizola:
        return {999999, 9999999, 999, 9999};
    case toledo:
    case toledo_mgv5:
    case toledo_mgv6:
    case toledo_mgv5_ver1:
        return {999999, 999999, 999, 0};
    case urano:
        return {99999, 99999999, 9999, 0};
    case urano_s:
        return {999999, 99999999, 9999, 0};
    case urano_urf32:
        // The nutrition file holds the code in five places.
        return {99999, 9999999, 99999, 0};
    case ramuza:
        return {999999, 999999, 999, 9999};
    }
    return {0, 0, 0, 0};
}

QString dinheiro(qint64 centavos)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

// --- records -------------------------------------------------------------

QByteArray linha(const QByteArray& registro)
{
    return registro + "\r\n";
}

QList<ArquivoCarga> carga_filizola(const QList<ItemBalanca>& itens)
{
    QByteArray produtos, setores;
    for (int n = 0; n < itens.size(); ++n) {
        const ItemBalanca& i = itens[n];
        // code 6, P/U, description 22, price in cents 7, validity 3, 126
        // blanks, tare in grams 4.
        produtos += linha(numero(i.codigo, 6) + tipo_letra(i) + texto(i.descricao, 22) +
                          numero(centavos_cortados(i), 7) + numero(i.validade, 3) + brancos(126) + zeros(4));
        // sector description 12, code 6, position in the list 4, key 3.
        if (!i.descricao_setor.isEmpty())
            setores += linha(texto(i.descricao_setor, 12) + numero(i.codigo, 6) + numero(n + 1, 4) + zeros(3));
    }
    QList<ArquivoCarga> a{{QStringLiteral("CADTXT.TXT"), produtos}};
    if (!setores.isEmpty())
        a << ArquivoCarga{QStringLiteral("SETORTXT.TXT"), setores};
    return a;
}

QList<ArquivoCarga> carga_toledo(const QList<ItemBalanca>& itens)
{
    QByteArray produtos;
    for (const ItemBalanca& i : itens)
        // department 2, label layout 2, sale type 1, code 6, price 6,
        // validity 3, description 50, extra text 250.
        produtos += linha(numero(i.setor, 2) + numero(i.modelo_etiqueta, 2) + tipo_digito(i) + numero(i.codigo, 6) +
                          numero(centavos_cortados(i), 6) + numero(i.validade, 3) + texto(i.descricao, 50) +
                          brancos(250));
    return {{QStringLiteral("TXITENS.TXT"), produtos}};
}

// The department file of the MGV models: one line per department (2 digits
// and a description of 40), each department once, in the items' order.
QByteArray departamentos(const QList<ItemBalanca>& itens)
{
    QByteArray s;
    QList<QByteArray> vistos;
    for (const ItemBalanca& i : itens) {
        if (i.setor <= 0)
            continue;
        const QByteArray l = numero(i.setor, 2) + texto(i.descricao_setor, 40);
        if (vistos.contains(l))
            continue;
        vistos << l;
        s += linha(l);
    }
    return s;
}

// Item record of "ITENSMGV.TXT" for MGV5 and MGV6 (the layout with four-
// digit association codes): department 2, sale type 1, code 6, price 6,
// validity 3, description 50, extra information 6, image 4, nutrition 6,
// print validity date 1, print packing date 1, supplier 4, lot 12, special
// code 11, price version 1, sound 4, tare 4, fractioner 4, extra field 1
// and 2 (4 each), conservation 4, supplier EAN 12.
QByteArray item_mgv(const ItemBalanca& i)
{
    return numero(i.setor, 2) + tipo_digito(i) + numero(i.codigo, 6) + numero(centavos_cortados(i), 6) +
           numero(i.validade, 3) + texto(i.descricao, 50) + zeros(6) + zeros(4) + zeros(6) + "1" + "1" + zeros(4) +
           zeros(12) + zeros(11) + zeros(1) + zeros(4) + zeros(4) + zeros(4) + zeros(4) + zeros(4) + zeros(4) +
           zeros(12);
}

// Item record of the version-1 "ITENSMGV.TXT": department 2, sale type 1,
// code 6, price 6, validity 3, description 50, extra information code 6
// (the item's own code), image 3, nutrition 4, print validity date 1, print
// packing date 1, supplier 4, lot 12, special code 11, price version 1,
// closing 2.
QByteArray item_mgv_ver1(const ItemBalanca& i)
{
    return numero(i.setor, 2) + tipo_digito(i) + numero(i.codigo, 6) + numero(centavos_cortados(i), 6) +
           numero(i.validade, 3) + texto(i.descricao, 50) + numero(i.codigo, 6) + zeros(3) + zeros(4) + "1" + "1" +
           zeros(4) + zeros(12) + zeros(11) + zeros(1) + zeros(2);
}

QList<ArquivoCarga> carga_mgv(const QList<ItemBalanca>& itens, bool versao1)
{
    QByteArray produtos;
    for (const ItemBalanca& i : itens)
        produtos += linha(versao1 ? item_mgv_ver1(i) : item_mgv(i));
    QList<ArquivoCarga> a{{QStringLiteral("ITENSMGV.TXT"), produtos}};
    const QByteArray d = departamentos(itens);
    if (!d.isEmpty())
        a << ArquivoCarga{QStringLiteral("DEPTO.TXT"), d};
    return a;
}

QList<ArquivoCarga> carga_urano(const QList<ItemBalanca>& itens)
{
    QByteArray produtos;
    for (const ItemBalanca& i : itens) {
        // LF STX, code 5, P/U, description 20, price "000000.00", validity 4,
        // "D" (days); the sum of all those bytes in 4 hexadecimal digits; ETX.
        const QByteArray r = QByteArray("\x0A\x02") + numero(i.codigo, 5) + tipo_letra(i) + texto(i.descricao, 20) +
                             preco_ponto(i) + numero(i.validade, 4) + "D";
        produtos += linha(r + soma_hex(r, false) + '\x03');
    }
    return {{QStringLiteral("PRODUTOS.TXT"), produtos}};
}

QList<ArquivoCarga> carga_urano_s(const QList<ItemBalanca>& itens)
{
    QByteArray produtos;
    for (const ItemBalanca& i : itens) {
        // code 6, P/U, description 30, price "000000.00", validity 4, "D"
        // (days), "0000" and 28 blanks; framed by DLE STX ... ETX with the
        // sum of the framed bytes in lower-case hexadecimal before the ETX.
        const QByteArray r = numero(i.codigo, 6) + tipo_letra(i) + texto(i.descricao, 30) + preco_ponto(i) +
                             numero(i.validade, 4) + "D0000" + brancos(28);
        produtos += linha(QByteArray("\x10\x02") + r + soma_hex(r, true) + '\x03');
    }
    return {{QStringLiteral("PRODUTOS.TXT"), produtos}};
}

QList<ArquivoCarga> carga_urano_urf32(const QList<ItemBalanca>& itens)
{
    QByteArray produtos, nutricao;
    for (const ItemBalanca& i : itens) {
        // code 6 (blanks on the left), "*" (to send), 0 by weight / 6 by unit,
        // description 20, price 9, validity 5 (blanks on the left), "D" days.
        produtos += linha(numero(i.codigo, 6, ' ') + "*" + (i.por_peso ? "0" : "6") + texto(i.descricao, 20) +
                          preco_urf32(i) + numero(i.validade, 5, ' ') + "D");
        // Nutrition record, written for every item: code 5 (blanks on the
        // left), portion 6, energy 5, six nutrients of 6 and sodium 5, all
        // zeros (no nutrition data is handed over).
        nutricao += linha(numero(i.codigo, 5, ' ') + zeros(6) + zeros(5) + zeros(6 * 6) + zeros(5));
    }
    return {{QStringLiteral("PRODUTOS.TXT"), produtos}, {QStringLiteral("INFORMACOESNUTRICIONAIS.TXT"), nutricao}};
}

QList<ArquivoCarga> carga_ramuza(const QList<ItemBalanca>& itens)
{
    QByteArray produtos;
    for (int n = 0; n < itens.size(); ++n) {
        const ItemBalanca& i = itens[n];
        // PLU number 4, "A0", code 6, price 6, sale type 1, validity 3,
        // bar code 13, tare 5, label 2; twelve nutrition groups (number 2,
        // quantity 5, percentage 3: groups 1 to 8 numbered, 9 to 12 zeros);
        // "##" description 24 "##" extra text (empty) "##".
        QByteArray r = numero(n + 1, 4) + "A0" + numero(i.codigo, 6) + numero(centavos_cortados(i), 6) +
                       tipo_digito(i) + numero(i.validade, 3) + zeros(13) + zeros(5) + numero(i.modelo_etiqueta, 2);
        for (int g = 1; g <= 12; ++g)
            r += (g <= 8 ? numero(g, 2) : zeros(2)) + zeros(5) + zeros(3);
        r += "##" + texto(i.descricao, 24) + "##" + "##";
        produtos += linha(r);
    }
    return {{QStringLiteral("RAMUZA_ORIGINAL.TXT"), produtos}};
}

} // namespace

bool modelo_balanca_suportado(int modelo)
{
    return modelo >= filizola && modelo <= toledo_mgv5_ver1;
}

QStringList itens_fora_da_balanca(int modelo, const QList<ItemBalanca>& itens)
{
    QStringList problemas;
    const Limites l = limites(modelo);
    const QString nome = modelos_balanca().value(modelo);
    if (l.itens > 0 && itens.size() > l.itens)
        problemas << QStringLiteral("A balança %1 recebe no máximo %2 produtos; há %3 para exportar.")
                         .arg(nome)
                         .arg(l.itens)
                         .arg(itens.size());
    for (const ItemBalanca& i : itens) {
        // One .arg with every text: a "%1" inside a description stays text.
        const QString produto = QStringLiteral("Produto %1 \"%2\"").arg(QString::number(i.produto), i.descricao);
        if (i.codigo <= 0 || i.codigo > l.codigo)
            problemas << QStringLiteral("%1: código de balança %2 fora do que a balança aceita (1 a %3).")
                             .arg(produto, QString::number(i.codigo), QString::number(l.codigo));
        const qint64 c = decimos_milesimos(i.valor);
        const bool formatado = modelo == urano || modelo == urano_s || modelo == urano_urf32;
        const qint64 centavos = formatado ? (c + 50) / 100 : c / 100;
        if (c < 0 || centavos > l.centavos)
            problemas << QStringLiteral("%1: preço R$ %2 maior que o campo de preço da balança (até R$ %3).")
                             .arg(produto, dinheiro(c / 100), dinheiro(l.centavos));
        if (i.validade < 0 || i.validade > l.validade)
            problemas << QStringLiteral("%1: validade de %2 dias fora do que a balança aceita (0 a %3).")
                             .arg(produto, QString::number(i.validade), QString::number(l.validade));
    }
    return problemas;
}

QList<ArquivoCarga> arquivos_carga(int modelo, const QList<ItemBalanca>& itens)
{
    if (!modelo_balanca_suportado(modelo))
        throw ErroCadastros(QStringLiteral("Modelo de balança %1 desconhecido.").arg(modelo));
    const QStringList problemas = itens_fora_da_balanca(modelo, itens);
    if (!problemas.isEmpty())
        throw ErroCadastros(QStringLiteral("Nenhum arquivo foi gravado: os valores abaixo não cabem nos campos da "
                                           "balança %1.\n")
                                .arg(modelos_balanca().value(modelo)) +
                            problemas.join(QLatin1Char('\n')));
    switch (modelo) {
    case filizola:
        return carga_filizola(itens);
    case toledo:
        return carga_toledo(itens);
    case urano:
        return carga_urano(itens);
    case urano_s:
        return carga_urano_s(itens);
    case toledo_mgv5:
    case toledo_mgv6:
        return carga_mgv(itens, false);
    case urano_urf32:
        return carga_urano_urf32(itens);
    case ramuza:
        return carga_ramuza(itens);
    case toledo_mgv5_ver1:
        return carga_mgv(itens, true);
    }
    return {};
}

#pragma once
// Input rules of the product editor that need no widget: its boxes with
// their limits and input kinds, what each box holds (FichaProduto), and the
// exit arithmetic that keeps cost, margin and price, discount and minimum
// value, and the similar code and reference in step. The editor window calls
// these; tests call them directly.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a box accepts as it is typed.
enum class EntradaCaixa {
    qualquer,   // anything (upper case)
    sem_aspas,  // anything but the double quote (upper case)
    digitos,    // 0-9 only
    numero,     // digits, "," and "-"; a typed "." becomes ","
    data        // dd/mm/yyyy mask
};
// How a box's text goes into the product row.
enum class EscritaCaixa {
    nenhuma,  // shown or derived only
    texto,    // text cleaned with remove_acentos
    bruto,    // text as typed
    numero,   // number read from the text
    inteiro   // whole number (null when empty, where the column allows it)
};

struct CaixaProduto {
    const char* nome;    // objectName of the box
    const char* campo;   // column of `produtos` ("" when none)
    const char* rotulo;  // label beside the box (named in messages)
    int maximo;          // characters that may be typed
    EntradaCaixa entrada;
    EscritaCaixa escrita;
};
// Every box of the editor, in focus order.
const QList<CaixaProduto>& caixas_produto();
const CaixaProduto* caixa_produto(const QString& nome);

// The eight origin texts of the "Orígem" list; the stored value is the index.
const QStringList& origens_produto();

// What the editor holds: the boxes' texts by control name, the scale flag,
// the origin item, the notes memo and the stock as loaded.
struct FichaProduto {
    QHash<QString, QString> caixas;
    bool balanca = false;
    int origem = 0;
    QString obs;
    bool obs_lidas = true;  // false: the notes could not be read when the record was opened
    double estoque_antigo = 0;

    QString operator[](const char* nome) const { return caixas.value(QLatin1String(nome)); }
    void poe(const char* nome, const QString& texto) { caixas.insert(QLatin1String(nome), texto); }
};

// The opening defaults of a blank editor: cost, margin, price, stock and
// minimum value as quantities of 0; commission, minimum, average, discount
// and IPI as amounts of 0; origin 0.
FichaProduto ficha_em_branco();

// A number box read as a number; a text that is no number counts as 0.
double numero_caixa(const QString& texto);

// Leaving the cost, margin or a date box: the price follows cost and margin.
void saida_custo_margem(FichaProduto& f);
// Leaving the minimum value: the discount follows price and minimum value.
void saida_valor_minimo(FichaProduto& f);
// Leaving any other box, and the first step of the save: the margin follows
// cost and price, the minimum value follows price and discount, the similar
// code gets six digits, an empty reference of a saved product becomes "D_"
// and its code, invalid dates are emptied, numbers are rewritten.
void saida_comum(FichaProduto& f);

// A similar code of digits only with six digits: zeros in front of a shorter
// one ("45" -> "000045", "000000123" -> "000123"); a longer number keeps its
// digits ("1234567"). Any other text is returned as it is.
QString similar_seis_digitos(const QString& similar);
// "D_" + the code with (at least) six digits.
QString referencia_provisoria(qint64 codigo);
// "M_" + the code with nine digits.
QString referencia_nova(qint64 codigo);
// Margin % of a price over a cost (0 when the cost is not above 0).
double margem_de(double custo, double venda);

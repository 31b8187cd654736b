#pragma once
// Demo data of any size: products whose descriptions follow the word
// frequencies of a real catalogue (a few words very common, most rare),
// clients with valid CPF/CNPJ, and the sales, purchases, returns, losses,
// stock counts and receivables the history windows read.
#include <QString>
#include <functional>
#include <random>
#include <vector>

class Banco;

// Draws ranks 0..n-1 with probability proportional to 1/(rank+1)^s.
class Zipf
{
public:
    explicit Zipf(int n, double s = 1.0);
    int amostra(std::mt19937& rng) const;
    int tamanho() const { return int(cdf_.size()); }

private:
    std::vector<double> cdf_;
};

// A made-up product.
struct ProdutoDemo {
    QString descricao; // at most 60 characters, upper case, no accents
    QString marca;
    QString un;
    int grupo = 0; // index into grupos_demo()
    double custo = 0;
    double venda = 0;
};

// Generates product descriptions from a fixed seed.
class GeradorProdutos
{
public:
    explicit GeradorProdutos(quint32 semente);
    ProdutoDemo proximo();

private:
    std::mt19937 rng_;
    Zipf grupos_, marcas_;
    std::vector<Zipf> itens_, descritores_;
};

// Valid documents with random digits, formatted ("000.000.000-00",
// "00.000.000/0000-00").
QString cpf_aleatorio(std::mt19937& rng);
QString cnpj_aleatorio(std::mt19937& rng);

// The searchable text of a product as the product editor builds it: bar
// code, references, description, brand and complements without accents,
// joined by blanks, with "/", "\", ",", '"' and line breaks as blanks.
QString texto_busca_produto(const QStringList& partes);

using Aviso = std::function<void(const QString&)>;

// Each generator appends after the rows already there (codes follow the
// table's highest code) and runs in transactions of a few thousand rows.
// Products need the groups: gera_produtos creates them when missing.
qint64 gera_produtos(Banco& banco, int n, quint32 semente, const Aviso& aviso = {});
qint64 gera_clientes(Banco& banco, int n, quint32 semente, const Aviso& aviso = {});
// Company data, branches, payment forms and plans, cost centres, accounts,
// services, NCM rows, employees with their access codes, a label layout.
// senha_admin: when not empty, the password of operator "ADMIN" (stored as
// an Argon2id hash of its upper-case form, as the login box types it).
void gera_apoio(Banco& banco, quint32 semente, const QString& senha_admin = {});
// Sales with their lines, payments and receivables, purchases with their
// payables, returns, losses, stock counts, cash entries, staff advances,
// promotions and a few composed products.
void gera_movimento(Banco& banco, int vendas, quint32 semente, const Aviso& aviso = {});
// Brings the counters of `sistema` up to the tables' highest codes.
void ajusta_contadores(Banco& banco);

struct OpcoesDemo {
    int clientes = 200;
    int produtos = 2000;
    int vendas = -1; // -1: three per client, at least 50
    quint32 semente = 2026;
    QString senha_admin;
};
// Everything above on a database that has the schema and the seed rows.
void gera_demo(Banco& banco, const OpcoesDemo& opcoes, const Aviso& aviso = {});

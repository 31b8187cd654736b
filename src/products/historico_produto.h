#pragma once
// The movement history of one product: sales, purchases, returns, losses and
// inventory counts gathered into the work table `histprod`, and the sales
// statistics over them. No widgets: the window passes the databases, the
// product and a progress function.
//
// `histprod` lives in each workstation's local database, so one
// workstation's rebuild never touches another's rows. Every source reads the
// movement tables through their product-code index, with bound values.
#include <QDate>
#include <QString>
#include <functional>

class Banco;

enum class EscopoHistorico { similares = 0, composicao = 1, individual = 2 };

// The product as the history needs it.
struct ProdutoHistorico {
    qint64 codigo = 0;
    QString similar;
    double estoque = 0, custo = 0, venda = 0;
};
// The product with this code from the registry (codigo 0 when there is none).
ProdutoHistorico le_produto_historico(Banco& dados, qint64 codigo);

// The five sources in order and their status texts.
QString status_fonte_historico(int fonte);  // 0 sales .. 4 inventories

// Called for each source when it starts (feito 0) and for its rows as they
// are read, so the window can move its bar and repaint.
using ProgressoHistorico = std::function<void(const QString& status, int feito, int total)>;

// Empties `histprod` and writes one row per movement of the scope: sales
// (kind 1, from `inicio`), purchases marked `baixado` (2), inventories (5),
// returns (3), losses not coming from a return (4). One transaction on the
// local database. Returns the rows written. Throws ErroBanco.
int reconstroi_historico(Banco& dados, Banco& local, const ProdutoHistorico& produto, EscopoHistorico escopo,
                         const QDate& inicio, const ProgressoHistorico& progresso = {});

struct EstatisticasHistorico {
    double qtde_compra = 0, qtde_venda = 0;
    QDate primeira, ultima;
    qint64 dias = 0;
    double media_diaria = 0, media_mensal = 0, autonomia = 0;
};
// Over the rows of `histprod` from `inicio`, in date order. With stock
// greater than 0 the period ends today; otherwise at the last movement.
EstatisticasHistorico estatisticas_historico(Banco& local, const QDate& inicio, double estoque, const QDate& hoje);

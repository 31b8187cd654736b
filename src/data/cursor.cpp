// Table cursor: rows are read by windows of BLOCO rows in the current order
// (index fields, then the hidden row key), so a table of any size opens at
// once and only a few windows stay in memory.
#include "data/cursor_interno.h"

using namespace cursor_interno;

QVariantMap Cursor::Impl::converte(const QVariantMap& bruto) const
{
    QVariantMap r;
    r.insert(QStringLiteral("rowkey"), bruto.value(QStringLiteral("rowkey")).toLongLong());
    for (const DefCampo& f : def.campos) {
        const QString n = f.nome.toLower();
        r.insert(n, do_motor(bruto.value(n), f.tipo));
    }
    return r;
}

void Cursor::Impl::invalida()
{
    blocos.clear();
    uso.clear();
    contagem = -1;
    total = -1;
    maior_lido = 0;
    fim_lido = false;
    lookups.clear();
    ancorado = false;
    ancora_oculta = false;
    ancora.clear();
    antes_nn = 0;
}

const QList<QVariantMap>* Cursor::Impl::bloco(int b) const
{
    auto it = blocos.constFind(b);
    if (it != blocos.constEnd()) {
        uso.removeOne(b);
        uso.append(b);
        return &it.value();
    }
    const int inicio = b * BLOCO;
    QList<QVariantMap> linhas;
    if (ancorado) {
        linhas = le_ancorado(inicio, BLOCO);
    } else if (contagem >= 0 && inicio > contagem / 2) {
        // Near the end: read backwards from the last row.
        const int fim = int(qMin<qint64>(inicio + BLOCO, contagem));
        if (fim <= inicio)
            return nullptr;
        const QString sql = le_sql(onde_leitura, order_by(true), fim - inicio, contagem - fim);
        for (const QVariantMap& m : banco.consulta(sql, valores_leitura))
            linhas.prepend(converte(m));
    } else {
        const QString sql = le_sql(onde_leitura, order_by(false), BLOCO, inicio);
        for (const QVariantMap& m : banco.consulta(sql, valores_leitura))
            linhas.append(converte(m));
        if (linhas.size() < BLOCO) {
            fim_lido = true;
            contagem = inicio + linhas.size();
            total = contagem;
        }
    }
    if (linhas.isEmpty())
        return nullptr;
    maior_lido = qMax(maior_lido, inicio + int(linhas.size()));
    blocos.insert(b, linhas);
    uso.append(b);
    while (uso.size() > BLOCOS_GUARDADOS)
        blocos.remove(uso.takeFirst());
    return &blocos[b];
}

const QVariantMap* Cursor::Impl::linha(int i) const
{
    if (i < 0 || (contagem >= 0 && i >= contagem))
        return nullptr;
    const QList<QVariantMap>* bl = bloco(i / BLOCO);
    if (!bl || i % BLOCO >= bl->size())
        return nullptr;
    return &bl->at(i % BLOCO);
}

qint64 Cursor::Impl::conta() const
{
    if (total < 0) {
        const QString sql = QStringLiteral("select count(*) from %1%2").arg(tabela(), onde_conta);
        total = banco.escalar(sql, valores_conta).toLongLong();
        if (!ancorado)
            contagem = total;
    }
    return total;
}

Cursor::Cursor(Banco& banco, const QString& tabela, QObject* parent) : QObject(parent), d(nullptr)
{
    const DefTabela* t = def_tabela(tabela);
    if (!t)
        throw ErroCadastros(QStringLiteral("A tabela \"%1\" não existe no cadastro.").arg(tabela));
    d = new Impl(this, banco, *t);
}

Cursor::Cursor(Banco& banco, const DefTabela& tabela, QObject* parent)
    : QObject(parent), d(new Impl(this, banco, tabela))
{
}

Cursor::~Cursor()
{
    for (const auto& c : d->ligacoes)
        disconnect(c);
    delete d;
}

const DefTabela& Cursor::definicao() const { return d->def; }
Banco& Cursor::banco() const { return d->banco; }
QString Cursor::nome_tabela() const { return d->def.nome; }


void Cursor::abre()
{
    d->monta_ordem();
    d->monta_onde();
    d->invalida();
    d->aberto = true;
    d->estado = Estado::Navegando;
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::fecha()
{
    if (!d->aberto)
        return;
    d->aberto = false;
    d->estado = Estado::Fechado;
    d->invalida();
    d->pos = -1;
    d->eof = d->bof = true;
    d->buffer.clear();
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

bool Cursor::aberto() const { return d->aberto; }

void Cursor::atualiza()
{
    if (!d->aberto) {
        d->invalida();
        return;
    }
    const QVariantMap* r = d->atual();
    const qint64 chave = r ? r->value(QStringLiteral("rowkey")).toLongLong() : 0;
    const int pos_antiga = d->pos;
    d->monta_ordem();
    d->monta_onde();
    d->invalida();
    d->estado = Estado::Navegando;
    d->buffer.clear();
    bool achou = false;
    if (chave) {
        const QVariantMap m = d->primeira(QStringLiteral("rowkey = ?"), {chave});
        if (!m.isEmpty()) {
            d->posiciona_em(m);
            achou = true;
        }
    }
    if (!achou) {
        if (d->linha(0)) {
            // The row left: the row now at its old grid position, or the last.
            d->pos = qMax(0, pos_antiga);
            if (!d->linha(d->pos)) {
                const QVariantMap u = d->ultima();
                d->pos = 0;
                if (!u.isEmpty())
                    d->posiciona_em(u);
            }
        } else {
            d->pos = -1;
        }
        d->bof = d->pos <= 0;
        d->eof = d->pos < 0;
    }
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::primeiro()
{
    if (!d->aberto)
        return;
    if (d->ancorado) {
        // The first row is position 0: grid rows are positions again.
        const bool oculta = d->ancora_oculta;
        d->solta_ancora();
        if (!oculta)
            Q_EMIT linhas_reposicionadas();
    }
    d->pos = d->linha(0) ? 0 : -1;
    d->bof = true;
    d->eof = d->pos < 0;
    Q_EMIT registro_mudou();
}

void Cursor::ultimo()
{
    if (!d->aberto)
        return;
    d->revela();
    if (d->contagem >= 0) {
        // The last grid row is known: no query.
        d->pos = int(d->contagem) - 1;
    } else if (!d->ancora_ligada) {
        d->pos = int(d->conta()) - 1;
    } else {
        // Anchored on the last row, read backwards from it: no count.
        const QVariantMap u = d->ultima();
        d->pos = -1;
        if (!u.isEmpty())
            d->posiciona_em(u);
    }
    d->eof = d->pos < 0;
    d->bof = d->pos < 0;
    Q_EMIT registro_mudou();
}

void Cursor::proximo()
{
    if (!d->aberto || d->pos < 0) {
        d->eof = true;
        return;
    }
    if (d->linha(d->pos + 1)) {
        ++d->pos;
        d->bof = false;
        d->eof = false;
        Q_EMIT registro_mudou();
    } else {
        d->eof = true;
    }
}

void Cursor::anterior()
{
    if (!d->aberto || d->pos < 0) {
        d->bof = true;
        return;
    }
    if (d->pos == 0 && d->ancorado)
        d->resolve(); // rows above the grid's first one: count them in
    if (d->pos > 0) {
        --d->pos;
        d->eof = false;
        d->bof = false;
        Q_EMIT registro_mudou();
    } else {
        d->bof = true;
    }
}

bool Cursor::fim() const { return !d->aberto || d->eof; }
bool Cursor::inicio() const { return !d->aberto || d->bof; }
bool Cursor::vazio() const { return !d->aberto || d->pos < 0; }

void Cursor::setMestre(Cursor* mestre, const QStringList& campos_mestre, const QStringList& campos_detalhe)
{
    for (const auto& c : d->ligacoes)
        disconnect(c);
    d->ligacoes.clear();
    d->mestre = mestre;
    d->campos_mestre = campos_mestre;
    d->campos_detalhe = campos_detalhe;
    if (mestre) {
        auto segue = [this] {
            if (d->aberto && d->estado == Estado::Navegando) {
                d->monta_onde();
                d->invalida();
                d->pos = d->linha(0) ? 0 : -1;
                d->bof = true;
                d->eof = d->pos < 0;
                Q_EMIT dados_mudaram();
                Q_EMIT registro_mudou();
            }
        };
        d->ligacoes << connect(mestre, &Cursor::registro_mudou, this, segue);
    }
    if (d->aberto)
        atualiza();
}

Cursor::Visao Cursor::salva_visao() const
{
    Visao v;
    v.filtro = d->filtro;
    v.filtrado = d->filtrado;
    v.indice = d->indice;
    v.busca_campos = d->busca_campos;
    v.busca_padrao = d->busca_padrao;
    v.chave_linha = chave_linha();
    v.aberto = d->aberto;
    return v;
}

void Cursor::restaura_visao(const Visao& v)
{
    d->filtro = v.filtro;
    d->filtrado = v.filtrado;
    d->indice = v.indice;
    d->busca_campos = v.busca_campos;
    d->busca_padrao = v.busca_padrao;
    if (!v.aberto) {
        fecha();
        return;
    }
    abre();
    if (v.chave_linha) {
        const QVariantMap m = d->primeira(QStringLiteral("rowkey = ?"), {v.chave_linha});
        if (!m.isEmpty()) {
            d->posiciona_em(m);
            Q_EMIT registro_mudou();
        }
    }
}

QVariantMap Cursor::linha(int i) const
{
    if (!d->aberto)
        return {};
    d->revela();
    const QVariantMap* r = d->linha(i);
    return r ? *r : QVariantMap();
}

QString Cursor::texto_linha(int i, const QString& campo) const
{
    if (!d->aberto)
        return {};
    d->revela();
    const QVariantMap* r = d->linha(i);
    if (!r)
        return {};
    const QVariantMap copia = *r; // the window may be dropped while derived fields read other rows
    return d->texto_de(copia, campo);
}

int Cursor::linhas_conhecidas() const
{
    if (!d->aberto)
        return 0;
    d->revela();
    if (d->contagem >= 0)
        return int(d->contagem);
    if (d->maior_lido == 0)
        d->linha(0);
    return d->contagem >= 0 ? int(d->contagem) : d->maior_lido;
}

bool Cursor::contagem_conhecida() const
{
    d->revela();
    return d->aberto && d->contagem >= 0;
}

bool Cursor::busca_mais() const
{
    d->revela();
    if (!d->aberto || d->contagem >= 0)
        return false;
    const int antes = d->maior_lido;
    d->linha(d->maior_lido);
    return d->maior_lido > antes;
}

int Cursor::linha_grade() const
{
    d->revela();
    return d->aberto ? d->pos : -1;
}

void Cursor::vai_para_linha(int linha)
{
    if (!d->aberto || linha < 0)
        return;
    d->revela();
    if (linha == d->pos)
        return;
    if (!d->linha(linha)) {
        const int n = linhas_conhecidas();
        if (n <= 0)
            return;
        linha = n - 1;
    }
    d->pos = linha;
    d->bof = d->pos <= 0 && !d->ancorado;
    d->eof = false;
    Q_EMIT registro_mudou();
}

bool Cursor::posicao_conhecida() const { return !d->aberto || !d->ancorado || d->ancora_oculta; }

void Cursor::setAncora(bool ligada)
{
    d->revela();
    d->ancora_ligada = ligada;
    if (!ligada && d->ancorado) {
        d->resolve();
        Q_EMIT registro_mudou();
    }
}

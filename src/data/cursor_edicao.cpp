// Editing through the table cursor: insert, edit, save, cancel and delete
// one row, each write in a transaction.
#include "data/cursor_interno.h"

using namespace cursor_interno;

void Cursor::insere()
{
    if (!d->aberto)
        abre();
    d->buffer.clear();
    d->alterados.clear();
    if (d->mestre && d->mestre->aberto() && !d->mestre->vazio())
        for (int i = 0; i < d->campos_detalhe.size(); ++i) {
            d->buffer.insert(d->campos_detalhe.at(i).toLower(), d->mestre->valor(d->campos_mestre.at(i)));
            d->alterados.insert(d->campos_detalhe.at(i).toLower());
        }
    d->estado = Estado::Inserindo;
}

void Cursor::edita()
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando)
        return;
    const QVariantMap* r = d->atual();
    if (!r)
        throw ErroCadastros(QStringLiteral("Não há registro para alterar em %1.").arg(d->def.nome));
    d->buffer = *r;
    d->alterados.clear();
    d->estado = Estado::Editando;
}

void Cursor::grava()
{
    if (d->estado != Estado::Inserindo && d->estado != Estado::Editando)
        return;
    Banco& b = d->banco;
    qint64 chave = 0;
    {
        Transacao t(b);
        if (d->estado == Estado::Inserindo) {
            QStringList cols, marcas;
            QVariantList vals;
            for (const DefCampo& f : d->def.campos) {
                const QString n = f.nome.toLower();
                if (!d->alterados.contains(n))
                    continue;
                const QVariant v = para_motor(d->buffer.value(n), f, b.motor());
                if (v.isNull())
                    continue;
                cols << d->id(f.nome);
                marcas << QStringLiteral("?");
                vals << v;
            }
            const QString sql = cols.isEmpty()
                                    ? QStringLiteral("insert into %1 default values returning rowkey").arg(d->tabela())
                                    : QStringLiteral("insert into %1 (%2) values (%3) returning rowkey")
                                          .arg(d->tabela(), cols.join(u','), marcas.join(u','));
            const auto r = b.consulta(sql, vals);
            chave = r.isEmpty() ? 0 : r.first().value(QStringLiteral("rowkey")).toLongLong();
        } else {
            chave = d->buffer.value(QStringLiteral("rowkey")).toLongLong();
            QStringList sets;
            QVariantList vals;
            for (const DefCampo& f : d->def.campos) {
                const QString n = f.nome.toLower();
                if (!d->alterados.contains(n))
                    continue;
                sets << d->id(f.nome) + QStringLiteral(" = ?");
                vals << para_motor(d->buffer.value(n), f, b.motor());
            }
            if (!sets.isEmpty()) {
                vals << chave;
                b.executa(QStringLiteral("update %1 set %2 where rowkey = ?").arg(d->tabela(), sets.join(u',')), vals);
            }
        }
        t.confirma();
    }
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->alterados.clear();
    // A row just written may come before a narrowed search's start, or
    // be the first match of a search that found nothing.
    d->anterior.valido = false;
    if (d->onde_estreitado)
        d->monta_onde();
    d->invalida();
    const QVariantMap m = chave ? d->primeira(QStringLiteral("rowkey = ?"), {chave}) : QVariantMap();
    if (!m.isEmpty()) {
        d->posiciona_em(m);
    } else {
        const int n = int(d->conta());
        d->pos = qMin(qMax(d->pos, 0), n - 1);
        d->eof = d->pos < 0;
    }
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

void Cursor::cancela()
{
    if (d->estado == Estado::Inserindo || d->estado == Estado::Editando)
        d->estado = Estado::Navegando;
    d->buffer.clear();
    d->alterados.clear();
}

void Cursor::apaga()
{
    if (d->estado == Estado::Inserindo) {
        cancela();
        return;
    }
    const QVariantMap* r = d->atual();
    if (!r)
        throw ErroCadastros(QStringLiteral("Não há registro para apagar em %1.").arg(d->def.nome));
    const qint64 chave = r->value(QStringLiteral("rowkey")).toLongLong();
    // The row that takes its place: the next one, or the one before when it
    // was the last.
    const QVariantMap* vizinha = d->linha(d->pos + 1);
    if (!vizinha)
        vizinha = d->linha(d->pos - 1);
    const qint64 chave_vizinha = vizinha ? vizinha->value(QStringLiteral("rowkey")).toLongLong() : 0;
    {
        Transacao t(d->banco);
        d->banco.executa(QStringLiteral("delete from %1 where rowkey = ?").arg(d->tabela()), {chave});
        t.confirma();
    }
    d->estado = Estado::Navegando;
    d->buffer.clear();
    d->anterior.valido = false;
    if (d->onde_estreitado)
        d->monta_onde();
    d->invalida();
    const QVariantMap m =
        chave_vizinha ? d->primeira(QStringLiteral("rowkey = ?"), {chave_vizinha}) : QVariantMap();
    if (!m.isEmpty()) {
        d->posiciona_em(m);
    } else {
        d->pos = d->linha(0) ? 0 : -1;
    }
    d->eof = d->pos < 0;
    d->bof = d->pos <= 0 && !d->ancorado;
    Q_EMIT dados_mudaram();
    Q_EMIT registro_mudou();
}

Cursor::Estado Cursor::estado() const { return d->estado; }


void Cursor::setValor(const QString& campo, const QVariant& valor)
{
    const DefCampo* f = d->def.campo(campo);
    if (!f)
        throw ErroCadastros(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(campo, d->def.nome));
    if (d->estado != Estado::Inserindo && d->estado != Estado::Editando)
        edita();
    QVariant v = valor;
    if ((f->tipo == TipoCampo::Texto || f->tipo == TipoCampo::TextoFixo) && !v.isNull()) {
        const int n = f->tamanho > 0 ? f->tamanho : 20;
        const QString t = v.toString();
        v = t.size() > n ? t.left(n) : t;
    }
    d->buffer.insert(f->nome.toLower(), v);
    d->alterados.insert(f->nome.toLower());
}

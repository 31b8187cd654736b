#pragma once
// What the product editor asks of the outside world — the product's notes
// document in the data folder, the vendor's lookup service and the sharing
// document sent to the vendor — behind one set of replaceable functions. The
// program uses the real services; tests replace them to see what was asked
// and to answer without a network.
#include "services/consulta_web.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ServicosEditorProduto {
    // Notes document in the data folder's "documentos" (empty when missing).
    std::function<QString(const QString& arquivo)> le_obs;
    // Writes a notes document; false when it could not be written.
    std::function<bool(const QString& texto, const QString& arquivo)> grava_obs;
    // The lookup service's answer for a bar code.
    std::function<TCadastro_prod(const QString& barra)> consulta_produto;
    // Stores and uploads the sharing document of a product.
    std::function<void(const QStringList& linhas)> publica_produto;
};

ServicosEditorProduto& servicos_editor_produto();
// Puts the real services back.
void restaura_servicos_editor_produto();

#pragma once
// Moves the application texts kept in the products' memo `aplicacao` to
// their notes documents ("obsprod_" + code + ".txt"), for every product the
// list shows now.
#include <QString>
#include <QStringList>
#include <functional>

class Cursor;

struct ResultadoMigracao {
    int gravados = 0;
    QStringList falhas;  // names of the files that could not be written
};

// For each product of the cursor's current selection whose `aplicacao` holds
// 3 or more characters, writes the text with `grava` (text, file name) under
// "obsprod_" + code + ".txt", or "obsprod_" + code + "(2).txt" when the
// first name already exists in the local folder `pasta_local`. The cursor's
// position is not moved. Throws ErroBanco when the products cannot be read.
ResultadoMigracao migra_aplicacoes(Cursor& tblprod, const QString& pasta_local,
                                   const std::function<bool(const QString& texto, const QString& arquivo)>& grava,
                                   const std::function<void(int feitos)>& progresso = {});

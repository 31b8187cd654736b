#pragma once
// The file, picture and folder pickers of the service module, through the
// seam. Each puts the program's current directory back after the picker
// closes, because the rest of the program resolves its working files
// relative to it.
#include <QString>

// Save picker titled "Salvar arquivo...": starts on the desktop when no name
// is suggested; a non-empty filter replaces the one in force (the picker
// keeps its last filter, "Arquivos XML|*.XML" at start). Empty when cancelled.
QString escolhe_arquivo_salvar(const QString& nome, const QString& filtro);
// Picture picker, no title or starting folder of its own (filter "Bitmaps
// (*.bmp)|*.bmp|" until one is given). Empty when cancelled.
QString escolhe_imagem(const QString& nome, const QString& filtro);
// Folder browser opened at pasta; the starting folder when cancelled.
QString escolhe_pasta(const QString& pasta);

// A filter in the system's "description|pattern|description|pattern" form
// turned into the seam's "description (pattern);;..." form. A text without
// "|" is taken as already in the seam's form.
QString filtro_qt(const QString& filtro);
// The user's desktop folder; the home folder when there is none.
QString pasta_desktop();

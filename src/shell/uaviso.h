#pragma once
// The progress notice "A  T  E  N  Ç  Ã  O": shown without blocking and
// repainted at once after each text change; it deletes itself when closed.
#include <QDialog>

class QLabel;

class Tfrmaviso : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmaviso(QWidget* pai = nullptr);

    QLabel* avisar;
    QLabel* avisar1;

    // Sets both lines and repaints now (the caller is usually busy).
    void mostra(const QString& linha1, const QString& linha2);
};

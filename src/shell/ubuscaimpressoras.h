#pragma once
// The printer picker "Impressoras": the printers installed on the computer
// (as the print system reports them), the current one selected.
#include <QDialog>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

class Tfrmbuscaimpressoras : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbuscaimpressoras(QWidget* pai = nullptr);

    // In: the current printer. Out: the chosen printer, or empty on ESC.
    QString porta_impressora;

    QListWidget* portas;
    QPushButton* btok;
    QPushButton* btvolta;

    // Where the printer names come from (the print system by default).
    static void define_fonte(std::function<QStringList()> fonte);
    static QStringList impressoras_instaladas();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void escolhe();
};

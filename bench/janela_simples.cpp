// The anchor of the start-up benchmark: the smallest Qt Widgets program that shows a window
// of the calculator's size with a word in it.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel janela(QStringLiteral("Janela"));
    janela.resize(420, 760);
    janela.show();
    return QApplication::exec();
}

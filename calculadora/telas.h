#pragma once

// Screen classes of the calculator that only it has; the screens it shares with the clinic
// program's budget mode are in comum/telas.h. Each is an empty screen whose content comes from
// its page layout (kv/<name>.ui); none has behaviour of its own.

#include "comum/layouts.h"
#include "comum/telas.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <future>

namespace calculadora::telas {

using Tela = comum::telas::Tela;

// The opening screen, drawn over its background picture stretched to the whole screen (the
// look of a stylesheet border-image). The picture is decoded on another thread while the
// program starts: the screen waits for it only if it is painted before the decoding ends.
class InicialPage : public Tela {
    Q_OBJECT
public:
    explicit InicialPage(QWidget* parent = nullptr) : Tela(parent) {}

    void definir_fundo(std::future<QImage> fundo);

protected:
    void paintEvent(QPaintEvent* ev) override;

private:
    std::future<QImage> m_fundo;
    QPixmap m_imagem;
};

// Reads a picture ready to be drawn (the pixel format the screen's pixmap uses), on any thread.
QImage ler_imagem_de_fundo(const QString& caminho);

class AberturaPage : public Tela {
    Q_OBJECT
public:
    explicit AberturaPage(QWidget* parent = nullptr) : Tela(parent) {}
};


// Every screen class by name, for the layout loader.
comum::Layouts::FabricasTela fabricas();

}  // namespace calculadora::telas

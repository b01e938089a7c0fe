#pragma once

// Screen classes of the calculator that only it has; the screens it shares with the clinic
// program's budget mode are in comum/telas.h. Each is an empty screen whose content comes from
// its page layout (kv/<name>.ui); none has behaviour of its own.

#include "comum/layouts.h"
#include "comum/telas.h"

#include <QWidget>

namespace calculadora::telas {

using Tela = comum::telas::Tela;

class InicialPage : public Tela {
    Q_OBJECT
public:
    explicit InicialPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AberturaPage : public Tela {
    Q_OBJECT
public:
    explicit AberturaPage(QWidget* parent = nullptr) : Tela(parent) {}
};


// Every screen class by name, for the layout loader.
comum::Layouts::FabricasTela fabricas();

}  // namespace calculadora::telas

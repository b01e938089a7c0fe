#pragma once

// Screen classes of the clinic program. Each screen's content comes from its page layout
// (kv/<name>.ui); the classes themselves carry no behaviour unless a feature gives them one.

#include "comum/layouts.h"
#include "comum/telas.h"

#include <QWidget>

namespace telas {

using Tela = comum::telas::Tela;

class FichaPage : public Tela {
    Q_OBJECT
public:
    explicit FichaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class OdontogramaPage : public Tela {
    Q_OBJECT
public:
    explicit OdontogramaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AgendaPage : public Tela {
    Q_OBJECT
public:
    explicit AgendaPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class CadastrosPage : public Tela {
    Q_OBJECT
public:
    explicit CadastrosPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AmbienteSelectPage : public Tela {
    Q_OBJECT
public:
    explicit AmbienteSelectPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class AniversariosPage : public Tela {
    Q_OBJECT
public:
    explicit AniversariosPage(QWidget* parent = nullptr) : Tela(parent) {}
};

class ConfigPage : public Tela {
    Q_OBJECT
public:
    explicit ConfigPage(QWidget* parent = nullptr) : Tela(parent) {}
};

// OrcamentoPage (the budget screen) and OrcApp (its mini-app) live in core/orcamentopage.h;
// the calculator's screens that the budget mode also uses are in comum/telas.h.


// Every screen class by name, for the layout loader.
comum::Layouts::FabricasTela fabricas();

}  // namespace telas
